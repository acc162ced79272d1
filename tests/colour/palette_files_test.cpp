// Palette files: the Save command's P form, the Load command's key P, and the PAL layout they share.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/editor_session.h"

namespace tintor::testing {
namespace {

constexpr std::size_t kNewPalFileBytes = 255 * 128 + 4;

// Entry n of a PAL file: the signed 32-bit little-endian value at n x 128; bytes past the end read as 0.
std::int32_t PalEntry(const std::vector<std::uint8_t>& file, std::size_t n) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t at = n * 128 + i;
    if (at < file.size()) value |= static_cast<std::uint32_t>(file[at]) << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

// A PAL file as a QuickBASIC program writes it with PUT: 128-byte records, the value in the first 4 bytes.
std::vector<std::uint8_t> PalFile(const std::array<std::int32_t, 256>& entries) {
  std::vector<std::uint8_t> file(kNewPalFileBytes, 0);
  for (std::size_t n = 0; n < 256; ++n) {
    const auto value = static_cast<std::uint32_t>(entries[n]);
    for (std::size_t i = 0; i < 4; ++i) file[n * 128 + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return file;
}

std::array<std::int32_t, 256> Gradient() {
  std::array<std::int32_t, 256> entries{};
  for (int i = 0; i < 256; ++i)
    entries[static_cast<std::size_t>(i)] = PackPalette(i % 64, (i / 4) % 64, 63 - i % 64);
  return entries;
}

std::array<std::int32_t, 256> EntriesOf(const std::vector<std::uint8_t>& file) {
  std::array<std::int32_t, 256> entries{};
  for (std::size_t n = 0; n < 256; ++n) entries[n] = PalEntry(file, n);
  return entries;
}

std::int32_t Shown(EditorSession& session, int index) {
  const Rgb6 colour = session.screen().PaletteEntry(index);
  return PackPalette(colour.red, colour.green, colour.blue);
}

std::array<std::int32_t, 256> ShownPalette(EditorSession& session) {
  std::array<std::int32_t, 256> shown{};
  for (int i = 0; i < 256; ++i) shown[static_cast<std::size_t>(i)] = Shown(session, i);
  return shown;
}

// Keys read one a poll, with the pointer resting where nothing is hit.
void Type(EditorSession& session, const std::string& keys) {
  session.script().Keys(keys).Move(280, 160, static_cast<int>(keys.size()) + 3);
}

void SavePaletteAs(EditorSession& session, const std::string& answer) {
  session.ClickCell(Tool::Save, 2);
  Type(session, "p\r" + answer + "\r");
}

void LoadPaletteFrom(EditorSession& session, const std::string& answer) {
  session.ClickCell(Tool::Load);
  Type(session, "p" + answer + "\r");
}

TEST(PaletteFiles, SavingWritesEveryEntryAsARecord) {
  EditorSession session;
  SavePaletteAs(session, "mine");
  // The format is remembered: a left press asks for the palette name at once.
  session.ClickCell(Tool::Save);
  Type(session, "again.pal\r");
  session.Run();
  const std::vector<std::uint8_t> file = session.FileBytes("MINE.PAL");
  ASSERT_EQ(file.size(), kNewPalFileBytes);
  EXPECT_EQ(EntriesOf(file), session.editor().PaletteTable);
  EXPECT_EQ(EntriesOf(file), EntriesOf(session.FileBytes("DEFAULT.PAL")));
  EXPECT_EQ(PalEntry(file, 255), session.editor().PaletteTable[255]);
  EXPECT_EQ(session.FileBytes("AGAIN.PAL"), file);
  EXPECT_EQ(session.editor().SaveFormat, "p");
}

TEST(PaletteFiles, ALoadedPaletteIsShownAndSavedBack) {
  EditorSession session;
  session.WriteFile("OTHER.PAL", PalFile(Gradient()));
  LoadPaletteFrom(session, "other");
  SavePaletteAs(session, "copy");
  session.Run();
  EXPECT_EQ(session.editor().PaletteTable, Gradient());
  EXPECT_EQ(ShownPalette(session), Gradient());
  EXPECT_EQ(EntriesOf(session.FileBytes("COPY.PAL")), Gradient());
  EXPECT_EQ(session.PromptRow(24), "Save: Palette Name? copy") << "a palette save leaves the prompt area";
}

TEST(PaletteFiles, TheDefaultPaletteCannotBeSavedOver) {
  for (const char* answer : {"default", "Default.Pal"}) {
    EditorSession session;
    const std::vector<std::uint8_t> default_pal = session.FileBytes("DEFAULT.PAL");
    SavePaletteAs(session, answer);
    session.Run();
    EXPECT_EQ(session.PromptRow(24), "Can't save over the Default palette.") << answer;
    EXPECT_EQ(session.FileBytes("DEFAULT.PAL"), default_pal) << answer;
    EXPECT_FALSE(session.FileExists("DEFAULT.PAL.PAL")) << answer;
  }
  EditorSession session;
  SavePaletteAs(session, "DEFAULTS");
  session.Run();
  EXPECT_EQ(session.FileBytes("DEFAULTS.PAL").size(), kNewPalFileBytes);
}

TEST(PaletteFiles, SavingOverALongerFileKeepsItsLengthAndFiller) {
  EditorSession session;
  session.WriteFile("OLD.PAL", std::vector<std::uint8_t>(40000, 0xAA));
  SavePaletteAs(session, "old");
  session.Run();
  const std::vector<std::uint8_t> file = session.FileBytes("OLD.PAL");
  ASSERT_EQ(file.size(), 40000U);
  EXPECT_EQ(EntriesOf(file), session.editor().PaletteTable);
  EXPECT_EQ(file[4], 0xAA) << "the filler of record 1 is not written";
  EXPECT_EQ(file[32644], 0xAA) << "bytes after the last record stay";
  EXPECT_EQ(file[39999], 0xAA);
}

TEST(PaletteFiles, AShortFileGivesBlackForTheMissingEntries) {
  EditorSession session;
  std::vector<std::uint8_t> file = PalFile(Gradient());
  file.resize(1000);  // records at 0, 128, ..., 896 are whole
  session.WriteFile("SHORT.PAL", file);
  LoadPaletteFrom(session, "short");
  session.Run();
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(session.editor().PaletteTable[i], i < 8 ? Gradient()[i] : 0) << i;
  }
  EXPECT_EQ(Shown(session, 7), Gradient()[7]);
  EXPECT_EQ(Shown(session, 8), 0);
}

TEST(PaletteFiles, AMissingPaletteIsReportedAndNotCreated) {
  EditorSession session;
  LoadPaletteFrom(session, "blue");
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "BLUE.PAL does not exist.");
  EXPECT_FALSE(session.FileExists("BLUE.PAL"));
  EXPECT_EQ(ShownPalette(session), EntriesOf(session.FileBytes("DEFAULT.PAL")));
}

TEST(PaletteFiles, AnEntryOfMinusOneLeavesThatColour) {
  EditorSession session;
  std::array<std::int32_t, 256> entries = Gradient();
  entries[4] = -1;
  session.WriteFile("HOLE.PAL", PalFile(entries));
  LoadPaletteFrom(session, "hole");
  session.Run();
  EXPECT_EQ(Shown(session, 4), PackPalette(42, 0, 0)) << "colour 4 of the default palette";
  EXPECT_EQ(Shown(session, 5), Gradient()[5]);
}

// A component above 63 makes the display refuse the whole table: error 5, no colour changes.
TEST(PaletteFiles, AValueTheDisplayRefusesChangesNoColour) {
  EditorSession session;
  std::array<std::int32_t, 256> entries = Gradient();
  entries[9] = PackPalette(64, 0, 0);
  session.WriteFile("BAD.PAL", PalFile(entries));
  LoadPaletteFrom(session, "bad");
  session.Run();
  EXPECT_EQ(session.PromptRow(24), "Error Number 5 - Command Cancelled.");
  const std::array<std::int32_t, 256> defaults = EntriesOf(session.FileBytes("DEFAULT.PAL"));
  EXPECT_EQ(ShownPalette(session), defaults);
  EXPECT_EQ(session.editor().PaletteTable, defaults) << "the table still describes the screen";
}

// A palette name that reaches a file far larger than a palette (1 GiB here, sparse) loads the palette at
// its start, in a process whose memory is limited to a quarter of that file: only the 32,644 bytes a
// palette file uses are read.
TEST(PaletteFiles, AHugeFileLoadsItsPaletteWithinLittleMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
  EditorSession session;
  session.WriteFile("HUGE.PAL", PalFile(Gradient()));
  std::filesystem::resize_file(session.dir() / "HUGE.PAL", std::uintmax_t{1} << 30);
  LoadPaletteFrom(session, "huge");
  session.Rest(2);
  const ChildOutcome outcome = InChild([&] {
    LimitAddressSpace(std::size_t{256} << 20);
    session.Run();
    return std::string(ShownPalette(session) == Gradient() ? "loaded" : "not loaded");
  });
  if (outcome.unsupported) GTEST_SKIP() << "no address space limit here";
  EXPECT_EQ(outcome.report, "loaded") << "ended by signal " << outcome.signal;
}

}  // namespace
}  // namespace tintor::testing
