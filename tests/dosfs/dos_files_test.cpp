/*
 * Checks a file layer that gives DOS-style names, record files and BASIC error numbers on top of a
 * Linux directory. Nearly every test sets up real files in a fresh directory with plain streams,
 * works on them through DosFiles, and reads the result back with plain streams again, so the code
 * under test does not vouch for itself. Two kinds of state last between calls: one file opened for
 * records, bytes or text, whose changes take effect only at CloseFile, and scratch files kept open
 * from save to save. Full disks, read-only disks and sudden death are made real in child
 * processes, which report back as text because a failed check in the child would not reach the
 * parent.
 */
#include "dosfs/dos_files.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dosfs/basic_error.h"
#include "format/image_block.h"
#include "tests/support/bsv_fixtures.h"
#include "tests/support/child_process.h"

namespace tintor {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The rectangle (10, 20)-(12, 21) saved as a picture.
const Bytes kThreeByTwoFile(fixtures::kThreeByTwoFile.begin(), fixtures::kThreeByTwoFile.end());

// A missing file reads as no bytes, the same as an empty one, so a comparison with non-empty
// contents also proves that the file is there.
Bytes ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opening this way empties an existing file but keeps its inode, its permissions and its other
// names.
void WriteHostFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A BSV file as a foreign program might have written it: a header saying `length`, then `data`.
Bytes BsvFile(std::uint16_t length, const Bytes& data) {
  // The length in the header is given apart from the data so that the two can disagree. It is
  // stored low byte first: 64004 is FA04 in hex, so byte 5 is 04 and byte 6 is FA. The segment and
  // offset stay zero.
  Bytes file(7 + data.size());
  file[0] = 0xFD;
  file[5] = static_cast<std::uint8_t>(length & 0xFF);
  file[6] = static_cast<std::uint8_t>(length >> 8);
  std::copy(data.begin(), data.end(), file.begin() + 7);
  return file;
}

// Sorted, because a directory is read in no fixed order. The order is by byte value, so capitals
// come before small letters: "Art" stands before "dog.bsv". Names that start with a dot are listed
// as well, so a temporary file left behind makes the comparison fail.
std::vector<std::string> Listing(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The inode number tells a file written in place from one replaced by a new file under the same
// name. A missing file gives 0.
ino_t InodeOf(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The error number a step raises, or 0 when it succeeds.
int ErrorOf(const std::function<void()>& step) {
  // Only BasicError is turned into a number. Any other exception goes through and fails the test,
  // so an error of the wrong kind cannot pass for a success.
  try {
    step();
  } catch (const BasicError& e) {
    return e.number;
  }
  return 0;
}

// A full-screen picture with every byte telling where it is.
BlockBuffer PatternedBuffer(std::uint8_t seed) {
  BlockBuffer buffer{};
  // Steps of 7 run through all 256 values before they repeat, so data moved by a few bytes does
  // not match. Two different seeds differ in every pixel byte: byte 4 is 29 for seed 1 and 30 for
  // seed 2. The header is written last, over the first four bytes.
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 7 + seed);
  WriteImageBlockHeader(buffer, 320, 200);
  return buffer;
}

// Gives each test an empty directory of its own. The name is made in SetUp rather than in a
// constructor so that ASSERT can stop the test when it fails.
class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tintor-dos-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // Errors are ignored so that cleaning up after a failed test does not throw and hide its own
    // message.
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
};

TEST_F(DosFilesTest, SavesAPictureAsTheExactBsvBytes) {
  DosFiles files(dir_);
  // SaveImageFile takes the block without the 7 bytes of file header and writes those itself. The
  // 10 bytes here are four of block header and six pixels.
  Bytes block(kThreeByTwoFile.begin() + 7, kThreeByTwoFile.end());
  files.SaveImageFile("pic.bsv", block, block.size());

  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"PIC.BSV"});
  EXPECT_EQ(ReadHostFile(dir_ / "PIC.BSV"), kThreeByTwoFile);
}

TEST_F(DosFilesTest, ScratchFileHoldsTheWholeBufferWhateverBlockItHolds) {
  DosFiles files(dir_);
  BlockBuffer buffer = PatternedBuffer(1);
  // A block of 29 x 19 needs only 4 + 551 = 555 bytes, yet the count passed below decides what is
  // written: 64004 bytes, and 7 of header before them.
  WriteImageBlockHeader(buffer, 29, 19);
  files.SaveImageFile("ZOOM.BSV", buffer, kBlockBufferBytes, FileKind::Scratch);
  EXPECT_EQ(fs::file_size(dir_ / "ZOOM.BSV"), 64011U);

  BlockBuffer loaded{};
  files.LoadImageFile("ZOOM.BSV", loaded);
  EXPECT_EQ(loaded, buffer);
}

TEST_F(DosFilesTest, ScratchFileOfTheSameLengthIsOverwrittenInPlace) {
  DosFiles files(dir_);
  files.SaveImageFile("FULL.BSV", PatternedBuffer(1), kBlockBufferBytes, FileKind::Scratch);
  // Kept to show that the second save writes into the same file. A save through a new file and a
  // rename would give another inode.
  const ino_t first_inode = InodeOf(dir_ / "FULL.BSV");

  const BlockBuffer second = PatternedBuffer(2);
  files.SaveImageFile("FULL.BSV", second, kBlockBufferBytes, FileKind::Scratch);
  EXPECT_EQ(InodeOf(dir_ / "FULL.BSV"), first_inode);
  EXPECT_EQ(fs::file_size(dir_ / "FULL.BSV"), 64011U);
  BlockBuffer loaded{};
  files.LoadImageFile("FULL.BSV", loaded);
  EXPECT_EQ(loaded, second);

  // A scratch file of another length is written anew, to the new length.
  Bytes small_block(kThreeByTwoFile.begin() + 7, kThreeByTwoFile.end());
  files.SaveImageFile("FULL.BSV", small_block, small_block.size(), FileKind::Scratch);
  // Compared with the exact 17 bytes: writing the short block into the old file without cutting it
  // would leave the tail of the longer picture.
  EXPECT_EQ(ReadHostFile(dir_ / "FULL.BSV"), kThreeByTwoFile);
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"FULL.BSV"});
}

TEST_F(DosFilesTest, UserSaveReplacesTheOldFileWithItsExactNewLength) {
  // Longer than the new picture, so that anything left of it would be seen.
  WriteHostFile(dir_ / "PIC.BSV", Bytes(40000, 0x55));
  DosFiles files(dir_);
  Bytes block(kThreeByTwoFile.begin() + 7, kThreeByTwoFile.end());
  files.SaveImageFile("PIC.BSV", block, block.size());
  EXPECT_EQ(ReadHostFile(dir_ / "PIC.BSV"), kThreeByTwoFile);
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"PIC.BSV"});
}

TEST_F(DosFilesTest, LoadingAShortFileFailsWithTheBytesThatWereThereInTheBuffer) {
  // The header promises 100 bytes and only 50 follow. The values 1 to 50 cannot be mistaken for
  // the AA filling of the buffer.
  Bytes data(50);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  WriteHostFile(dir_ / "SHORT.BSV", BsvFile(100, data));
  DosFiles files(dir_);
  BlockBuffer buffer;
  buffer.fill(0xAA);

  EXPECT_EQ(ErrorOf([&] { files.LoadImageFile("SHORT.BSV", buffer); }), error::kBadFileMode);
  // The load fails but keeps what it had read. Byte 50, the first one missing from the file, still
  // has its old value.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin()));
  EXPECT_EQ(buffer[50], 0xAA);
}

TEST_F(DosFilesTest, LoadingAFileShorterThanItsHeaderLeavesTheBufferAlone) {
  WriteHostFile(dir_ / "TINY.BSV", {0xFD, 0x40, 0x9C});
  DosFiles files(dir_);
  BlockBuffer buffer;
  buffer.fill(0xAA);
  // Three bytes are not even a header, so no length is known and there is nothing to load.
  EXPECT_EQ(ErrorOf([&] { files.LoadImageFile("TINY.BSV", buffer); }), error::kBadFileMode);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAA; }));
}

TEST_F(DosFilesTest, LengthAboveTheBufferIsRefusedBeforeAnyByteIsLoaded) {
  // Both files really hold the bytes their headers promise, so the size of the buffer is the only
  // reason to refuse them.
  WriteHostFile(dir_ / "HUGE.BSV", BsvFile(64005, Bytes(64005, 0x11)));
  WriteHostFile(dir_ / "FULLSIZE.BSV", BsvFile(64004, Bytes(64004, 0x11)));
  DosFiles files(dir_);
  BlockBuffer buffer;
  buffer.fill(0xAA);
  std::array<std::uint8_t, 555> zoom_buffer;
  zoom_buffer.fill(0xAA);

  EXPECT_EQ(ErrorOf([&] { files.LoadImageFile("HUGE.BSV", buffer); }), error::kIllegalFunctionCall);
  // The limit is the size of the buffer that is passed, not a fixed number: 64004 bytes fit the
  // full buffer but not this one of 555.
  EXPECT_EQ(ErrorOf([&] { files.LoadImageFile("FULLSIZE.BSV", zoom_buffer); }), error::kIllegalFunctionCall);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAA; }));
  EXPECT_TRUE(std::all_of(zoom_buffer.begin(), zoom_buffer.end(), [](std::uint8_t b) { return b == 0xAA; }));
}

TEST_F(DosFilesTest, TheMarkerIsNotCheckedAndTrailingBytesAreIgnored) {
  Bytes file = kThreeByTwoFile;
  file[0] = 0x00;
  // An 18th byte beyond the length the header gives. It must not arrive in buffer[10], which is
  // checked below.
  file.push_back(0x99);
  WriteHostFile(dir_ / "ODD.BSV", file);
  DosFiles files(dir_);
  BlockBuffer buffer{};
  files.LoadImageFile("ODD.BSV", buffer);
  EXPECT_TRUE(std::equal(kThreeByTwoFile.begin() + 7, kThreeByTwoFile.end(), buffer.begin()));
  EXPECT_EQ(buffer[10], 0);
}

