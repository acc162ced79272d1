// The program itself, run with a session script named by TINTOR_SESSION and no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/editor_session.h"
#include "tests/support/gif_fixtures.h"

namespace tintor::testing {
namespace {

namespace fs = std::filesystem;

// A directory with the program's data files, and the program run there on a script.
class BinarySession : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tintor-binary-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* name : {"DEFAULT.PAL", "TOOLS.ICO"})
      fs::copy_file(fs::path(TINTOR_DATA_DIR) / name, dir_ / name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program's exit status; 124 when it had not ended after a minute.
  int Run(const fs::path& script) {
    const std::string command = "cd '" + dir_.string() + "' && TINTOR_SESSION='" + script.string() +
                                "' timeout 60 '" + TINTOR_BINARY + "' </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::uint8_t> Bytes(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A pixel of the screen a script's dump wrote (a BSV file of the whole 320 x 200 block).
  static std::uint8_t DumpPixel(const std::vector<std::uint8_t>& dump, int x, int y) {
    return dump[11 + static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
  }

  // Text row 1 to 25 of a script's text file.
  std::string TextRow(const char* name, int row) const {
    std::ifstream text(dir_ / name);
    std::string line;
    for (int n = 0; n < row; ++n) std::getline(text, line);
    return line;
  }

  std::string Output() const {
    std::ifstream output(dir_ / "output.txt");
    return {std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// The welcome key, the Box cell, and a box dragged on the canvas from (100, 40) to (130, 60).
constexpr const char* kBoxOnTheCanvas =
    "keys \\s\n"
    "mouse 320 100 0 2\n"
    "mouse 18 47 1\n"
    "mouse 18 47 0 2\n"
    "mouse 200 40 1\n"
    "mouse 260 60 1\n"
    "mouse 260 60 0 2\n";

TEST_F(BinarySession, RunsAScriptAndDumpsTheScreen) {
  const fs::path script = dir_ / "box.txt";
  std::ofstream(script) << kBoxOnTheCanvas
                        << "# then the screen as a BSV file\n"
                           "dump SCREEN.BSV\n"
                           "text PROMPT.TXT\n"
                           "mouse 320 100 0\n";
  ASSERT_EQ(Run(script), 0);
  const std::vector<std::uint8_t> dump = Bytes("SCREEN.BSV");
  ASSERT_EQ(dump.size(), 7U + 64004U);
  EXPECT_EQ(dump[0], 0xFD);
  EXPECT_EQ(dump[7] | (dump[8] << 8), 2560);
  EXPECT_EQ(dump[9] | (dump[10] << 8), 200);
  EXPECT_EQ(DumpPixel(dump, 100, 40), 15);  // the box's corners
  EXPECT_EQ(DumpPixel(dump, 130, 60), 15);
  EXPECT_EQ(DumpPixel(dump, 115, 50), 0);  // and its inside
  EXPECT_EQ(DumpPixel(dump, 1, 39), 7);    // the Box cell lit
  EXPECT_EQ(TextRow("PROMPT.TXT", 24).substr(0, 11), " 79  59 Box");
}

TEST_F(BinarySession, TheExampleSessionSavesItsFilesAndExits) {
  ASSERT_EQ(Run(fs::path(TINTOR_SOURCE_DIR) / "examples" / "demo.txt"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "demo.png"));
  EXPECT_TRUE(fs::exists(dir_ / "CIRCLE.BSV"));
  EXPECT_TRUE(fs::exists(dir_ / "WAVE.MRG"));
  EXPECT_EQ(fs::file_size(dir_ / "DEMO.PAL"), 32644U);
  for (const char* gone : {"FULL.BSV", "NOTFULL.BSV", "NFULL.BSV", "MERGE.TMP", "ZOOM.BSV"}) {
    EXPECT_FALSE(fs::exists(dir_ / gone)) << gone;
  }
}

// A GIF picture 320 x 40 of 16 colours: the canvas shows its part of rows 1 to 39.
TEST_F(BinarySession, LoadsAGifPictureWithTheKeyG) {
  const auto gif_pixel = [](int x, int y) { return (x * 3 + y * 7) % 16; };
  std::vector<int> pixels;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 320; ++x) pixels.push_back(gif_pixel(x, y));
  }
  const std::vector<std::uint8_t> gif =
      fixtures::GifFile({.width = 320, .height = 40, .data = fixtures::LiteralData(4, pixels)});
  std::ofstream(dir_ / "PIC.GIF", std::ios::binary)
      .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
  const fs::path script = dir_ / "gif.txt";
  std::ofstream(script) << "# Load, G, the name; the screen and its colours at the palette question\n"
                           "keys \\s\n"
                           "mouse 320 100 0 2\n"
                           "mouse 18 85 1\n"
                           "mouse 18 85 0 2\n"
                           "keys gpic\\r\n"
                           "mouse 560 160 0 1000\n"
                           "dump SCREEN.BSV\n"
                           "palette SCREEN.PAL\n"
                           "text PROMPT.TXT\n"
                           "keys keep\\r\n"
                           "mouse 560 160 0 20\n";
  ASSERT_EQ(Run(script), 0);
  const std::vector<std::uint8_t> dump = Bytes("SCREEN.BSV");
  ASSERT_EQ(dump.size(), 7U + 64004U);
  EXPECT_EQ(DumpPixel(dump, 53, 2), gif_pixel(53, 2));
  EXPECT_EQ(DumpPixel(dump, 200, 39), gif_pixel(200, 39));
  EXPECT_EQ(DumpPixel(dump, 200, 40), 0) << "below the picture, the blank canvas";
  const std::vector<std::uint8_t> palette = Bytes("SCREEN.PAL");
  const std::vector<std::uint8_t> kept = Bytes("KEEP.PAL");
  ASSERT_EQ(kept.size(), 32644U);
  for (const int j : {1, 15}) {
    const std::size_t at = static_cast<std::size_t>(j) * 128;
    EXPECT_EQ(palette[at], fixtures::GlobalRed(j) / 4) << j;
    EXPECT_EQ(palette[at + 1], fixtures::GlobalGreen(j) / 4) << j;
    EXPECT_EQ(palette[at + 2], fixtures::GlobalBlue(j) / 4) << j;
    EXPECT_TRUE(std::equal(kept.begin() + static_cast<std::ptrdiff_t>(at),
                           kept.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                           palette.begin() + static_cast<std::ptrdiff_t>(at)))
        << j;
  }
  EXPECT_EQ(TextRow("PROMPT.TXT", 25).substr(0, 16), "Gif:PaletteName?");
}

TEST_F(BinarySession, AScriptItCannotReadIsReportedWithItsLine) {
  const fs::path script = dir_ / "bad.txt";
  std::ofstream(script) << "mouse 320 100 0\nwiggle 3\n";
  EXPECT_NE(Run(script), 0);
  EXPECT_NE(Output().find("line 2"), std::string::npos) << Output();
}

TEST_F(BinarySession, ADirectoryAsTheScriptIsAnError) {
  fs::create_directory(dir_ / "scripts");
  EXPECT_EQ(Run(dir_ / "scripts"), 1);
  EXPECT_NE(Output().find("is a directory"), std::string::npos) << Output();
  EXPECT_FALSE(fs::exists(dir_ / "FULL.BSV")) << "no session ran";
}

// A FIFO under a name the editor reads, at start-up or when the user loads it: an ordinary open waits for
// a writer that never comes. The editor refuses it (75) at once and says so; the session goes on to its
// exit.
TEST_F(BinarySession, AFifoUnderANameItReadsIsRefusedAndNothingWaits) {
  struct Case {
    const char* fifo;
    const char* keys;  // typed after the welcome key: the Load command's answers
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"DEFAULT.PAL", "", "DEFAULT.PAL can't be read (error 75).", 0},
      {"TOOLS.ICO", "", "TOOLS.ICO can't be used (error 75).", 0},
      {"X.PAL", "px\\r", "Error Number 75 - Command Cancelled.", 0},
      {"X.BSV", "bx\\rnn", "Error Number 75 - Command Cancelled.", 0},
  };
  for (const Case& c : cases) {
    fs::remove(dir_ / c.fifo);
    ASSERT_EQ(::mkfifo((dir_ / c.fifo).c_str(), 0644), 0);
    const fs::path script = dir_ / "fifo.txt";
    std::ofstream(script) << "keys \\s\n"
                             "mouse 320 100 0 2\n"
                          << (*c.keys ? std::string("mouse 18 85 1\nmouse 18 85 0 2\nkeys ") + c.keys + "\n"
                                      : "")
                          << "mouse 560 160 0 20\n"
                             "text PROMPT.TXT\n"
                             "mouse 320 100 1\n"  // ends the message
                             "mouse 320 100 0 2\n"
                             "mouse 18 9 1\n"  // Exit
                             "mouse 18 9 0 2\n";
    EXPECT_EQ(Run(script), c.status) << c.fifo;
    if (c.status != 0) {
      EXPECT_NE(Output().find(std::string("tintor: ") + c.message), std::string::npos) << Output();
    }
    std::ifstream text(dir_ / "PROMPT.TXT");
    const std::string shown{std::istreambuf_iterator<char>(text), std::istreambuf_iterator<char>()};
    EXPECT_NE(shown.find(c.message), std::string::npos) << c.fifo << ":\n" << shown;
    EXPECT_FALSE(fs::exists(dir_ / "FULL.BSV")) << c.fifo << ": the exit sequence ran";
    fs::remove(dir_ / c.fifo);
    for (const char* name : {"DEFAULT.PAL", "TOOLS.ICO"}) {
      if (!fs::exists(dir_ / name)) fs::copy_file(fs::path(TINTOR_DATA_DIR) / name, dir_ / name);
    }
  }
}

// The scratch files the exit sequence deletes: none is left once the program ended in order.
std::vector<std::string> ScratchFilesLeft(const fs::path& dir) {
  std::vector<std::string> left;
  for (const char* name : {"FULL.BSV", "NFULL.BSV", "NOTFULL.BSV", "MERGE.TMP"}) {
    if (fs::exists(dir / name)) left.push_back(name);
  }
  return left;
}

// The script is refused before the program starts, whatever it is: a FIFO no one writes to would wait
// forever, a file past 64 MiB would be read and held whole.
TEST_F(BinarySession, AScriptThatIsNotARegularFileOrTooLargeIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "script.fifo").c_str(), 0644), 0);
  const fs::path large = dir_ / "large.txt";
  std::ofstream{large};
  fs::resize_file(large, (std::uintmax_t{64} << 20) + 1);
  const std::pair<fs::path, const char*> cases[] = {
      {dir_ / "script.fifo", " is not a regular file"},
      {large, " is larger than 64 MiB"},
  };
  for (const auto& [script, message] : cases) {
    EXPECT_EQ(Run(script), 1) << script;
    EXPECT_NE(Output().find(script.string() + message), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(dir_ / "FULL.BSV")) << script << ": no session ran";
  }
}

