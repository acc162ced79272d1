/*
 * Checks the path of a scripted session from text to files: script text is parsed into a list of
 * steps, a builder makes the same list in code, and a headless backend plays it. The backend has
 * no loop of its own. Each ReadMouse or ReadKey call moves the script on, and output steps that
 * come due in such a call are carried out inside it. Ticks are the shared measure: a mouse line
 * lasts a number of them, and the clock and the end of the session follow from how many are used.
 * The tests that write files need a display attached before the first read, and work in a scratch
 * directory that is removed afterwards.
 */
#include "display/headless/session_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/backend.h"
#include "display/headless/headless_backend.h"
#include "display/headless/session_files.h"
#include "tests/support/child_process.h"
#include "vga/screen.h"
#include "vga/text_area.h"

namespace tintor {
namespace {

using Kind = ScriptStep::Kind;

// The count is checked with EXPECT because ASSERT can only be used in functions that return void.
// An empty script therefore has to be handled here: it gives a default step, as front() on an
// empty vector is undefined.
ScriptStep OnlyStep(std::string_view text) {
  const SessionScript script = ParseSessionScript(text);
  EXPECT_EQ(script.steps.size(), 1U) << text;
  return script.steps.empty() ? ScriptStep{} : script.steps.front();
}

// Gives the message as a string so that a test can search it for the line number. Text that parses
// gives "no error", which contains none of the searched words, so a line wrongly accepted fails
// the test too. Exceptions of other types are not caught and fail the test by themselves.
std::string ParseError(std::string_view text) {
  try {
    ParseSessionScript(text);
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
  return "no error";
}

// Ten lines give eight steps: the comment and the blank line leave none. The first mouse line
// holds the largest values the parser takes for column, row and buttons; 640, 200 and 8 are
// refused in NamesTheLineOfAnError.
TEST(SessionScriptParser, ReadsEveryCommand) {
  const SessionScript script = ParseSessionScript(
      "# a session\n"
      "\n"
      "mouse 639 199 7 25\n"
      "mouse 1 2 0\n"
      "keys pic\\r\n"
      "dump SCREEN.BSV\n"
      "palette out/NOW.PAL\n"
      "text ROWS.TXT\n"
      "shot with space.png\n"
      "quit\n");
  // Stops the test here on a wrong count, because the lines below index up to step 7.
  ASSERT_EQ(script.steps.size(), 8U);
  EXPECT_EQ(script.clock_seconds, 0.0);
  const ScriptStep& held = script.steps[0];
  EXPECT_EQ(held.kind, Kind::Mouse);
  EXPECT_EQ(held.x, 639);
  EXPECT_EQ(held.y, 199);
  EXPECT_EQ(held.buttons, 7);
  EXPECT_EQ(held.ticks, 25);
  EXPECT_EQ(script.steps[1].ticks, 1) << "ticks default to 1";
  EXPECT_EQ(script.steps[2].kind, Kind::Keys);
  // In the script this is a backslash and an r, two characters, which become one carriage return.
  EXPECT_EQ(script.steps[2].text, "pic\r");
  const std::vector<std::pair<Kind, std::string>> files{{Kind::Dump, "SCREEN.BSV"},
                                                        {Kind::Palette, "out/NOW.PAL"},
                                                        {Kind::Text, "ROWS.TXT"},
                                                        {Kind::Shot, "with space.png"}};
  // The four file steps follow two mouse steps and one keys step, hence 3 + i. The last name shows
  // that a space inside a file name belongs to it.
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(script.steps[3 + i].kind, files[i].first);
    EXPECT_EQ(script.steps[3 + i].text, files[i].second);
  }
  EXPECT_EQ(script.steps[7].kind, Kind::Quit);
}

TEST(SessionScriptParser, ResolvesKeyEscapes) {
  // Each row pairs a script line with the keys it must give. Blanks around the argument are
  // dropped, so a space at the end has to be typed as \s, while one between characters may stand
  // as it is. A # after the command is a key and starts no comment. The row with a zero byte
  // passes its length, since a plain literal would end at that byte.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"keys \\e", "\x1b"},
      {"keys \\r\\b", "\r\b"},
      {"keys a\\sb\\s", "a b "},
      {"keys \\\\", "\\"},
      {"keys \\x00\\x48", std::string("\0\x48", 2)},
      {"keys \\xff\\xA0", "\xff\xa0"},
      {"keys a b", "a b"},
      {"keys #1", "#1"},
      {"keys   x  ", "x"},
  };
  for (const auto& [line, keys] : cases) EXPECT_EQ(OnlyStep(line).text, keys) << line;
}

TEST(SessionScriptParser, TakesTheClockOnlyAsTheFirstLine) {
  // A comment may stand before the clock line, but a step may not. The fraction .25 is exact in
  // binary, so the value can be compared with ==.
  EXPECT_EQ(ParseSessionScript("# start at noon\nclock 43200.25\nmouse 0 0 0\n").clock_seconds, 43200.25);
  EXPECT_NE(ParseError("mouse 0 0 0\nclock 5\n").find("line 2"), std::string::npos);
}

TEST(SessionScriptParser, ToleratesWindowsLineEnds) {
  // A carriage return left on the line would turn the keys "ab" into "ab" and Enter, and would
  // spoil the last number of the clock and mouse lines.
  const SessionScript script = ParseSessionScript("clock 7\r\nkeys ab\r\nmouse 3 4 1 2\r\n");
  EXPECT_EQ(script.clock_seconds, 7.0);
  // The clock line is stored in clock_seconds and makes no step, so the keys line is step 0.
  EXPECT_EQ(script.steps[0].text, "ab");
  EXPECT_EQ(script.steps[1].ticks, 2);
}

TEST(SessionScriptParser, NamesTheLineOfAnError) {
  // Each of these must be refused: numbers one past either end of their range, zero ticks, too few
  // or too many numbers, words and fractions where whole numbers belong, unfinished or unknown
  // escapes, missing arguments, words after quit, and a command in the wrong case.
  const std::vector<std::string> bad_lines{
      "mouse 640 0 0", "mouse 0 200 0",   "mouse -1 0 0", "mouse 0 0 8",   "mouse 0 0 1 0",
      "mouse 1 2",     "mouse 1 2 3 4 5", "mouse x 2 3",  "mouse 1.5 2 3", "keys",
      "keys \\q",      "keys \\x4",       "keys \\xg0",   "keys ab\\",     "dump",
      "shot",          "quit now",        "clock",        "press 1 2",     "Mouse 1 2 3",
  };
  for (const std::string& line : bad_lines) {
    // The bad line comes third, after a comment and a good step, so the number reported has to
    // count comment lines as well as steps.
    EXPECT_NE(ParseError("# first\nmouse 0 0 0\n" + line + "\n").find("line 3"), std::string::npos) << line;
  }
  // These stand on the first line, where a clock is allowed, so the value itself must be what is
  // refused. The time of day runs from 0 up to but not including 86400 seconds.
  for (const char* clock : {"clock -1", "clock 86400", "clock noon", "clock 5 s"}) {
    EXPECT_NE(ParseError(std::string(clock) + "\n").find("line 1"), std::string::npos) << clock;
  }
}

TEST(SessionScriptParser, QuotesAtMostAScreenfulOfAWord) {
  const std::string long_word(100000, 'w');
  // The long word is tried as the command, as a coordinate and as the tick count, since each may
  // be quoted by a message of its own. The failure texts are cut to 100 characters so that a
  // failing test does not print the whole word.
  for (const std::string& line : {long_word, "mouse " + long_word + " 0 0", "mouse 1 2 3 " + long_word}) {
    const std::string message = ParseError(line + "\n");
    EXPECT_NE(message.find("line 1"), std::string::npos) << message.substr(0, 100);
    EXPECT_LT(message.size(), 200U) << message.substr(0, 100);
  }
  // A short word is quoted whole.
  EXPECT_NE(ParseError("mouse 12x 0 0\n").find("12x"), std::string::npos);
}

// What LoadSessionScript says of the file, or "read" when it reads it as a script. Run in a child that
// ends after a few seconds (and may map little memory), so that a read that waits or never ends fails the
// test instead of holding it.
std::string LoadMessage(const std::filesystem::path& path) {
  const testing::ChildOutcome outcome = testing::InChild([&path] {
    ::alarm(10);
    // AddressSanitizer reserves far more address space than this for its shadow memory, so the
    // limit of 1 GiB can only be set without it.
    if (!testing::kAddressSanitizer) testing::LimitAddressSpace(std::size_t{1} << 30);
    try {
      LoadSessionScript(path);
      return std::string("read");
    } catch (const std::invalid_argument& error) {
      return std::string(error.what());
    }
  });
  // The signal is looked at first because a child that was ended has no report to give. A read
  // that hangs shows up here as the alarm's signal.
  if (outcome.signal != 0) return "ended by signal " + std::to_string(outcome.signal);
  return outcome.report;
}

// A scratch directory of its own for the files a test makes.
class ScriptFiles : public ::testing::Test {
 protected:
  ScriptFiles() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a string it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "tintor-script-XXXXXX").string();
    // A constructor cannot use ASSERT, so a failure is thrown. The destructor does not run then,
    // and nothing is removed.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
  }
  ~ScriptFiles() override { std::filesystem::remove_all(dir_); }

  // A file of `size` bytes that takes no room on the disk: all of it a hole, which reads as zeros.
  std::filesystem::path SparseFile(const char* name, std::uintmax_t size) const {
    const std::filesystem::path path = dir_ / name;
    // Creates the file and closes it at once, because resize_file works only on a file that
    // exists.
    std::ofstream{path};
    std::filesystem::resize_file(path, size);
    return path;
  }

  std::filesystem::path dir_;
};