TEST_F(DosFilesTest, NamesFindExistingFilesWhateverTheirCaseAndNewFilesAreUpperCase) {
  WriteHostFile(dir_ / "dog.bsv", kThreeByTwoFile);
  fs::create_directory(dir_ / "Art");
  DosFiles files(dir_);

  BlockBuffer buffer{};
  files.LoadImageFile("DOG.BSV", buffer);
  // The first word of a block is its width in bits: 3 pixels of 8 bits are 24, or 18 in hex.
  EXPECT_EQ(buffer[0], 0x18);
  // Resolve answers with the name as it stands in the directory, not as it was typed.
  EXPECT_EQ(files.Resolve("Dog.Bsv"), "dog.bsv");
  EXPECT_TRUE(files.Exists("DoG.bSv"));

  // Saving under another spelling replaces that file and keeps its name.
  files.SaveImageFile("Dog.BSV", buffer, 10);
  // A new file gets the upper-case name; a backslash separates directories as DOS users type them.
  files.SaveImageFile("art\\cat.bsv", buffer, 10);
  // A forward slash separates directories as well, and a scratch file's new name is put in
  // capitals in the same way.
  files.SaveImageFile("art/Mouse.bsv", buffer, 10, FileKind::Scratch);
  // The existing directory was found as "Art"; no second "ART" was made beside it, and "dog.bsv"
  // was replaced under its old name.
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"Art", "dog.bsv"}));
  EXPECT_EQ(Listing(dir_ / "Art"), (std::vector<std::string>{"CAT.BSV", "MOUSE.BSV"}));

  files.DeleteFile("ART\\CAT.BSV");
  EXPECT_EQ(Listing(dir_ / "Art"), std::vector<std::string>{"MOUSE.BSV"});
}

TEST_F(DosFilesTest, TheUpperCaseSpellingWinsWhenSeveralDifferOnlyInCase) {
  WriteHostFile(dir_ / "pal.pal", {1});
  WriteHostFile(dir_ / "PAL.PAL", {2});
  WriteHostFile(dir_ / "Pal.pal", {3});
  DosFiles files(dir_);
  // No file is spelled exactly like this, so the choice falls on the one in capitals, whatever
  // order the directory lists them in.
  EXPECT_EQ(files.Resolve("pAL.pal"), "PAL.PAL");
  EXPECT_EQ(files.Resolve("Pal.pal"), "Pal.pal");  // the exact spelling first
}

TEST_F(DosFilesTest, MissingFilesAndPathsHaveTheirNumbers) {
  WriteHostFile(dir_ / "PLAIN.BSV", kThreeByTwoFile);
  DosFiles files(dir_);
  BlockBuffer buffer{};
  const Bytes block(10);

  struct Case {
    const char* what;
    std::function<void()> step;
    int number;
  };
  // What matters is which part of the path is missing. A last part that is not there is a file not
  // found; a directory that is not there, or a plain file used as one, is a path not found. Saving
  // and opening, which could create a file, raise the second error too, because they do not create
  // directories.
  const std::vector<Case> cases = {
      {"load a missing file", [&] { files.LoadImageFile("NONE.BSV", buffer); }, error::kFileNotFound},
      {"delete a missing file", [&] { files.DeleteFile("NONE.BSV"); }, error::kFileNotFound},
      {"rename a missing file", [&] { files.RenameFile("NONE.MRG", "X.MRG"); }, error::kFileNotFound},
      {"load from a missing directory", [&] { files.LoadImageFile("NODIR\\A.BSV", buffer); },
       error::kPathNotFound},
      {"save into a missing directory", [&] { files.SaveImageFile("NODIR\\A.BSV", block, 10); },
       error::kPathNotFound},
      {"scratch into a missing directory",
       [&] { files.SaveImageFile("NODIR\\A.BSV", block, 10, FileKind::Scratch); }, error::kPathNotFound},
      {"open a record file in a missing directory", [&] { files.OpenRecordFile("NODIR\\A.PAL"); },
       error::kPathNotFound},
      {"open a text file in a missing directory", [&] { files.OpenTextFile("NODIR\\A.MRG"); },
       error::kPathNotFound},
      {"use a file as a directory", [&] { files.LoadImageFile("PLAIN.BSV\\A.BSV", buffer); },
       error::kPathNotFound},
      {"save under a file as a directory", [&] { files.SaveImageFile("PLAIN.BSV\\A.BSV", block, 10); },
       error::kPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.step), c.number) << c.what;
  // The calls that failed created nothing, not even those that would make a new file on opening.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"PLAIN.BSV"});
}

TEST_F(DosFilesTest, NamesTheFileSystemRefusesAreError64) {
  std::string long_path;
  // Twenty parts of 250 characters are each allowed on their own, but together they make about
  // 5000 characters, more than the 4096 Linux takes for a path. Only the whole length is at fault
  // here.
  for (int i = 0; i < 20; ++i) long_path += std::string(250, 'D') + "\\";
  long_path += "A.BSV";
  // Linux would accept several of these. The wildcards, angle brackets, bar, quotes and control
  // characters are refused because DOS names cannot hold them, and a name that ends in a separator
  // names no file. The zero byte is passed with a length; otherwise the name would be cut to "A",
  // which is valid.
  const std::vector<std::string> names = {
      "",
      "A*.BSV",
      "WHAT?.BSV",
      "<A>.BSV",
      "A|B.BSV",
      "\"Q\".BSV",
      "A\tB",
      "A\rB",
      "PIC\\",
      "DIR/",
      std::string(256, 'N'),
      std::string("A\0B", 3),
      long_path,
  };
  DosFiles files(dir_);
  const Bytes block(10);
  BlockBuffer buffer{};
  for (const std::string& name : names) {
    EXPECT_EQ(ErrorOf([&] { files.SaveImageFile(name, block, 10); }), error::kBadFileName)
        << name.substr(0, 20);
    EXPECT_EQ(ErrorOf([&] { files.LoadImageFile(name, buffer); }), error::kBadFileName) << name.substr(0, 20);
    // Asking whether such a name exists is no error; the answer is simply no.
    EXPECT_FALSE(files.Exists(name));
  }
  // The longest name a component may have is still a name.
  EXPECT_EQ(ErrorOf([&] { files.SaveImageFile(std::string(255, 'N'), block, 10); }), 0);
}

TEST_F(DosFilesTest, ADirectoryInTheWayIsAnAccessError) {
  fs::create_directory(dir_ / "PICS.BSV");
  DosFiles files(dir_);
  const Bytes block(10);
  BlockBuffer buffer{};

  // The directory is found by the lower-case name as well, so the save does not slip past it and
  // create a second entry in capitals.
  EXPECT_EQ(ErrorOf([&] { files.SaveImageFile("pics.bsv", block, 10); }), error::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { files.SaveImageFile("PICS.BSV", block, 10, FileKind::Scratch); }),
            error::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { files.LoadImageFile("PICS.BSV", buffer); }), error::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { files.OpenRecordFile("PICS.BSV"); }), error::kPathFileAccessError);
  EXPECT_EQ(ErrorOf([&] { files.DeleteFile("PICS.BSV"); }), error::kPathFileAccessError);
  // Opening and closing are one step here, so the error may come from either call.
  EXPECT_EQ(ErrorOf([&] {
              files.OpenTextFile("PICS.BSV");
              files.CloseFile();
            }),
            error::kPathFileAccessError);
  // No temporary file is left beside the directory.
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"PICS.BSV"});
  EXPECT_TRUE(fs::is_directory(dir_ / "PICS.BSV"));
}

TEST_F(DosFilesTest, RecordValuesAreFourBytesAtTheStartOfTheirRecord) {
  DosFiles files(dir_);
  files.OpenRecordFile("new.pal");
  EXPECT_EQ(files.FileLength(), 0);
  EXPECT_TRUE(fs::exists(dir_ / "NEW.PAL"));  // created at the opening
  // Record n starts at (n - 1) x 128 and its value takes four bytes, low byte first: 01 02 03 00
  // at byte 0 for this one.
  files.WriteRecordValue(1, 0x00030201);
  files.WriteRecordValue(2, -1);
  files.CloseFile();

  // Record 2 starts at byte 128 and only its four bytes are written, so the file ends at 132 and
  // not at 256. The 124 bytes between the two values are zeros.
  Bytes expected(132, 0);
  expected[0] = 0x01, expected[1] = 0x02, expected[2] = 0x03;
  std::fill(expected.begin() + 128, expected.end(), 0xFF);
  const Bytes first = ReadHostFile(dir_ / "NEW.PAL");
  EXPECT_EQ(first, expected);

  files.OpenRecordFile("NEW.PAL");
  EXPECT_EQ(files.ReadRecordValue(1), 0x00030201);
  EXPECT_EQ(files.ReadRecordValue(2), -1);
  // Reading a record that lies beyond the file is no error, and it does not make the file longer.
  EXPECT_EQ(files.ReadRecordValue(3), 0);  // past the end
  files.WriteRecordValue(1, 0x3F3F3F);
  files.CloseFile();
  // The fourth byte of the value stays 0, and record 2 must come through the second save
  // untouched.
  expected[0] = 0x3F, expected[1] = 0x3F, expected[2] = 0x3F;
  EXPECT_EQ(ReadHostFile(dir_ / "NEW.PAL"), expected);
}