// The editor is running, its scratch files written, when the script asks for a dump to a FIFO: opening it
// would wait for a reader. The step is refused, the program ends through its exit sequence, and then says
// why and fails.
TEST_F(BinarySession, AnOutputStepToAFifoEndsTheProgramInOrderAndFails) {
  ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0644), 0);
  const fs::path script = dir_ / "fifo.txt";
  std::ofstream(script) << "keys \\s\n"
                           "mouse 320 100 0 2\n"
                           "dump PIPE\n"
                           "dump AFTER.BSV\n"
                           "mouse 320 100 0 2\n";
  EXPECT_EQ(Run(script), 1);
  EXPECT_NE(Output().find("PIPE is a FIFO"), std::string::npos) << Output();
  EXPECT_EQ(ScratchFilesLeft(dir_), std::vector<std::string>{}) << "the exit sequence ran";
  EXPECT_FALSE(fs::exists(dir_ / "AFTER.BSV")) << "the script went no further";
}

// A terminal whose output is stopped (Ctrl+S): a session's dump to it waits until the output is resumed,
// which holds the program at that point of its script for as long as a test needs.
class StoppedTerminal {
 public:
  StoppedTerminal() {
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0) return;
    side_ = ::ptsname(terminal_);
    stopped_ = ::open(side_.c_str(), O_RDWR | O_NOCTTY);
    if (stopped_ >= 0 && ::tcflow(stopped_, TCOOFF) != 0) stopped_ = -1;
  }
  ~StoppedTerminal() {
    if (stopped_ >= 0) ::close(stopped_);
    if (terminal_ >= 0) ::close(terminal_);
  }
  bool usable() const { return stopped_ >= 0; }
  const std::string& name() const { return side_; }
  // Takes what was written, so that the writer goes on, until nothing more comes for a while.
  void Resume() const {
    ::fcntl(terminal_, F_SETFL, ::fcntl(terminal_, F_GETFL) | O_NONBLOCK);
    ::tcflow(stopped_, TCOON);
    std::array<char, 4096> taken{};
    for (int quiet = 0; quiet < 50; ++quiet) {
      while (::read(terminal_, taken.data(), taken.size()) > 0) quiet = 0;
      ::usleep(10'000);
    }
  }

 private:
  int terminal_ = -1;
  int stopped_ = -1;
  std::string side_;
};