// Only a regular file of at most 64 MiB is read; nothing else waits or fills the memory.
TEST_F(ScriptFiles, WhatIsNotARegularFileOfAtMost64MiBIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir_ / "scripts");
  struct Case {
    const char* what;
    std::filesystem::path path;
    const char* message;  // after the file's name
  };
  // Size alone cannot sort these out: a FIFO and an endless device have no useful size, and
  // opening a FIFO for reading would normally wait for a writer. The two sparse files lie one byte
  // and far beyond the limit, and the larger could not fit in the child's 1 GiB of address space.
  const Case cases[] = {
      {"a directory", dir_ / "scripts", " is a directory, not a file"},
      {"a FIFO no one writes to", dir_ / "fifo", " is not a regular file"},
      {"an endless device", "/dev/zero", " is not a regular file"},
      {"a missing file", dir_ / "missing.txt", " cannot be read: No such file or directory"},
      {"64 MiB and a byte", SparseFile("over.txt", kSessionScriptLimitBytes + 1), " is larger than 64 MiB"},
      {"2 GiB", SparseFile("huge.txt", std::uintmax_t{2} << 30), " is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    // The whole message is compared, path included. It is cut to 200 characters so that a message
    // quoting file contents stays short in the test's output.
    EXPECT_EQ(LoadMessage(c.path).substr(0, 200), "the session script " + c.path.string() + c.message)
        << c.what;
  }
  // Read whole: its zeros are one long line, which is no command.
  const std::string at_limit = LoadMessage(SparseFile("limit.txt", kSessionScriptLimitBytes));
  EXPECT_NE(at_limit.find("line 1: unknown command"), std::string::npos) << at_limit.substr(0, 100);
  std::ofstream(dir_ / "good.txt") << "keys a\nmouse 0 0 0\n";
  EXPECT_EQ(LoadMessage(dir_ / "good.txt"), "read");
}