TEST_F(DosFilesTest, ARecordFileIsNeverShortened) {
  // Longer than the 32644 bytes that 256 records take, so there is a tail to lose. The pattern
  // repeats every 251 bytes and the records every 128, so a block copied to the wrong record would
  // not match.
  Bytes old(40000);
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i % 251);
  WriteHostFile(dir_ / "BIG.PAL", old);
  DosFiles files(dir_);
  files.OpenRecordFile("BIG.PAL");
  EXPECT_EQ(files.FileLength(), 40000);
  for (int n = 1; n <= 256; ++n) files.WriteRecordValue(n, n);
  files.CloseFile();

  Bytes expected = old;
  for (std::size_t n = 1; n <= 256; ++n) {
    // Only the first four bytes of each record change, and the 124 after them keep the old
    // pattern. For record 256 the bytes are 0, 1, 0, 0 at 32640.
    expected[(n - 1) * 128] = static_cast<std::uint8_t>(n);
    expected[(n - 1) * 128 + 1] = static_cast<std::uint8_t>(n >> 8);
    expected[(n - 1) * 128 + 2] = 0;
    expected[(n - 1) * 128 + 3] = 0;
  }
  EXPECT_EQ(ReadHostFile(dir_ / "BIG.PAL"), expected);
}

TEST_F(DosFilesTest, ARecordReachingPastTheEndReadsZerosForTheMissingBytes) {
  WriteHostFile(dir_ / "CUT.PAL", Bytes(130, 0x22));
  DosFiles files(dir_);
  files.OpenRecordFile("CUT.PAL");
  // Record 2 starts at byte 128 and the file ends at 130. Its two bytes are the low ones and the
  // missing two count as zeros, giving 00002222.
  EXPECT_EQ(files.ReadRecordValue(2), 0x2222);
  files.CloseFile();
  // Nothing was written, so closing must not fill the file up to a whole record.
  EXPECT_EQ(fs::file_size(dir_ / "CUT.PAL"), 130U);
}

TEST_F(DosFilesTest, LoadingAMissingPaletteLeavesNoFileBehind) {
  DosFiles files(dir_);
  files.OpenRecordFile("BLUE.PAL");
  // Opening creates the file, so a length of 0 is how a caller learns that there was no palette.
  // It has to close and delete the file again to leave the directory as it was.
  ASSERT_EQ(files.FileLength(), 0);
  files.CloseFile();
  files.DeleteFile("BLUE.PAL");
  EXPECT_TRUE(Listing(dir_).empty());
}

TEST_F(DosFilesTest, ReadByteGivesZeroPastTheEndForever) {
  WriteHostFile(dir_ / "pic.gif", {'G', 'I', 'F'});
  DosFiles files(dir_);
  // The second argument is the largest number of bytes that will be read; the file here is far
  // shorter.
  files.OpenByteFile("PIC.GIF", 32000);
  EXPECT_EQ(files.FileLength(), 3);
  EXPECT_EQ(files.ReadByte(), 'G');
  EXPECT_EQ(files.ReadByte(), 'I');
  EXPECT_EQ(files.ReadByte(), 'F');
  // The end of the file is not reported. A decoder that runs past it gets zeros, and has to
  // compare its place with FileLength if it needs to know.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(files.ReadByte(), 0);
  files.CloseFile();
  EXPECT_EQ(ReadHostFile(dir_ / "pic.gif"), (Bytes{'G', 'I', 'F'}));
}

TEST_F(DosFilesTest, TextLinesEndInCrLfWithNumbersAsPrintShowsThem) {
  // The old contents are longer than the new ones and must be gone completely.
  WriteHostFile(dir_ / "MERGE.TMP", Bytes(1000, 'x'));
  DosFiles files(dir_);
  files.OpenTextFile("merge.tmp");
  // A number is printed with a sign place before it, blank when it is not negative, and a blank
  // after it. So 49.5 and -12 become " 49.5 " and "-12 ", while strings are written as they are.
  // Continue adds nothing, and End adds a carriage return and a line feed.
  files.PrintToFile(Single(49.5), LineEnd::Continue);
  files.PrintToFile(Integer{-12}, LineEnd::Continue);
  files.PrintToFile(std::string_view("HReverse"), LineEnd::End);
  files.PrintToFile(std::string_view("PSET("), LineEnd::Continue);
  files.PrintToFile(Integer{5}, LineEnd::End);
  files.CloseFile();

  const std::string text = " 49.5 -12 HReverse\r\nPSET( 5 \r\n";
  EXPECT_EQ(ReadHostFile(dir_ / "MERGE.TMP"), Bytes(text.begin(), text.end()));
}

TEST_F(DosFilesTest, ATextFileClosedWithNothingWrittenIsEmpty) {
  WriteHostFile(dir_ / "MERGE.TMP", Bytes(1000, 'x'));
  DosFiles files(dir_);
  // Opening a text file means starting it anew. Closing it without a line still replaces the old
  // contents, unlike a record file, which keeps what it had.
  files.OpenTextFile("MERGE.TMP");
  files.CloseFile();
  EXPECT_EQ(fs::file_size(dir_ / "MERGE.TMP"), 0U);

  // The exit sequence: open, close and delete leave nothing.
  files.OpenTextFile("MERGE.TMP");
  files.CloseFile();
  files.DeleteFile("MERGE.TMP");
  EXPECT_TRUE(Listing(dir_).empty());
}

TEST_F(DosFilesTest, OpeningAnotherFileAbandonsThePendingOne) {
  WriteHostFile(dir_ / "OLD.PAL", Bytes(200, 0x33));
  WriteHostFile(dir_ / "OLD.MRG", Bytes(5, 'x'));
  {
    DosFiles files(dir_);
    files.OpenRecordFile("OLD.PAL");
    files.WriteRecordValue(1, 7);
    // Only one file can be open at a time. Opening the next one drops the changes of the one
    // before without a word, so a caller that wants them kept has to call CloseFile first.
    files.OpenTextFile("OLD.MRG");  // the record file is abandoned unchanged
    files.PrintToFile(std::string_view("LINE"), LineEnd::End);
    files.OpenRecordFile("OLD.PAL");  // and so is the text file
    // The old bytes and not the 7 written above, which had not been closed into the file.
    EXPECT_EQ(files.ReadRecordValue(1), 0x33333333);
    files.WriteRecordValue(1, 9);
  }  // the destructor abandons the pending record file as well
  EXPECT_EQ(ReadHostFile(dir_ / "OLD.PAL"), Bytes(200, 0x33));
  EXPECT_EQ(ReadHostFile(dir_ / "OLD.MRG"), Bytes(5, 'x'));
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"OLD.MRG", "OLD.PAL"}));

  DosFiles files(dir_);
  files.CloseFile();  // nothing open: nothing happens
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"OLD.MRG", "OLD.PAL"}));
}

TEST_F(DosFilesTest, RenameReplacesATargetAndGivesNewNamesInUpperCase) {
  WriteHostFile(dir_ / "merge.tmp", {'A'});
  WriteHostFile(dir_ / "TREE.MRG", {'B'});
  DosFiles files(dir_);
  // The target is looked up without regard to case as well, so TREE.MRG is replaced and no second
  // spelling appears beside it.
  files.RenameFile("MERGE.TMP", "tree.mrg");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"TREE.MRG"});
  EXPECT_EQ(ReadHostFile(dir_ / "TREE.MRG"), Bytes{'A'});

  // There is no file of this name yet, so the new one is put in capitals, as for a save.
  files.RenameFile("Tree.Mrg", "bush.mrg");
  EXPECT_EQ(Listing(dir_), std::vector<std::string>{"BUSH.MRG"});
}

// Runs `steps` in a child process with a small tmpfs of `size` (for example "64k") mounted privately on
// `directory`, so a full or read-only disk can be met for real. Returns what the steps report, or nothing
// when this machine does not allow private mounts.
std::optional<std::string> InSmallFileSystem(const fs::path& directory, const char* size,
                                             const std::function<std::string()>& steps) {
  const testing::ChildOutcome outcome = testing::InChild([&] {
    // The mount is made in the child and seen only there, so the parent finds the directory empty
    // afterwards. That is why the steps describe what they found instead of leaving it to be
    // looked at.
    testing::MountPrivateDisk(directory, size);
    return steps();
  });
  // Tells a machine that cannot run the test from a test that failed: the caller skips on nothing,
  // while a child ended by a signal gives a text that matches no expected report.
  if (outcome.unsupported) return std::nullopt;
  if (outcome.signal != 0) return "the steps were ended by signal " + std::to_string(outcome.signal);
  return outcome.report;
}

std::string Describe(const fs::path& directory) {
  std::string text;
  for (const std::string& name : Listing(directory)) {
    // Each entry is a name, a colon, the size and a blank, so one string shows both what is in the
    // directory and that nothing else is.
    text += name + ":" + std::to_string(fs::file_size(directory / name)) + " ";
  }
  return text;
}