// The program started in `dir` on a script, its output to `output`; it runs on beside the test.
pid_t StartProgram(const fs::path& dir, const fs::path& script, const fs::path& output) {
  const pid_t program = ::fork();
  if (program == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    if (::chdir(dir.c_str()) != 0 || ::setenv("TINTOR_SESSION", script.c_str(), 1) != 0) ::_exit(70);
    ::execl(TINTOR_BINARY, TINTOR_BINARY, static_cast<char*>(nullptr));
    ::_exit(71);
  }
  return program;
}

// The exit status of a program started so, once it ended (within a minute); -1 when it did not end.
int WaitForProgram(pid_t program) {
  int status = 0;
  for (int i = 0; i < 1200; ++i) {
    if (::waitpid(program, &status, WNOHANG) == program) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    ::usleep(50'000);
  }
  ::kill(program, SIGKILL);
  ::waitpid(program, &status, 0);
  return -1;
}

// A terminal whose output is stopped (Ctrl+S) takes no bytes: a dump to it waits. SIGTERM then ends the
// program through its exit sequence, as it does at any other time.
TEST_F(BinarySession, SigtermWhileAnOutputStepWaitsEndsTheProgramInOrder) {
  const StoppedTerminal terminal;
  if (!terminal.usable()) GTEST_SKIP() << "no terminals";
  const fs::path script = dir_ / "terminal.txt";
  std::ofstream(script) << "keys \\s\n"
                           "mouse 320 100 0 2\n"
                           "dump "
                        << terminal.name()
                        << "\n"
                           "mouse 320 100 0 2\n";

  const pid_t program = StartProgram(dir_, script, dir_ / "output.txt");
  ASSERT_GT(program, 0);
  // Started (its scratch files are there), then a while for the dump to begin and wait.
  for (int i = 0; i < 600 && !fs::exists(dir_ / "FULL.BSV"); ++i) ::usleep(50'000);
  ::usleep(300'000);
  int status = 0;
  EXPECT_EQ(::waitpid(program, &status, WNOHANG), 0) << "the dump waits";
  ::kill(program, SIGTERM);
  int waited = 0;
  for (int i = 0; i < 200 && (waited = ::waitpid(program, &status, WNOHANG)) == 0; ++i) ::usleep(50'000);
  if (waited == 0) {
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
    ADD_FAILURE() << "SIGTERM did not end the program";
  }
  EXPECT_TRUE(WIFEXITED(status)) << "ended by its own exit, not by the signal";
  EXPECT_EQ(Output().find("cannot be written"), std::string::npos) << Output();
  EXPECT_EQ(ScratchFilesLeft(dir_), std::vector<std::string>{}) << "the exit sequence ran";
}

// Ended from outside with work not saved: the program tells where the work is kept. When it could not be
// kept where it should, it says what was in the way; when it could not be kept at all, it says where the
// picture is and what to do, and ends in failure.
TEST_F(BinarySession, TellsWhereTheWorkIsKeptAndFailsWhenItCouldNotBe) {
  struct Case {
    const char* what;
    int last_taken;  // LASTPI01 to this one are taken
    int status;
    std::string told;
  };
  const std::string folder = dir_.string();
  const Case cases[] = {
      {"LASTPIC.BSV a directory", 0, 0,
       "tintor: LASTPIC.BSV is a directory, so the work not saved is kept in LASTPI01.BSV and LASTPI01.PAL "
       "in " +
           folder + ".\n"},
      {"and every numbered name taken", 99, 1,
       "tintor: the work not saved could not be kept: LASTPIC.BSV is a directory, and every name from "
       "LASTPI01 "
       "to LASTPI99 is taken in " +
           folder +
           ".\nThe whole picture is in FULL.BSV there.\nBefore TINTOR starts in that folder again (it writes "
           "a "
           "new FULL.BSV), make room on the disk and\nmove FULL.BSV to another folder or give it a name of "
           "your "
           "own; Load (B, Append N, In Box N)\ntakes it back.\n"},
  };
  fs::create_directory(dir_ / "LASTPIC.BSV");
  for (const Case& c : cases) {
    for (int n = 1; n <= c.last_taken; ++n) {
      std::ofstream(dir_ / ("LASTPI" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".BSV"))
          << "mine";
    }
    const fs::path script = dir_ / "box.txt";
    std::ofstream(script) << kBoxOnTheCanvas << "quit\nmouse 320 100 0\n";
    EXPECT_EQ(Run(script), c.status) << c.what;
    EXPECT_EQ(Output(), c.told) << c.what;
    const char* kept = c.status == 0 ? "LASTPI01.BSV" : "FULL.BSV";
    const std::vector<std::uint8_t> picture = Bytes(kept);
    ASSERT_EQ(picture.size(), 7U + 64004U) << c.what;
    EXPECT_EQ(DumpPixel(picture, 100, 40), 15) << c.what << ": the box in " << kept;
    EXPECT_EQ(DumpPixel(picture, 115, 50), 0) << c.what << ": the box in " << kept;
  }
}

// Every entry of a folder with what identifies it and what it holds: a file touched in any way differs.
std::vector<std::string> FolderAsItStands(const fs::path& dir) {
  std::vector<std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    struct stat status {};
    ::lstat(entry.path().c_str(), &status);
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    entries.push_back(entry.path().filename().string() + " inode " + std::to_string(status.st_ino) +
                      " size " + std::to_string(status.st_size) + " modified " +
                      std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
                      " bytes " + std::to_string(std::hash<std::string>{}(bytes)));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The first editor is in the full view with a picture drawn outside the canvas, which lives on its screen
// and in its scratch files alone, when a second one starts in the same folder. The second says so and ends
// in failure, touching no file there; the first goes on as if nothing had happened, and its work is whole.
TEST_F(BinarySession, ASecondEditorInTheFolderSaysSoAndTouchesNothing) {
  const StoppedTerminal terminal;
  if (!terminal.usable()) GTEST_SKIP() << "no terminals";
  const fs::path first_script = dir_ / "first.txt";
  std::ofstream(first_script) << kBoxOnTheCanvas
                              << "# Esc, a box outside the canvas\n"
                                 "keys \\e\n"
                                 "mouse 400 100 0 2\n"
                                 "mouse 20 150 1\n"
                                 "mouse 80 190 1\n"
                                 "mouse 80 190 0 2\n"
                                 "# held here while the second editor starts\n"
                                 "dump "
                              << terminal.name()
                              << "\n"
                                 "mouse 400 100 0 2\n"
                                 "# back to the windowed view: the panels as this editor left them\n"
                                 "keys \\e\n"
                                 "mouse 400 100 0 2\n"
                                 "dump WINDOWED.BSV\n"
                                 "quit\n"
                                 "mouse 400 100 0 2\n";
  const fs::path outside = dir_.string() + "-outside";
  fs::create_directories(outside);
  const fs::path second_script = outside / "second.txt";
  std::ofstream(second_script) << "keys \\s\n"
                                  "mouse 320 100 0 2\n"
                                  "mouse 18 9 1\n"  // Exit
                                  "mouse 18 9 0 2\n";

  const pid_t first = StartProgram(dir_, first_script, outside / "first-output.txt");
  ASSERT_GT(first, 0);
  // Started (its scratch files are there), then held at the dump: in the full view it writes no file until
  // it goes on, so the folder stays as it is.
  for (int i = 0; i < 600 && !fs::exists(dir_ / "NOTFULL.BSV"); ++i) ::usleep(50'000);
  std::vector<std::string> before = FolderAsItStands(dir_);
  for (int i = 0; i < 100; ++i) {
    ::usleep(300'000);
    std::vector<std::string> now = FolderAsItStands(dir_);
    if (now == before) break;
    before = std::move(now);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first editor waits";

  const pid_t second = StartProgram(dir_, second_script, outside / "second-output.txt");
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForProgram(second), 1);
  std::ifstream told(outside / "second-output.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(told), std::istreambuf_iterator<char>()),
            "tintor: TINTOR is already running in this folder.\n");
  EXPECT_EQ(FolderAsItStands(dir_), before) << "the second editor touched the folder";

  terminal.Resume();
  EXPECT_EQ(WaitForProgram(first), 0);
  const std::vector<std::uint8_t> windowed = Bytes("WINDOWED.BSV");
  ASSERT_EQ(windowed.size(), 7U + 64004U);
  EXPECT_EQ(DumpPixel(windowed, 1, 39), 7) << "the Box cell still lit";
  const std::vector<std::uint8_t> kept = Bytes("LASTPIC.BSV");
  ASSERT_EQ(kept.size(), 7U + 64004U);
  EXPECT_EQ(DumpPixel(kept, 100, 40), 15) << "the box on the canvas";
  EXPECT_EQ(DumpPixel(kept, 10, 150), 15) << "the box outside the canvas";
  EXPECT_EQ(DumpPixel(kept, 40, 190), 15) << "the box outside the canvas";
  EXPECT_EQ(DumpPixel(kept, 20, 170), 0);
  EXPECT_EQ(ScratchFilesLeft(dir_), std::vector<std::string>{});
  fs::remove_all(outside);
}

// The lock dies with its editor: after a crash (SIGKILL) the next editor in the folder starts and works.
TEST_F(BinarySession, AKilledEditorLeavesTheFolderFree) {
  const StoppedTerminal terminal;
  if (!terminal.usable()) GTEST_SKIP() << "no terminals";
  const fs::path script = dir_ / "held.txt";
  std::ofstream(script) << "keys \\s\n"
                           "mouse 320 100 0 2\n"
                           "dump "
                        << terminal.name() << "\n";
  const pid_t first = StartProgram(dir_, script, dir_ / "first-output.txt");
  ASSERT_GT(first, 0);
  for (int i = 0; i < 600 && !fs::exists(dir_ / "NOTFULL.BSV"); ++i) ::usleep(50'000);
  ::usleep(300'000);
  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::ofstream(script) << "keys \\s\n"
                           "mouse 320 100 0 2\n"
                           "mouse 18 9 1\n"  // Exit
                           "mouse 18 9 0 2\n";
  EXPECT_EQ(Run(script), 0) << Output();
  EXPECT_EQ(ScratchFilesLeft(dir_), std::vector<std::string>{}) << "the second editor ran and ended";
}

}  // namespace
}  // namespace tintor::testing