// A file may hold more than its size says (procfs reports 0 for its files): it is read on to its end, and
// refused once it passes the limit.
TEST(SessionScriptFileText, AFileLargerThanItsSizeIsReadOnToTheLimit) {
  const std::string maps = ReadSessionScriptFile("/proc/self/maps", std::size_t{1} << 20);
  // More than 200 bytes here guarantees that the second read, with its limit of 100, has something
  // to run past.
  EXPECT_GT(maps.size(), 200U);
  EXPECT_EQ(maps.back(), '\n');
  try {
    ReadSessionScriptFile("/proc/self/maps", 100);
    // Reaching this line means that the call returned. ADD_FAILURE records that, since the catch
    // below would simply be skipped.
    ADD_FAILURE() << "read past the limit";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("is larger than 100 bytes"), std::string::npos) << error.what();
  }
}

TEST(SessionBuilder, ClickPressesThenReleasesInPlace) {
  SessionBuilder session;
  // Click takes screen pixels and the steps hold mouse columns, which are twice as fine across:
  // pixel 10 becomes column 20, while row 20 stays 20.
  const auto& steps = session.Click(10, 20, 2).Script().steps;
  ASSERT_EQ(steps.size(), 2U);
  EXPECT_EQ(steps[0].x, 20);
  EXPECT_EQ(steps[0].y, 20);
  EXPECT_EQ(steps[0].buttons, 2);
  EXPECT_EQ(steps[1].x, 20);
  EXPECT_EQ(steps[1].buttons, 0);
}