TEST_F(DosFilesTest, AFullDiskIsError61AndLeavesTheOldFile) {
  const std::optional<std::string> report = InSmallFileSystem(dir_, "64k", [&] {
    // With pages of 4 KiB the two old files take 40 and 8 KiB of the 64, which leaves about 16
    // KiB. Neither a second full picture nor a longer palette fits beside them.
    WriteHostFile(dir_ / "OLD.BSV", Bytes(40000, 0x44));
    WriteHostFile(dir_ / "OLD.PAL", Bytes(8000, 0x55));
    DosFiles files(dir_);
    const BlockBuffer buffer = PatternedBuffer(3);
    std::string text;
    text += std::to_string(ErrorOf([&] { files.SaveImageFile("OLD.BSV", buffer, kBlockBufferBytes); })) + " ";
    text += std::to_string(ErrorOf(
                [&] { files.SaveImageFile("NEW.BSV", buffer, kBlockBufferBytes, FileKind::Scratch); })) +
            " ";
    text += std::to_string(ErrorOf([&] {
              files.OpenRecordFile("OLD.PAL");
              // Record 256 starts at byte 32640, so this takes the palette from 8000 bytes to
              // 32644. The disk may turn out to be full here or at the close; both lie inside the
              // same step.
              files.WriteRecordValue(256, 1);
              files.CloseFile();
            })) +
            " ";
    // The old contents are compared and not only the sizes, since a save that wrote into the old
    // file before it ran out of room could leave the size as it was.
    text += ReadHostFile(dir_ / "OLD.BSV") == Bytes(40000, 0x44) ? "intact " : "damaged ";
    text += ReadHostFile(dir_ / "OLD.PAL") == Bytes(8000, 0x55) ? "intact " : "damaged ";
    return text + Describe(dir_);
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  EXPECT_EQ(*report, "61 61 61 intact intact OLD.BSV:40000 OLD.PAL:8000 ");
}

TEST_F(DosFilesTest, AScratchFileKeepsBeingWrittenInPlaceOnAFullDisk) {
  const std::optional<std::string> report = InSmallFileSystem(dir_, "128k", [&] {
    DosFiles files(dir_);
    files.SaveImageFile("FULL.BSV", PatternedBuffer(1), kBlockBufferBytes, FileKind::Scratch);
    {
      std::ofstream filler(dir_ / "FILLER", std::ios::binary);
      const Bytes chunk(4096, 0);
      // Flushes each chunk so that the failure shows at once; otherwise it would sit in the
      // stream's buffer. The loop ends at the first chunk that no longer fits.
      while (filler.write(reinterpret_cast<const char*>(chunk.data()), chunk.size()) && filler.flush()) {
      }
    }
    const BlockBuffer second = PatternedBuffer(2);
    // There is no room for a second copy, so this can succeed only by writing over the file's own
    // bytes.
    std::string text = std::to_string(ErrorOf([&] {
                         files.SaveImageFile("FULL.BSV", second, kBlockBufferBytes, FileKind::Scratch);
                       })) +
                       " ";
    BlockBuffer loaded{};
    files.LoadImageFile("FULL.BSV", loaded);
    text += loaded == second ? "rewritten" : "not rewritten";
    return text;
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  EXPECT_EQ(*report, "0 rewritten");
}

TEST_F(DosFilesTest, AReadOnlyDiskIsError75AndLeavesTheOldFile) {
  const std::optional<std::string> report = InSmallFileSystem(dir_, "256k", [&] {
    WriteHostFile(dir_ / "OLD.BSV", kThreeByTwoFile);
    WriteHostFile(dir_ / "OLD.PAL", Bytes(8, 0x55));
    // The old files have to be made before this. The disk has 256 KiB, so lack of room cannot be
    // what stops the steps that follow.
    testing::MakeDiskReadOnly(dir_);
    DosFiles files(dir_);
    const BlockBuffer buffer = PatternedBuffer(3);
    BlockBuffer loaded{};
    std::string text;
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { files.SaveImageFile("OLD.BSV", buffer, 10); },
             [&] { files.SaveImageFile("NEW.BSV", buffer, kBlockBufferBytes, FileKind::Scratch); },
             [&] { files.OpenTextFile("MERGE.TMP"); },
             [&] { files.OpenRecordFile("NEW.PAL"); },
             [&] {
               files.OpenRecordFile("OLD.PAL");
               files.WriteRecordValue(1, 0);
               files.CloseFile();
             },
             [&] { files.DeleteFile("OLD.BSV"); },
             // Reading still works.
             [&] { files.LoadImageFile("OLD.BSV", loaded); },
             [&] {
               // Opening and closing without a write succeeds, so closing must not try to save a
               // file that was not changed.
               files.OpenRecordFile("OLD.PAL");
               files.CloseFile();
             },
         }) {
      text += std::to_string(ErrorOf(step)) + " ";
    }
    return text + Describe(dir_);
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  // Six steps that write or delete give 75, and the two that only read give 0. The sizes show that
  // both old files are still there.
  EXPECT_EQ(*report, "75 75 75 75 75 75 0 0 OLD.BSV:17 OLD.PAL:8 ");
}

// A step of a file operation, and what it is for the failure message.
struct NamedStep {
  const char* what;
  std::function<void()> step;
};

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  // The mask drops the bits for the kind of file and keeps the permissions. A file that is missing
  // gives 0.
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::vector<std::string> Temporaries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const std::string& name : Listing(directory)) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    if (name.rfind(".tintor-", 0) == 0) names.push_back(name);
  }
  return names;
}

TEST_F(DosFilesTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  for (const char* fifo : {"PIPE.BSV", "PIPE.PAL", "PIPE.MRG"})
    ASSERT_EQ(::mkfifo((dir_ / fifo).c_str(), 0644), 0);
  // A link to a device, so the check has to look at what the name leads to. The device would give
  // zeros for ever.
  fs::create_symlink("/dev/zero", dir_ / "ZERO.PAL");
  WriteHostFile(dir_ / "MERGE.TMP", {'x'});
  DosFiles files(dir_);
  BlockBuffer buffer{};
  const Bytes block(10);

  // Each way of opening, replacing or renaming has its own row. One row uses a small-letter name,
  // to show that the check comes after the search that ignores case.
  const std::vector<NamedStep> cases = {
      {"load a FIFO", [&] { files.LoadImageFile("PIPE.BSV", buffer); }},
      {"load a device", [&] { files.LoadImageFile("ZERO.PAL", buffer); }},
      {"read a FIFO's records", [&] { files.OpenRecordFile("pipe.pal"); }},
      {"read a device's records", [&] { files.OpenRecordFile("ZERO.PAL"); }},
      {"read a FIFO's bytes", [&] { files.OpenByteFile("PIPE.PAL", 32000); }},
      {"save over a FIFO", [&] { files.SaveImageFile("PIPE.BSV", block, 10); }},
      {"save a scratch file over a FIFO",
       [&] { files.SaveImageFile("PIPE.BSV", block, 10, FileKind::Scratch); }},
      {"write text over a FIFO", [&] { files.OpenTextFile("PIPE.MRG"); }},
      {"rename onto a FIFO", [&] { files.RenameFile("MERGE.TMP", "PIPE.MRG"); }},
  };
  // A step that waited for the FIFO's other end would wait for ever; the alarm ends the test instead.
  ::alarm(30);
  // A FIFO is refused with the same number as a directory in the way.
  for (const NamedStep& c : cases) EXPECT_EQ(ErrorOf(c.step), error::kPathFileAccessError) << c.what;
  ::alarm(0);
  for (const char* fifo : {"PIPE.BSV", "PIPE.PAL", "PIPE.MRG"}) {
    struct stat status {};
    // lstat does not follow links, so this shows that the name itself is still the FIFO and was
    // not replaced.
    EXPECT_TRUE(::lstat((dir_ / fifo).c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) << fifo;
  }
  // The refused rename must leave its source, which still holds the only copy of the data.
  EXPECT_EQ(ReadHostFile(dir_ / "MERGE.TMP"), Bytes{'x'});
  EXPECT_TRUE(Temporaries(dir_).empty());
}

TEST_F(DosFilesTest, AReadTakesOnlyTheBytesItsFormatUses) {
  // A sparse palette file of 1 GiB: its records are read and its length known, at no cost for the rest.
  constexpr off_t kHuge = off_t{1} << 30;
  {
    WriteHostFile(dir_ / "HUGE.PAL", {0, 0, 0, 0, 0, 0, 0, 0});
    // Makes the file longer without writing: everything after the eight bytes is a hole that reads
    // as zeros and takes no disk.
    ASSERT_EQ(::truncate((dir_ / "HUGE.PAL").c_str(), kHuge), 0);
    // Opened for reading and writing together, because opening it only for writing would empty it.
    std::fstream file(dir_ / "HUGE.PAL", std::ios::in | std::ios::out | std::ios::binary);
    // The start of record 2.
    file.seekp(128);
    file.write("\x01\x02\x03", 3);
  }
  DosFiles files(dir_);
  files.OpenRecordFile("HUGE.PAL");
  EXPECT_EQ(files.FileLength(), kHuge);
  EXPECT_EQ(files.ReadRecordValue(2), 0x030201);
  // This record lies in the hole, so it is read from the file and still gives 0.
  EXPECT_EQ(files.ReadRecordValue(256), 0);
  // The file has bytes at this place, but a palette has 256 records, and a number above that is
  // refused whatever the file's length.
  EXPECT_EQ(ErrorOf([&] { files.ReadRecordValue(257); }), error::kIllegalFunctionCall);
  files.CloseFile();

  // A byte file reads the bytes it was asked for and gives 0 after them.
  Bytes gif(40000);
  // The values run from 1 to 251 and never reach 0, so a 0 that is read cannot come from the file.
  // At index 32000 the file holds 124.
  for (std::size_t i = 0; i < gif.size(); ++i) gif[i] = static_cast<std::uint8_t>(i % 251 + 1);
  WriteHostFile(dir_ / "BIG.GIF", gif);
  files.OpenByteFile("BIG.GIF", 32000);
  // The length is that of the whole file, not of the part that may be read.
  EXPECT_EQ(files.FileLength(), 40000);
  // Two bytes more than were asked for, so that the reads run past the limit while the file still
  // has 8000 bytes left.
  Bytes read(32002);
  for (std::uint8_t& byte : read) byte = files.ReadByte();
  files.CloseFile();
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + 32000, gif.begin()));
  EXPECT_EQ(read[32000], 0);
  EXPECT_EQ(read[32001], 0);
}