TEST(SessionBuilder, DragEndsExactlyAtItsEndPoint) {
  SessionBuilder session;
  // Each move is worked out from the start, not from the move before. With 7 pixels right and 10
  // up in three moves, the offsets across are 7/3, 14/3 and 21/3, cut to 2, 4 and 7, and the rows
  // fall by 3, 6 and 10. Doubled columns give 204, 208 and 214. Adding a cut step of 2 and 3 three
  // times would end at (106, 41) instead of (107, 40).
  const auto& steps = session.Drag(100, 50, 107, 40, 1, 3).Script().steps;
  // press at the start, three moves holding the button, the release where the last move ended
  const std::vector<std::array<int, 3>> expected{
      {200, 50, 1}, {204, 47, 1}, {208, 44, 1}, {214, 40, 1}, {214, 40, 0}};
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ((std::array<int, 3>{steps[i].x, steps[i].y, steps[i].buttons}), expected[i]) << "step " << i;
  }
}

TEST(SessionBuilder, WritesTheTextFormatBackUnchanged) {
  SessionBuilder session;
  // The keys hold eleven characters, one of them a zero byte, so the length is passed. They cover
  // a space, a backslash, control characters, a plain letter, a byte above 127 and the comment
  // sign.
  session.Clock(3600.125)
      .Mouse(1, 2, 4, 30)
      .Move(5, 6)
      .Keys(std::string("a b\\\x1b\r\b\0\x48\xe9#", 11))
      .Dump("A.BSV")
      .Palette("B.PAL")
      .Text("C.TXT")
      .Shot("d.png")
      .Quit();
  const std::string text = session.ToText();
  // Space and backslash have short escapes, other unprintable bytes are written as \x with two
  // capital hex digits, and printable ones stay as they are. The H after \x00 can stand plainly
  // because an escape takes exactly two digits.
  EXPECT_NE(text.find("keys a\\sb\\\\\\x1B\\x0D\\x08\\x00H\\xE9#\n"), std::string::npos) << text;
  const SessionScript again = ParseSessionScript(text);
  EXPECT_EQ(again.clock_seconds, 3600.125);
  ASSERT_EQ(again.steps.size(), session.Script().steps.size());
  for (std::size_t i = 0; i < again.steps.size(); ++i) {
    const ScriptStep& a = again.steps[i];
    const ScriptStep& b = session.Script().steps[i];
    // Compares the fields one by one, so a value lost either in writing or in reading back shows
    // up with its step number.
    EXPECT_TRUE(a.kind == b.kind && a.x == b.x && a.y == b.y && a.buttons == b.buttons &&
                a.ticks == b.ticks && a.text == b.text)
        << "step " << i;
  }
}

// --- Playing a script -------------------------------------------------------------------------------

HeadlessBackend Play(const SessionBuilder& session) {
  // No script played through here has an output step, so nothing is written to the current
  // directory and no display has to be attached, except where a test draws.
  return HeadlessBackend(session.Script(), ".");
}

TEST(HeadlessSession, APassOfMouseThenKeyReadUsesOneTick) {
  HeadlessBackend backend = Play(SessionBuilder().Mouse(10, 20, 1, 2).Keys("x").Mouse(30, 40, 0));
  EXPECT_EQ(backend.ReadMouse().x, 10);
  EXPECT_EQ(backend.ReadKey(), "") << "the mouse line still has a tick left";
  EXPECT_EQ(backend.ReadMouse().x, 10);
  EXPECT_EQ(backend.ReadKey(), "x") << "its ticks used up, the key read moves on without using a tick";
  // Both ticks were used by the two ReadMouse calls. A key read that follows a mouse read belongs
  // to the same pass and costs nothing.
  EXPECT_EQ(backend.TicksUsed(), 2);
  const RawMouse third = backend.ReadMouse();
  EXPECT_EQ(third.x, 30);
  EXPECT_EQ(third.y, 40);
  EXPECT_EQ(third.buttons, 0);
  EXPECT_EQ(backend.TicksUsed(), 3);
  // The last mouse line had one tick and it is used, so the key read finds nothing to move on to.
  EXPECT_THROW(backend.ReadKey(), SessionEnded);
}

TEST(HeadlessSession, KeyOnlyReadsMoveTheScriptOn) {
  // A prompt reads keys alone: a read that finds a key takes no time, one that waits uses a tick, and the
  // next typed line arrives once the mouse line before it is used up.
  HeadlessBackend backend = Play(SessionBuilder().Keys("a").Mouse(0, 0, 0).Keys("b").Mouse(0, 0, 0, 2));
  EXPECT_EQ(backend.ReadKey(), "a");
  EXPECT_EQ(backend.TicksUsed(), 0);
  EXPECT_EQ(backend.ReadKey(), "");
  EXPECT_EQ(backend.ReadKey(), "b");
  // The empty read used the one tick of the first mouse line; the read that found "b" was free.
  EXPECT_EQ(backend.TicksUsed(), 1);
  EXPECT_EQ(backend.ReadKey(), "");
  EXPECT_EQ(backend.ReadKey(), "");
  EXPECT_EQ(backend.TicksUsed(), 3);
  EXPECT_THROW(backend.ReadKey(), SessionEnded);
  // The call that ends the session does not count as a tick.
  EXPECT_EQ(backend.TicksUsed(), 3);
}

TEST(HeadlessSession, KeyReadsBetweenDrawingTakeNoTime) {
  Screen screen;
  screen.EnterGraphicsScreen();
  TextArea text(screen);
  PointerView pointer{};
  HeadlessBackend backend = Play(SessionBuilder().Mouse(0, 0, 0, 3));
  // The backend is given pointers to these three objects. They are declared before it, so they are
  // destroyed after it.
  backend.Attach(Display{&screen, &text, &pointer});
  backend.ReadMouse();
  // A decoder that looks for a key after every pixel it puts is working, not waiting.
  for (int i = 0; i < 2000; ++i) {
    // Each plot goes to a new place, filling rows 0 to 6, in a colour from 1 to 7. The read after
    // it is free only because the picture has changed since the read before.
    screen.PlotPixel(i % kScreenWidth, i / kScreenWidth, 1 + i % 7);
    ASSERT_EQ(backend.ReadKey(), "");
  }
  // The one tick is that of ReadMouse; two thousand key reads have added none.
  EXPECT_EQ(backend.TicksUsed(), 1);
  // Drawn and put back between two reads (a status line printed again): nothing to show, so it waits.
  const int before = screen.Pixel(5, 5);
  screen.PlotPixel(5, 5, 9);
  screen.PlotPixel(5, 5, before);
  backend.ReadKey();
  EXPECT_EQ(backend.TicksUsed(), 2);
  backend.ReadKey();
  EXPECT_EQ(backend.TicksUsed(), 3);
  EXPECT_THROW(backend.ReadKey(), SessionEnded);
}

TEST(HeadlessSession, LinesBeforeTheFirstMouseLineComeFirst) {
  HeadlessBackend backend = Play(SessionBuilder().Keys(std::string("\0\x48q", 3)).Mouse(2, 3, 0, 2));
  // The keys line stands first, so this call takes its keys in and goes on to the mouse line,
  // using one of its two ticks. The keys wait for the reads that follow.
  backend.ReadMouse();
  EXPECT_EQ(backend.ReadKey(), std::string("\0\x48", 2)) << "an extended key is two characters";
  EXPECT_EQ(backend.ReadKey(), "q");
  EXPECT_EQ(backend.ReadKey(), "") << "waiting for a key uses the mouse line's last tick";
  EXPECT_THROW(backend.ReadKey(), SessionEnded);
}