// Saving a palette over a sparse file of 1 GiB keeps what lies past the records, holes and all: the new
// file takes the disk its data takes, not a gigabyte of zeros, and so the save takes as long as that data.
TEST_F(DosFilesTest, SavingAPaletteOverALargeSparseFileKeepsItSparse) {
  constexpr off_t kHuge = off_t{1} << 30;
  // One piece of data lies shortly after the 32644 bytes of the records, one far inside the hole,
  // and one ends exactly on the last byte, where a copy that stops short would show.
  const std::vector<std::pair<off_t, std::string>> islands = {
      {40000, "past the records"}, {kHuge / 2, "in the middle"}, {kHuge - 6, "at end"}};
  {
    // 300 bytes of 11, so that records 1 to 3 have old data around them and the later ones lie in
    // the hole.
    std::ofstream(dir_ / "HUGE.PAL", std::ios::binary) << std::string(300, '\x11');
    ASSERT_EQ(::truncate((dir_ / "HUGE.PAL").c_str(), kHuge), 0);
    std::fstream file(dir_ / "HUGE.PAL", std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& [offset, text] : islands)
      file.seekp(offset).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  DosFiles files(dir_);
  files.OpenRecordFile("HUGE.PAL");
  // All 256 records are written, as a saved palette does.
  for (int n = 1; n <= 256; ++n) files.WriteRecordValue(n, n);
  files.CloseFile();

  struct stat status {};
  ASSERT_EQ(::stat((dir_ / "HUGE.PAL").c_str(), &status), 0);
  EXPECT_EQ(status.st_size, kHuge);
  // st_blocks counts units of 512 bytes whatever the block size of the file system is. The limit
  // of 4 MiB leaves room for large blocks and is still far below 1 GiB.
  EXPECT_LT(status.st_blocks * 512, 4 << 20) << "bytes on disk";
  std::ifstream file(dir_ / "HUGE.PAL", std::ios::binary);
  const auto bytes_at = [&](off_t offset, std::size_t count) {
    std::string bytes(count, '?');
    file.seekg(offset).read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes;
  };
  // Record 2 starts at byte 128: its value is the new 2, and the bytes after those four are still
  // the old 11.
  EXPECT_EQ(bytes_at(128, 8), std::string("\x02\0\0\0\x11\x11\x11\x11", 8));
  // Byte 300 is the first after the old data. It lies between the values of record 3, at 256, and
  // record 4, at 384, so neither of them covers it.
  EXPECT_EQ(bytes_at(300, 4), std::string(4, '\0'));
  // Reads one byte before each piece too, which must be 0, so that a piece shifted by a byte or
  // widened into the hole is noticed.
  for (const auto& [offset, text] : islands) EXPECT_EQ(bytes_at(offset - 1, text.size() + 1), '\0' + text);
  EXPECT_EQ(bytes_at(kHuge / 4, 4), std::string(4, '\0'));
}

TEST_F(DosFilesTest, AReadOnlyFileIsRefusedAsDosRefusedIt) {
  WriteHostFile(dir_ / "RO.BSV", kThreeByTwoFile);
  WriteHostFile(dir_ / "RO.MRG", {'o', 'l', 'd'});
  WriteHostFile(dir_ / "RO.PAL", Bytes(200, 0x11));
  WriteHostFile(dir_ / "MERGE.TMP", {'n', 'e', 'w'});
  // Replacing a file by renaming a new one over it needs permission for the directory only, so
  // Linux would let a read-only file be replaced. The program has to look at the file's own mode
  // to refuse it.
  for (const char* name : {"RO.BSV", "RO.MRG", "RO.PAL"}) fs::permissions(dir_ / name, fs::perms(0444));
  DosFiles files(dir_);
  const Bytes block(10);

  const std::vector<NamedStep> cases = {
      {"save a picture", [&] { files.SaveImageFile("RO.BSV", block, 10); }},
      {"write text", [&] { files.OpenTextFile("ro.mrg"); }},
      {"write a palette",
       [&] {
         // Opening is allowed, since reading is. The error comes from the write or the close,
         // which are part of the same step.
         files.OpenRecordFile("RO.PAL");
         files.WriteRecordValue(1, 0);
         files.CloseFile();
       }},
      {"rename onto it", [&] { files.RenameFile("MERGE.TMP", "RO.MRG"); }},
  };
  for (const NamedStep& c : cases) EXPECT_EQ(ErrorOf(c.step), error::kPathFileAccessError) << c.what;
  EXPECT_EQ(ReadHostFile(dir_ / "RO.BSV"), kThreeByTwoFile);
  EXPECT_EQ(ReadHostFile(dir_ / "RO.MRG"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(ReadHostFile(dir_ / "RO.PAL"), Bytes(200, 0x11));
  EXPECT_EQ(ReadHostFile(dir_ / "MERGE.TMP"), (Bytes{'n', 'e', 'w'}));
  // The mode must survive the refusal: a save that made the file writable for a moment would be
  // caught here if it did not put the mode back.
  for (const char* name : {"RO.BSV", "RO.MRG", "RO.PAL"}) EXPECT_EQ(ModeOf(dir_ / name), 0444U) << name;
  EXPECT_TRUE(Temporaries(dir_).empty());

  // Reading them is what read-only files are for.
  BlockBuffer buffer{};
  files.LoadImageFile("RO.BSV", buffer);
  EXPECT_EQ(buffer[0], 0x18);
  files.OpenRecordFile("RO.PAL");
  EXPECT_EQ(files.ReadRecordValue(1), 0x11111111);
  files.CloseFile();
}

TEST_F(DosFilesTest, AReplacedFileKeepsItsPermissions) {
  for (const char* name : {"KEEP.BSV", "KEEP.MRG", "KEEP.PAL", "MOVED.MRG"}) {
    WriteHostFile(dir_ / name, {'o', 'l', 'd'});
    // Differs from the usual mode of a new file, so that a replacement made with default
    // permissions is noticed.
    fs::permissions(dir_ / name, fs::perms(0640));
  }
  WriteHostFile(dir_ / "MERGE.TMP", {'n', 'e', 'w'});
  // The source of the rename has a mode of its own, and MOVED.MRG has to end with the target's
  // 0640 and not with this one.
  fs::permissions(dir_ / "MERGE.TMP", fs::perms(0604));
  DosFiles files(dir_);
  const Bytes block(10);
  files.SaveImageFile("KEEP.BSV", block, 10);
  files.OpenTextFile("KEEP.MRG");
  files.CloseFile();
  files.OpenRecordFile("KEEP.PAL");
  files.WriteRecordValue(1, 5);
  files.CloseFile();
  files.RenameFile("MERGE.TMP", "MOVED.MRG");

  for (const char* name : {"KEEP.BSV", "KEEP.MRG", "KEEP.PAL", "MOVED.MRG"}) {
    // Shows first that the file really was replaced; an untouched file would pass the check of its
    // mode for nothing.
    EXPECT_NE(ReadHostFile(dir_ / name), (Bytes{'o', 'l', 'd'})) << name;
    EXPECT_EQ(ModeOf(dir_ / name), 0640U) << name;
  }
}

TEST_F(DosFilesTest, ARenameAcrossFileSystemsCopiesBeforeItRemoves) {
  fs::create_directory(dir_ / "OTHER");
  const std::optional<std::string> report = InSmallFileSystem(dir_ / "OTHER", "64k", [&] {
    // OTHER is a file system of its own, so a plain rename to it fails and the contents have to be
    // copied. The mode set here must survive that as it does for a rename.
    WriteHostFile(dir_ / "OTHER" / "OUT.MRG", {'o', 'l', 'd'});
    fs::permissions(dir_ / "OTHER" / "OUT.MRG", fs::perms(0640));
    DosFiles files(dir_);
    std::string text;
    // Statements that fit the other disk move there; the old name goes once the new one holds them.
    files.OpenTextFile("MERGE.TMP");
    files.PrintToFile(std::string_view("PSET( 1 , 2 ), 3 "), LineEnd::End);
    files.CloseFile();
    // The lower-case target is found on the other disk as OUT.MRG.
    text += std::to_string(ErrorOf([&] { files.RenameFile("MERGE.TMP", "other\\out.mrg"); })) + " ";
    const Bytes moved = ReadHostFile(dir_ / "OTHER" / "OUT.MRG");
    text +=
        std::string(moved.begin(), moved.end()) + std::to_string(ModeOf(dir_ / "OTHER" / "OUT.MRG")) + " ";
    text += files.Exists("MERGE.TMP") ? "MERGE.TMP stays; " : "MERGE.TMP gone; ";
    // Statements that do not fit: the disk is full, and both files are still there as they were.
    files.OpenTextFile("MERGE.TMP");
    // 100002 bytes with the line end, more than the 64 KiB disk can take.
    files.PrintToFile(std::string(100000, 'x'), LineEnd::End);
    files.CloseFile();
    text += std::to_string(ErrorOf([&] { files.RenameFile("MERGE.TMP", "OTHER\\OUT.MRG"); })) + " ";
    text += std::to_string(fs::file_size(dir_ / "MERGE.TMP")) + " " + Describe(dir_ / "OTHER");
    return text;
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  // The first move gives 0, the text and the mode; the second gives 61. OUT.MRG still has the 19
  // bytes of the first move, 17 characters and the line end, and MERGE.TMP has kept all that did
  // not fit.
  EXPECT_EQ(*report, "0 PSET( 1 , 2 ), 3 \r\n416 MERGE.TMP gone; 61 100002 OUT.MRG:19 ");  // 416 = 0640
}

TEST_F(DosFilesTest, ASaveKilledAtAnyStepLeavesTheOldFileAndNothingElse) {
  struct KillPoint {
    const char* step;
    std::vector<long> system_calls;
    // Killed once the file has its temporary name and before the rename, a save leaves it under that name
    // for the next start to remove. With unnamed files it gets the name only when complete; on the plain
    // path it has it from the start.
    std::size_t temporaries_left;
  };
#ifdef TINTOR_PLAIN_FILE_PARTS
  // Here the file has a directory entry while it is written, so it is left behind at each point.
  const std::vector<KillPoint> points = {
      {"writing", {SYS_pwritev, SYS_pwritev2}, 1},
      {"syncing", {SYS_fsync, SYS_fdatasync}, 1},
      {"renaming it over the old one", testing::RenameCalls(), 1},
  };
#else
  // The points follow the order of a save: write, sync, give a name, rename. A file without a name
  // disappears with the process that held it, so nothing is left until linkat has run. Where a
  // call has variants, both are listed, since which one is used depends on the library.
  const std::vector<KillPoint> points = {
      {"writing", {SYS_pwritev, SYS_pwritev2}, 0},
      {"syncing", {SYS_fsync, SYS_fdatasync}, 0},
      {"naming the complete file", {SYS_linkat}, 0},
      {"renaming it over the old one", testing::RenameCalls(), 1},
  };
#endif
  const BlockBuffer picture = PatternedBuffer(5);
  for (const KillPoint& point : points) {
    // Clears away what the round before left, so that the temporaries counted below belong to this
    // point only.
    for (const std::string& name : Listing(dir_)) fs::remove(dir_ / name);
    WriteHostFile(dir_ / "OLD.BSV", kThreeByTwoFile);
    const testing::ChildOutcome outcome = testing::InChild([&] {
      DosFiles files(dir_);
      // Set after DosFiles is built, so that only calls made by the save itself can end the child.
      testing::KillAtSystemCalls(point.system_calls);
      files.SaveImageFile("OLD.BSV", picture, kBlockBufferBytes);
      return std::string("not killed");
    });
    if (outcome.unsupported) GTEST_SKIP() << "no system call filters here";
    // SIGSYS shows that the child died at one of the listed calls. If the save did not make them,
    // the child would end normally and report "not killed".
    EXPECT_EQ(outcome.signal, SIGSYS) << point.step << ": " << outcome.report;
    EXPECT_EQ(ReadHostFile(dir_ / "OLD.BSV"), kThreeByTwoFile) << point.step;
    // The exact count matters in both directions: more would be clutter for later, and fewer would
    // mean that the save no longer takes the path the table describes.
    EXPECT_EQ(Temporaries(dir_).size(), point.temporaries_left) << point.step;
  }
}

// Files written together (a picture, its statements and its palette) replace their old files together:
// when anything fails on the way, every old file is as it was and nothing else is left. Each row makes
// one of the outputs fail, or the writes themselves.
TEST_F(DosFilesTest, FilesReplacedTogetherAreAllReplacedOrNoneIs) {
  const Bytes old_bsv = kThreeByTwoFile;
  const Bytes old_mrg = {'o', 'l', 'd'};
  const Bytes old_pal(200, 0x11);
  const Bytes block(10, 7);
  struct Case {
    const char* what;
    std::string palette;
    // Runs last inside the group, so a row can make the work fail after all three files have been
    // written.
    std::function<void()> after;
    int error;
  };
  // The palette comes last of the three, so in each failing row the picture and the statements are
  // already complete when the error comes. That is when they have to be held back.
  const std::vector<Case> cases = {
      {"nothing fails", "OUT.PAL", [] {}, 0},
      {"the palette is read-only", "RO.PAL", [] {}, error::kPathFileAccessError},
      {"the palette's name is a folder", "DIR.PAL", [] {}, error::kPathFileAccessError},
      {"the palette's folder is missing", "NODIR\\OUT.PAL", [] {}, error::kPathNotFound},
      {"the writes fail after the palette", "OUT.PAL", [] { throw BasicError{error::kOutOfMemory}; },
       error::kOutOfMemory},
  };
  for (const Case& c : cases) {
    // The round before may have replaced files, and it left a directory, hence remove_all.
    for (const std::string& name : Listing(dir_)) fs::remove_all(dir_ / name);
    WriteHostFile(dir_ / "OUT.BSV", old_bsv);
    WriteHostFile(dir_ / "OUT.MRG", old_mrg);
    for (const char* name : {"OUT.PAL", "RO.PAL"}) WriteHostFile(dir_ / name, old_pal);
    fs::permissions(dir_ / "RO.PAL", fs::perms(0444));
    fs::create_directory(dir_ / "DIR.PAL");
    DosFiles files(dir_);
    const int error = ErrorOf([&] {
      // The files are saved with the usual calls. Inside the group their closing completes them
      // but leaves the old ones in place; the change of names waits until the function returns
      // without an exception.
      files.ReplaceTogether([&] {
        files.SaveImageFile("OUT.BSV", block, block.size());
        files.OpenTextFile("OUT.MRG");
        files.PrintToFile(std::string_view("PSET( 1 , 2 ), 3 "), LineEnd::End);
        files.CloseFile();
        files.OpenRecordFile(c.palette);
        files.WriteRecordValue(1, 0x3F);
        files.CloseFile();
        c.after();
      });
    });
    EXPECT_EQ(error, c.error) << c.what;
    const bool replaced = c.error == 0;
    // Reads as: the file is still the old one exactly when nothing was to be replaced. The same
    // holds for the next two.
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.BSV") == old_bsv, !replaced) << c.what;
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.MRG") == old_mrg, !replaced) << c.what;
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.PAL") == old_pal, !replaced) << c.what;
    // The read-only palette must stay as it was in each row, also in the one that names it.
    EXPECT_EQ(ReadHostFile(dir_ / "RO.PAL"), old_pal) << c.what;
    // The same five names in each row, so neither a temporary file nor a new directory is left.
    EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"DIR.PAL", "OUT.BSV", "OUT.MRG", "OUT.PAL", "RO.PAL"}))
        << c.what;
    // Outside ReplaceTogether every file takes its place at once again.
    files.SaveImageFile("OUT.BSV", block, block.size());
    // 7 bytes of header and the block of 10. This also shows that a failed group does not leave
    // the object holding back later saves.
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.BSV").size(), 17U) << c.what;
  }
}

TEST_F(DosFilesTest, FilesReplacedTogetherOnAFullDiskLeaveEveryOldFile) {
  const std::optional<std::string> report = InSmallFileSystem(dir_, "64k", [&] {
    WriteHostFile(dir_ / "OUT.BSV", kThreeByTwoFile);
    WriteHostFile(dir_ / "OUT.PAL", Bytes(8000, 0x55));
    DosFiles files(dir_);
    const Bytes block(10, 7);
    const int error = ErrorOf([&] {
      files.ReplaceTogether([&] {
        files.SaveImageFile("OUT.BSV", block, block.size());
        // The picture before it is tiny and fits. These 60000 bytes do not, beside the old
        // palette's 8000, so the disk fills up when the first file is already complete.
        files.WriteFileBytes("OUT.PAL", Bytes(60000, 0x66));
      });
    });
    std::string text = std::to_string(error) + " ";
    text += ReadHostFile(dir_ / "OUT.BSV") == kThreeByTwoFile ? "intact " : "replaced ";
    return text + Describe(dir_);
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  // Both sizes are the old ones: the picture that was complete has been dropped together with the
  // palette.
  EXPECT_EQ(*report, "61 intact OUT.BSV:17 OUT.PAL:8000 ");
}

// Killed after the picture is complete and before the palette has taken its place, the program leaves
// both old files. With unnamed files nothing else is left but what was named for the renames; on the
// plain path the temporaries have their names from the start, for the next start to remove.
TEST_F(DosFilesTest, FilesReplacedTogetherKilledOnTheWayLeaveEveryOldFile) {
  struct KillPoint {
    const char* step;
    std::vector<long> system_calls;
    std::size_t temporaries_left;
  };
#ifdef TINTOR_PLAIN_FILE_PARTS
  // Two temporaries at each point: the complete picture's and the palette's, which has its name
  // before its first byte is written.
  const std::vector<KillPoint> points = {
      {"writing the palette", {SYS_pwritev, SYS_pwritev2}, 2},
      {"syncing the palette", {SYS_fsync, SYS_fdatasync}, 2},
      {"renaming the first", testing::RenameCalls(), 2},
  };
#else
  // The files get their names only after both are complete, so a death before or at the first
  // linkat leaves none. At the first rename both have names, hence 2.
  const std::vector<KillPoint> points = {
      {"writing the palette", {SYS_pwritev, SYS_pwritev2}, 0},
      {"syncing the palette", {SYS_fsync, SYS_fdatasync}, 0},
      {"naming them", {SYS_linkat}, 0},
      {"renaming the first", testing::RenameCalls(), 2},
  };
#endif
  const BlockBuffer picture = PatternedBuffer(5);
  for (const KillPoint& point : points) {
    for (const std::string& name : Listing(dir_)) fs::remove(dir_ / name);
    WriteHostFile(dir_ / "OUT.BSV", kThreeByTwoFile);
    WriteHostFile(dir_ / "OUT.PAL", Bytes(200, 0x11));
    const testing::ChildOutcome outcome = testing::InChild([&] {
      DosFiles files(dir_);
      files.ReplaceTogether([&] {
        files.SaveImageFile("OUT.BSV", picture, kBlockBufferBytes);
        // Set only now, inside the group, so that the picture's own writes and syncs get through
        // and the calls that kill are those for the palette or for the end of the group.
        testing::KillAtSystemCalls(point.system_calls);
        // The length of a full palette of 256 records.
        files.WriteFileBytes("OUT.PAL", Bytes(32644, 0x22));
      });
      return std::string("not killed");
    });
    if (outcome.unsupported) GTEST_SKIP() << "no system call filters here";
    EXPECT_EQ(outcome.signal, SIGSYS) << point.step << ": " << outcome.report;
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.BSV"), kThreeByTwoFile) << point.step;
    EXPECT_EQ(ReadHostFile(dir_ / "OUT.PAL"), Bytes(200, 0x11)) << point.step;
    EXPECT_EQ(Temporaries(dir_).size(), point.temporaries_left) << point.step;
  }
}

TEST_F(DosFilesTest, OnlyTheProgramsOwnStaleTemporariesAreRemoved) {
  struct Entry {
    const char* name;
    bool stale;
    bool removed;
  };
  // A file goes only when its name is the prefix and exactly six letters or digits, and when it
  // has not been changed for a while. Each row but the first breaks one of these rules. The name
  // without the dot and PIC.BSV are old enough but not the program's.
  const std::vector<Entry> entries = {
      {".tintor-AbC123", true, true},    // what a save killed before its rename leaves
      {".tintor-AbC124", false, false},  // a save under way in another editor
      {".tintor-AbC12", true, false},    // not the program's pattern
      {".tintor-AbC1234", true, false}, {".tintor-AbC12!", true, false},
      {"tintor-AbC123", true, false},   {"PIC.BSV", true, false},
  };
  // Age is the only sign that no running program is still writing the file, so the times are set
  // back instead of waiting.
  const auto two_minutes_ago = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const Entry& entry : entries) {
    WriteHostFile(dir_ / entry.name, {1});
    if (entry.stale) fs::last_write_time(dir_ / entry.name, two_minutes_ago);
  }
  fs::create_directory(dir_ / ".tintor-Dir123");
  fs::last_write_time(dir_ / ".tintor-Dir123", two_minutes_ago);
  // The name fits the pattern and the link leads to PIC.BSV, an old regular file. A check that
  // followed the link would take it for a stale temporary, so the entry itself has to be looked
  // at.
  fs::create_symlink("PIC.BSV", dir_ / ".tintor-Lnk123");

  DosFiles(dir_).RemoveStaleTemporaries();
  for (const Entry& entry : entries) EXPECT_EQ(!fs::exists(dir_ / entry.name), entry.removed) << entry.name;
  EXPECT_TRUE(fs::is_directory(dir_ / ".tintor-Dir123"));
  EXPECT_TRUE(fs::is_symlink(dir_ / ".tintor-Lnk123"));
}

TEST_F(DosFilesTest, AScratchFileIsDeletedWhenItCanBeAndNothingIsSaidWhenItCannot) {
  const std::optional<std::string> report = InSmallFileSystem(dir_, "64k", [&] {
    WriteHostFile(dir_ / "FULL.BSV", {1});
    WriteHostFile(dir_ / "NFULL.BSV", {1});
    DosFiles files(dir_);
    // Found in spite of its small letters, as for the other calls.
    files.DeleteScratchFile("full.bsv");
    files.DeleteScratchFile("MERGE.TMP");  // not there
    testing::MakeDiskReadOnly(dir_);
    // An exception from this or from the missing file above would keep the report from being made,
    // so the report also shows that both calls stayed silent.
    files.DeleteScratchFile("NFULL.BSV");  // cannot go
    return Describe(dir_);
  });
  if (!report) GTEST_SKIP() << "no private mounts here";
  EXPECT_EQ(*report, "NFULL.BSV:1 ");
}

// A scratch file is held open from its first save, and anything done to it or to its directory behind the
// program's back must be met as the program would meet it looking the name up afresh: a view switch saves
// NFULL.BSV, then loads FULL.BSV, then saves it, then loads it again. Each row tells what was done after
// the first saves, the errors of those four steps, and what FULL.BSV holds at the end. A directory renamed
// or moved (or one above it) is still the program's directory: its files go on being saved and loaded
// there, so that the picture can still be saved.
TEST_F(DosFilesTest, AScratchFileChangedBehindTheProgramsBackIsMetAsAnyOtherFile) {
  const bool root = ::geteuid() == 0;  // whom permissions do not stop
  const BlockBuffer first = PatternedBuffer(1);
  const BlockBuffer other = PatternedBuffer(2);
  const BlockBuffer second = PatternedBuffer(3);
  const Bytes other_file = BsvFile(64004, Bytes(other.begin(), other.end()));
  // The header in that row promises only 100 bytes and the buffer starts as zeros, so just the
  // first hundred bytes are filled.
  BlockBuffer first_hundred{};
  std::copy(first.begin(), first.begin() + 100, first_hundred.begin());
  // The errors are those of four steps in order: save NFULL.BSV, load FULL.BSV, save it, load it
  // again. "0 53 0 0" says that the load found no file and that the save after it made one.
  struct Change {
    const char* what;
    std::function<void(const fs::path& dir)> done;
    std::string errors;
    // What the first load finds; nothing when it fails.
    std::optional<BlockBuffer> loaded;
    // Where the directory is after the change.
    std::function<fs::path(const fs::path& dir)> now_at = [](const fs::path& dir) { return dir; };
  };
  const std::vector<Change> changes = {
      {"nothing", [](const fs::path&) {}, "0 0 0 0", first},
      {"deleted", [](const fs::path& dir) { fs::remove(dir / "FULL.BSV"); }, "0 53 0 0", std::nullopt},
      {"renamed away", [](const fs::path& dir) { fs::rename(dir / "FULL.BSV", dir / "AWAY.BSV"); },
       "0 53 0 0", std::nullopt},
      {"replaced by another picture",
       [&](const fs::path& dir) {
         // The name now leads to another file, while a descriptor kept from the first save would
         // still lead to the old one. Loading through it would give the old picture.
         WriteHostFile(dir / "NEW", other_file);
         fs::rename(dir / "NEW", dir / "FULL.BSV");
       },
       "0 0 0 0", other},
      {"written anew in place of the deleted one",
       [&](const fs::path& dir) {
         fs::remove(dir / "FULL.BSV");
         WriteHostFile(dir / "FULL.BSV", other_file);
       },
       "0 0 0 0", other},
      {"rewritten in place by another program, its header saying 100 bytes",
       [](const fs::path& dir) {
         // The same file with other contents, so comparing the inode finds no change. Bytes 5 and
         // 6 are the length, low byte first, so the load has to read the header again to see the
         // 100.
         std::fstream file(dir / "FULL.BSV", std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(5);
         file.put(100).put(0);
       },
       "0 0 0 0", first_hundred},
      {"made longer by another program",
       [](const fs::path& dir) {
         // Adds four bytes past the picture. The load ignores them, and the save after it has to
         // bring the file back to 64011 bytes, which is checked below.
         std::ofstream(dir / "FULL.BSV", std::ios::binary | std::ios::app) << "more";
       },
       "0 0 0 0", first},
      {"replaced by a directory",
       [](const fs::path& dir) {
         // Nothing can be loaded from or saved to a directory, so the last three steps all give
         // 75.
         fs::remove(dir / "FULL.BSV");
         fs::create_directory(dir / "FULL.BSV");
       },
       "0 75 75 75", std::nullopt},
      {"made unreadable", [](const fs::path& dir) { fs::permissions(dir / "FULL.BSV", fs::perms::none); },
       root ? "0 0 0 0" : "0 75 0 75", root ? std::optional(first) : std::nullopt},
      {"its directory renamed", [](const fs::path& dir) { fs::rename(dir, dir.string() + "-moved"); },
       "0 0 0 0", first, [](const fs::path& dir) { return fs::path(dir.string() + "-moved"); }},
      {"a directory above it renamed",
       [](const fs::path& dir) { fs::rename(dir.parent_path(), dir.parent_path().string() + "-moved"); },
       "0 0 0 0", first,
       [](const fs::path& dir) { return fs::path(dir.parent_path().string() + "-moved") / dir.filename(); }},
  };
  for (const Change& change : changes) {
    const fs::path above = dir_ / "above";
    const fs::path dir = above / "work";
    // Made anew for each row, because a row may have moved or spoiled the tree.
    fs::create_directories(dir);
    DosFiles files(dir);
    // Both files are saved before the change, so that they are already held open when it happens.
    files.SaveImageFile("FULL.BSV", first, kBlockBufferBytes, FileKind::Scratch);
    files.SaveImageFile("NFULL.BSV", first, kBlockBufferBytes, FileKind::Scratch);
    change.done(dir);
    const fs::path now_at = change.now_at(dir);
    BlockBuffer loaded{};
    BlockBuffer reloaded{};
    std::string errors;
    // The save of NFULL.BSV comes first because it must not be disturbed by what was done to
    // FULL.BSV.
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { files.SaveImageFile("NFULL.BSV", second, kBlockBufferBytes, FileKind::Scratch); },
             [&] { files.LoadImageFile("FULL.BSV", loaded); },
             [&] { files.SaveImageFile("FULL.BSV", second, kBlockBufferBytes, FileKind::Scratch); },
             [&] { files.LoadImageFile("FULL.BSV", reloaded); },
         }) {
      if (!errors.empty()) errors += ' ';
      errors += std::to_string(ErrorOf(step));
    }
    EXPECT_EQ(errors, change.errors) << change.what;
    if (change.loaded) {
      EXPECT_EQ(loaded, *change.loaded) << change.what;
    }
    // Only when the last save and load both succeeded can the new picture be expected, both from
    // the program and in the file itself. The file is looked for where the directory is now, so a
    // save that went on into a file without a name is found out.
    if (change.errors.ends_with(" 0 0")) {
      EXPECT_EQ(reloaded, second) << change.what;
      const Bytes saved = ReadHostFile(now_at / "FULL.BSV");
      EXPECT_TRUE(saved.size() == 64011 && std::equal(second.begin(), second.end(), saved.begin() + 7))
          << change.what << ": the last save is in the file";
    }
    // Only one row makes this file. It must still hold the first picture, because a save through
    // the descriptor that was kept would have changed it under its new name.
    if (fs::exists(now_at / "AWAY.BSV")) {
      const Bytes away = ReadHostFile(now_at / "AWAY.BSV");
      EXPECT_TRUE(away.size() == 64011 && std::equal(first.begin(), first.end(), away.begin() + 7))
          << change.what << ": the file renamed away is not written any more";
    }
    std::error_code ignored;
    fs::permissions(now_at / "FULL.BSV", fs::perms::owner_all, ignored);
    // The tree may be under either name, and the one that is not there is no error. A renamed work
    // directory lies inside "above" and goes with it.
    for (const fs::path& left : {dir_ / "above-moved", above}) fs::remove_all(left, ignored);
  }
}

// A scratch file that another program made a link (a symbolic link, or one of several names of a file) is
// never written through, in place or held open: the program's save gives the name a file of its own and
// leaves the other file as it was, and what the program loads later is what the name holds, whatever is
// done to the other file meanwhile. Each row makes FULL.BSV such a link after its first save; then the
// program saves, the other file is replaced, the program loads and saves again.
TEST_F(DosFilesTest, AScratchFileMadeALinkIsNeverWrittenThroughNorHeldThroughIt) {
  const BlockBuffer first = PatternedBuffer(1);
  const BlockBuffer other = PatternedBuffer(2);
  const BlockBuffer second = PatternedBuffer(3);
  const BlockBuffer third = PatternedBuffer(4);
  const BlockBuffer newest = PatternedBuffer(5);
  // The picture as the program saves it: its header (segment 9C40) and the whole buffer.
  const auto file_of = [](const BlockBuffer& picture) {
    Bytes file = BsvFile(64004, Bytes(picture.begin(), picture.end()));
    // BsvFile leaves the segment zero, but the files are compared whole here, so the two bytes the
    // program writes are filled in.
    file[1] = 0x40;
    file[2] = 0x9C;
    return file;
  };
  struct Link {
    const char* what;
    // The other file, and what it holds when the link is made.
    fs::path other;
    // For the rows with a second name this is the first picture, since both names lead to the file
    // the program saved itself. In the others it is a picture of another origin.
    Bytes holds;
    std::function<void(const fs::path& full)> made;
  };
  const fs::path elsewhere = dir_ / "elsewhere";
  const fs::path dir = dir_ / "work";
  const std::vector<Link> links = {
      {"a symbolic link to a picture beside it", dir / "REAL.BSV", file_of(other),
       [&](const fs::path& full) {
         WriteHostFile(dir / "REAL.BSV", file_of(other));
         fs::remove(full);
         // The target is given without a directory and is looked up beside the link.
         fs::create_symlink("REAL.BSV", full);
       }},
      {"a symbolic link to a picture in another folder", elsewhere / "REAL.BSV", file_of(other),
       [&](const fs::path& full) {
         WriteHostFile(elsewhere / "REAL.BSV", file_of(other));
         fs::remove(full);
         fs::create_symlink(elsewhere / "REAL.BSV", full);
       }},
      {"a second name beside it", dir / "OTHER.BSV", file_of(first),
       [&](const fs::path& full) { fs::create_hard_link(full, dir / "OTHER.BSV"); }},
      {"a second name in another folder", elsewhere / "OTHER.BSV", file_of(first),
       [&](const fs::path& full) { fs::create_hard_link(full, elsewhere / "OTHER.BSV"); }},
      {"one of two names of another picture", dir / "REAL.BSV", file_of(other),
       [&](const fs::path& full) {
         WriteHostFile(dir / "REAL.BSV", file_of(other));
         fs::remove(full);
         fs::create_hard_link(dir / "REAL.BSV", full);
       }},
  };
  for (const Link& link : links) {
    fs::create_directories(dir);
    fs::create_directories(elsewhere);
    DosFiles files(dir);
    files.SaveImageFile("FULL.BSV", first, kBlockBufferBytes, FileKind::Scratch);
    // The second save of the same length goes into the file in place, so the link is made to a
    // file the program has already used that way.
    files.SaveImageFile("FULL.BSV", first, kBlockBufferBytes, FileKind::Scratch);
    link.made(dir / "FULL.BSV");

    files.SaveImageFile("FULL.BSV", second, kBlockBufferBytes, FileKind::Scratch);
    // Both a symbolic link and a shared inode would carry an in-place write over to the other
    // name. The bytes there must be the ones from before.
    EXPECT_EQ(ReadHostFile(link.other), link.holds) << link.what << ": the other file is not written";
    EXPECT_EQ(ReadHostFile(dir / "FULL.BSV"), file_of(second)) << link.what;
    WriteHostFile(link.other.string() + ".NEW", file_of(newest));
    // The other file is replaced by a new one under its name. If FULL.BSV still led there, the
    // load below would bring the newest picture instead of the second.
    fs::rename(link.other.string() + ".NEW", link.other);
    BlockBuffer loaded{};
    files.LoadImageFile("FULL.BSV", loaded);
    EXPECT_EQ(loaded, second) << link.what << ": loaded what the name holds";
    EXPECT_EQ(ReadHostFile(dir / "FULL.BSV"), file_of(second)) << link.what;

    // The save after the load has to stay away from the other file too, so that loading has not
    // brought the link back.
    files.SaveImageFile("FULL.BSV", third, kBlockBufferBytes, FileKind::Scratch);
    EXPECT_EQ(ReadHostFile(dir / "FULL.BSV"), file_of(third)) << link.what << ": saved under the name";
    EXPECT_EQ(ReadHostFile(link.other), file_of(newest)) << link.what;
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link is not a regular file here, and a link
    // count of 1 rules out a second name.
    EXPECT_TRUE(::lstat((dir / "FULL.BSV").c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                status.st_nlink == 1)
        << link.what << ": FULL.BSV is a file of its own";
    fs::remove_all(dir);
    fs::remove_all(elsewhere);
  }
}

// The working directory renamed while the program runs (here a directory above it) is still where the
// program works: every file operation goes on there, a typed name leads from it wherever it now is, and
// a name from a command line (relative to it, or absolute) is used as before.
TEST_F(DosFilesTest, EveryOperationGoesOnInAMovedDirectory) {
  const fs::path dir = dir_ / "above" / "work";
  const fs::path moved = dir_ / "moved" / "work";
  fs::create_directories(dir / "Art");
  WriteHostFile(dir / "old.gif", {'G', 'I', 'F'});
  DosFiles files(dir);
  // Names from a command line are taken as they are typed: no capitals for a new file. It starts
  // from the same directory and has to follow the move as well.
  DosFiles given(dir, FileNames::AsGiven);
  // Both objects exist already, so the path they were given leads nowhere from here on. They have
  // to hold on to the directory itself.
  fs::rename(dir_ / "above", dir_ / "moved");

  const BlockBuffer picture = PatternedBuffer(4);
  BlockBuffer loaded{};
  // The steps depend on their order: the palette is read after it was saved, the statements are
  // renamed after they were written, and files are deleted after they were used.
  const std::vector<NamedStep> steps = {
      {"save a picture", [&] { files.SaveImageFile("PIC.BSV", picture, kBlockBufferBytes); }},
      {"load it", [&] { files.LoadImageFile("pic.bsv", loaded); }},
      {"save a scratch file", [&] { files.SaveImageFile("FULL.BSV", picture, 100, FileKind::Scratch); }},
      {"save a palette",
       [&] {
         files.OpenRecordFile("BLUE.PAL");
         files.WriteRecordValue(1, 0x3F);
         files.CloseFile();
       }},
      {"load it",
       [&] {
         files.OpenRecordFile("blue.pal");
         // A wrong value is turned into an error number of -1, so that it shows in the same check
         // as a failed call.
         if (files.ReadRecordValue(1) != 0x3F) throw BasicError{-1};
         files.CloseFile();
       }},
      {"write statements",
       [&] {
         files.OpenTextFile("MERGE.TMP");
         files.PrintToFile(std::string_view("PSET("), LineEnd::End);
         files.CloseFile();
       }},
      {"give them a name", [&] { files.RenameFile("merge.tmp", "TREE.MRG"); }},
      {"read a picture's bytes",
       [&] {
         files.OpenByteFile("OLD.GIF", 32000);
         if (files.ReadByte() != 'G') throw BasicError{-1};
         files.CloseFile();
       }},
      {"save into a folder named in another case", [&] { files.SaveImageFile("art\\cat.bsv", picture, 10); }},
      {"save beside the folder", [&] { files.SaveImageFile("..\\OUT.BSV", picture, 10); }},
      {"delete a file", [&] { files.DeleteFile("PIC.BSV"); }},
      {"delete a scratch file", [&] { files.DeleteScratchFile("FULL.BSV"); }},
      {"find a file",
       [&] {
         if (!files.Exists("Tree.Mrg")) throw BasicError{-1};
       }},
      {"write a path from a command line",
       [&] {
         given.WriteFileBytes("Art/given.png", Bytes{1, 2});
       }},
      {"read an absolute one", [&] { given.ReadFileBytes((moved / "TREE.MRG").string(), 100); }},
  };
  for (const NamedStep& step : steps) EXPECT_EQ(ErrorOf(step.step), 0) << step.what;
  EXPECT_EQ(loaded, picture);
  // The picture and the scratch file were deleted and MERGE.TMP got its new name, so two new files
  // stand beside what was there before. The small letters sort last.
  EXPECT_EQ(Listing(moved), (std::vector<std::string>{"Art", "BLUE.PAL", "TREE.MRG", "old.gif"}));
  // The typed name was put in capitals and the command line's name kept as it was.
  EXPECT_EQ(Listing(moved / "Art"), (std::vector<std::string>{"CAT.BSV", "given.png"}));
  EXPECT_EQ(Listing(moved.parent_path()), (std::vector<std::string>{"OUT.BSV", "work"}));
  // Nothing made the old path again, which a save that created its directories from the remembered
  // path would do.
  EXPECT_FALSE(fs::exists(dir_ / "above"));
}

// Holding scratch files open keeps no descriptor of a deleted file, nor any after the end.
TEST_F(DosFilesTest, NoDescriptorOutlivesItsFile) {
  // Lists what each open descriptor of this process leads to. Linux adds "(deleted)" to the target
  // when the file has lost its name. The descriptor used for reading this directory is listed too,
  // in each call alike, so the counts can be compared.
  const auto descriptors = [] {
    std::vector<std::string> targets;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      targets.push_back(fs::read_symlink(entry.path(), error).string());
    }
    return targets;
  };
  const std::vector<std::string> before = descriptors();
  {
    DosFiles files(dir_);
    const BlockBuffer buffer = PatternedBuffer(1);
    for (const char* name : {"FULL.BSV", "NOTFULL.BSV", "OOPS.BSV"}) {
      files.SaveImageFile(name, buffer, kBlockBufferBytes, FileKind::Scratch);
      // The second save reuses the file that the first one left open, the case in which a
      // descriptor is most easily lost.
      files.SaveImageFile(name, buffer, kBlockBufferBytes, FileKind::Scratch);
    }
    // Two ways of deleting, and each has to close the file it may be holding. OOPS.BSV stays and
    // may be held until the object is gone.
    files.DeleteScratchFile("FULL.BSV");
    files.DeleteFile("NOTFULL.BSV");
    for (const std::string& target : descriptors()) {
      EXPECT_EQ(target.find("(deleted)"), std::string::npos) << target;
    }
  }
  // Only the number is compared: after the destructor has run there must be as many descriptors as
  // at the start.
  EXPECT_EQ(descriptors().size(), before.size());
}

}  // namespace
}  // namespace tintor