TEST(HeadlessSession, EndsAtTheCallThatFindsNoMouseLine) {
  HeadlessBackend empty = Play(SessionBuilder());
  EXPECT_THROW(empty.ReadMouse(), SessionEnded);
  HeadlessBackend keys_only = Play(SessionBuilder().Keys("abc"));
  // Keys with no mouse line after them are not handed out: the call looks for a mouse line to stay
  // on and ends the session when there is none.
  EXPECT_THROW(keys_only.ReadKey(), SessionEnded);
}

TEST(HeadlessSession, ClockAdvancesAMillisecondATick) {
  HeadlessBackend backend = Play(SessionBuilder().Clock(100.5).Mouse(0, 0, 0, 3).Mouse(0, 0, 0));
  EXPECT_DOUBLE_EQ(backend.TimeOfDay(), 100.5);
  backend.ReadMouse();
  backend.ReadKey();
  // One tick so far: the key read after the mouse read was free.
  EXPECT_DOUBLE_EQ(backend.TimeOfDay(), 100.501);
  backend.ReadKey();
  backend.ReadKey();
  backend.ReadMouse();
  // The two further key reads waited and used a tick each, and the second mouse line used the
  // fourth: 100.5 + 4 x 0.001.
  EXPECT_DOUBLE_EQ(backend.TimeOfDay(), 100.504);

  HeadlessBackend midnight = Play(SessionBuilder().Clock(86399.9995).Mouse(0, 0, 0));
  midnight.ReadMouse();
  // 86399.9995 plus one tick is 86400.0005, which wraps to 0.0005. Numbers near 86400 are stored
  // too coarsely for so small a remainder to come out exact, hence a tolerance.
  EXPECT_NEAR(midnight.TimeOfDay(), 0.0005, 1e-9) << "the time of day starts again at midnight";
}

TEST(HeadlessSession, QuitEndsEveryLaterCall) {
  HeadlessBackend backend = Play(SessionBuilder().Mouse(0, 0, 0).Keys("a").Quit().Keys("b").Mouse(0, 0, 0));
  backend.ReadMouse();
  // The mouse line is used up, so the script moves on through the keys to the quit line. The quit
  // wins and "a" is not handed out. Its exception is a different one from the end of the script.
  EXPECT_THROW(backend.ReadKey(), ExitRequested);
  EXPECT_THROW(backend.ReadMouse(), ExitRequested);
  EXPECT_THROW(backend.ReadKey(), ExitRequested);
}

// --- What the script writes -------------------------------------------------------------------------

class HeadlessFiles : public ::testing::Test {
 protected:
  HeadlessFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintor-headless-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    screen_.EnterGraphicsScreen();
    text_.EnterGraphicsScreen();
  }
  ~HeadlessFiles() override { std::filesystem::remove_all(dir_); }

  // The backend points at the fixture's own screen, text and pointer, so a test can draw or move
  // the pointer after this returns and the next step sees it.
  HeadlessBackend Start(const SessionBuilder& session) {
    HeadlessBackend backend(session.Script(), dir_);
    backend.Attach(Display{&screen_, &text_, &pointer_});
    return backend;
  }
  // A file that is missing gives no bytes, so the size checks in the tests also catch an output
  // that was not written.
  std::vector<std::uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
  Screen screen_;
  // Stands after screen_ because it is built on it, and members are initialised in the order of
  // their declaration.
  TextArea text_{screen_};
  PointerView pointer_{};
};

TEST_F(HeadlessFiles, DumpWritesTheScreenAsAWholeScreenBsvFile) {
  screen_.WritePixel(0, 0, 9);
  screen_.WritePixel(319, 199, 200);
  // The dump comes before the first mouse line, so this one call carries it out. The mouse line is
  // there to let the call return; without it the session would end with an exception.
  Start(SessionBuilder().Dump("SCREEN.BSV").Mouse(0, 0, 0)).ReadMouse();
  const std::vector<std::uint8_t> bytes = Bytes("SCREEN.BSV");
  // Seven bytes of file header, four of block header and 320 x 200 pixels of one byte each.
  ASSERT_EQ(bytes.size(), 7U + 64004U);
  const std::vector<std::uint8_t> start(bytes.begin(), bytes.begin() + 12);
  EXPECT_EQ(start, (std::vector<std::uint8_t>{
                       0xFD,        // BSV marker
                       0x40, 0x9C,  // segment
                       0x00, 0x00,  // offset
                       0x04, 0xFA,  // length 64,004
                       0x00, 0x0A,  // width word 2,560 (320 x 8)
                       0xC8, 0x00,  // height 200
                       9,           // pixel (0, 0)
                   }));
  EXPECT_EQ(bytes.back(), 200);
}

TEST_F(HeadlessFiles, PaletteWritesTheDisplayedPaletteAsRecords) {
  screen_.SetPaletteEntry(0, PackPalette(1, 2, 3));
  screen_.SetPaletteEntry(255, PackPalette(63, 62, 61));
  Start(SessionBuilder().Palette("NOW.PAL").Mouse(0, 0, 0)).ReadMouse();
  const std::vector<std::uint8_t> bytes = Bytes("NOW.PAL");
  // The 256 colours lie 128 bytes apart and take four bytes each. The last starts at 255 x 128 =
  // 32640, so the file ends at 32644.
  ASSERT_EQ(bytes.size(), 32644U);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
            (std::vector<std::uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
            (std::vector<std::uint8_t>{63, 62, 61, 0}));
}

TEST_F(HeadlessFiles, TextWritesTheGridAsTwentyFiveLines) {
  text_.SetTextArea(24, 25);
  text_.PrintItem(std::string_view("Save:BSV:Name? "), LineEnd::Continue);
  Start(SessionBuilder().Text("ROWS.TXT").Mouse(0, 0, 0)).ReadMouse();
  const std::vector<std::uint8_t> bytes = Bytes("ROWS.TXT");
  const std::string text(bytes.begin(), bytes.end());
  // Twenty-five rows of 40 characters, each with a line feed.
  ASSERT_EQ(text.size(), 25U * 41U);
  EXPECT_EQ(text.substr(0, 41), std::string(40, ' ') + "\n");
  EXPECT_EQ(text.substr(23 * 41, 41), "Save:BSV:Name?" + std::string(26, ' ') + "\n");
}

// The colour of the shot's pixel, read back with libpng.
std::array<int, 3> ShotPixel(const std::filesystem::path& file, int x, int y, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) throw std::runtime_error(image.message);
  // Set between the two read calls, so that libpng converts whatever the file holds to three bytes
  // a pixel. The buffer size below is worked out from this format.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
    throw std::runtime_error(image.message);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // Rows follow each other without padding. Pixel (100, 50) of a 320-wide picture starts at (50 x
  // 320 + 100) x 3 = 48300.
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST_F(HeadlessFiles, ShotShowsWhatTheLastTickDrewWithThePointer) {
  screen_.SetPaletteEntry(4, PackPalette(63, 0, 32));
  // A shot is taken by the mouse read that moves past it, so a.png shows what was drawn after the
  // first read and b.png what was drawn after the second, which is nothing.
  HeadlessBackend backend =
      Start(SessionBuilder().Mouse(0, 0, 0).Shot("a.png").Mouse(0, 0, 0).Shot("b.png").Mouse(0, 0, 0));
  backend.ReadMouse();
  // A preview flash: drawn and at once wiped by a paste within the tick, yet the display showed it.
  screen_.PlotPixel(100, 50, 4);
  // The first word is the width in bits, so 8 stands for one pixel.
  const std::array<std::uint8_t, 5> background{8, 0, 1, 0, 0};  // a 1x1 block of colour 0
  screen_.PasteBlock(100, 50, background, PutAction::Pset);
  PointerShape dot{};  // one white pixel at the hot spot, the picture everywhere else
  // Set bits in the screen mask keep the picture. Only the top left bit is cleared there and set
  // in the pointer mask, which makes that one pixel white.
  dot.screen_mask.fill(0xFFFF);
  dot.screen_mask[0] = 0x7FFF;
  dot.pointer_mask[0] = 0x8000;
  // The pointer stands at mouse column 20, row 10. Columns are halved on the screen, so the white
  // dot is looked for at pixel (10, 10).
  pointer_ = PointerView{true, 20, 10, 0, 0, dot};
  backend.ReadMouse();
  backend.ReadMouse();
  int width = 0;
  int height = 0;
  // Palette levels run to 63 and the shot's to 255, so 63, 0 and 32 become 255, 0 and 130; 32 x
  // 255 / 63 is about 129.5.
  EXPECT_EQ(ShotPixel(dir_ / "a.png", 100, 50, width, height), (std::array<int, 3>{255, 0, 130}));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(ShotPixel(dir_ / "a.png", 10, 10, width, height), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(ShotPixel(dir_ / "b.png", 100, 50, width, height), (std::array<int, 3>{0, 0, 0}))
      << "a tick later the flash is gone";
}

// An output step that cannot be carried out ends the session as a quit line does, so that the exit
// sequence runs; the failure is thrown once that has left the graphics screen, and the script goes no
// further.
TEST_F(HeadlessFiles, AnOutputStepThatCannotBeCarriedOutEndsTheSessionAndTellsWhy) {
  ASSERT_EQ(::mkfifo((dir_ / "PIPE").c_str(), 0644), 0);
  // A reader holds the FIFO open, so that a program that wrote to it would not wait.
  const int reader = ::open((dir_ / "PIPE").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    const char* what;
    SessionBuilder session;
    const char* message;
  };
  // The messages are only the tail of what is reported, as the part before them holds the scratch
  // directory's name. The first row has a second dump after the failing one, to show that it is
  // not reached.
  const Case cases[] = {
      {"a dump to a FIFO", SessionBuilder().Mouse(0, 0, 0).Dump("PIPE").Dump("AFTER.BSV").Mouse(0, 0, 0),
       "PIPE is a FIFO"},
      {"text into a missing directory", SessionBuilder().Mouse(0, 0, 0).Text("gone/ROWS.TXT").Mouse(0, 0, 0),
       "gone/ROWS.TXT cannot be written: No such file or directory"},
      {"a shot over a directory", SessionBuilder().Mouse(0, 0, 0).Shot(".").Mouse(0, 0, 0),
       "cannot be written: Is a directory"},
  };
  for (const Case& c : cases) {
    // The round before left the graphics screen, and the failure has to happen inside it: outside
    // it is thrown at once, as the next test shows.
    screen_.EnterGraphicsScreen();
    HeadlessBackend backend = Start(c.session);
    backend.ReadMouse();
    // The first read uses the only tick of the first mouse line, so this one reaches the output
    // step. The caller sees an ordinary exit request, and the reason is kept in OutputFailure.
    EXPECT_THROW(backend.ReadMouse(), ExitRequested) << c.what;
    EXPECT_THROW(backend.ReadKey(), ExitRequested) << c.what;
    EXPECT_NE(backend.OutputFailure().find(c.message), std::string::npos) << backend.OutputFailure();
    screen_.LeaveGraphicsScreen();
  }
  std::array<char, 16> got{};
  // With no writer the read gives 0, and with one that has written nothing it gives -1. Anything
  // above 0 would be bytes that reached the FIFO.
  EXPECT_LE(::read(reader, got.data(), got.size()), 0) << "nothing written to the FIFO";
  ::close(reader);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "AFTER.BSV")) << "the steps after it are not carried out";
}

// At the welcome, on the text screen, nothing has been written yet: the failure ends the session at once.
TEST_F(HeadlessFiles, AnOutputStepThatFailsBeforeTheGraphicsScreenIsToldAtOnce) {
  // The fixture starts on the graphics screen, so the welcome's state has to be made here.
  screen_.LeaveGraphicsScreen();
  HeadlessBackend backend = Start(SessionBuilder().Dump("gone/SCREEN.BSV").Mouse(0, 0, 0));
  EXPECT_THROW(backend.ReadKey(), std::runtime_error);
}

TEST_F(HeadlessFiles, WritingNeedsAnAttachedDisplay) {
  // Built directly because Start would attach the display. An output step without one is a mistake
  // in the calling program, so it raises a logic_error and not an output failure.
  HeadlessBackend backend(SessionBuilder().Dump("X.BSV").Mouse(0, 0, 0).Script(), dir_);
  EXPECT_THROW(backend.ReadMouse(), std::logic_error);
}

}  // namespace
}  // namespace tintor
