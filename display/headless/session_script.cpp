/*
 * Turns the text of a session script into a list of steps, and builds the same kind of list from
 * C++ calls. Reading goes line by line: each line is trimmed, split into its command and the rest,
 * and parsed with a fresh reader that keeps its first error, so the first bad line ends the
 * reading with its number in the message. The builder appends steps directly, and its ToText
 * writes them in the format the parser reads, leaving out values the parser fills in by default.
 * Steps own their strings, so the script's text need not outlive the parsing.
 */
#include "display/headless/session_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>

#include "display/headless/session_files.h"
#include "format/text_lines.h"

namespace tintor {

namespace {

// The pointer's range in the mouse driver's units: x counts twice the pixel column, y the row.
constexpr int kDriverMaxX = 639;
constexpr int kDriverMaxY = 199;
// Left 1, right 2 and middle 4 added up, so 0 to 7 covers each combination.
constexpr int kAllButtons = 7;
constexpr double kSecondsPerDay = 86400.0;

// A word of the script as an error message quotes it: at most a screenful of it, so that a line of a
// million characters does not become a message of a million.
constexpr std::size_t kQuotedCharacters = 80;

std::string Quoted(std::string_view word) {
  if (word.size() <= kQuotedCharacters) return std::string(word);
  return std::string(word.substr(0, kQuotedCharacters)) + "...";
}

// Dropping '\r' as well lets a script with CRLF line ends read like one with plain newlines. Text
// of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The command word and the rest of the line after the blanks that follow it.
std::pair<std::string_view, std::string_view> SplitCommand(std::string_view line) {
  // A line of one word, such as "quit", has no blank in it and gives empty arguments.
  const auto end = line.find_first_of(" \t");
  if (end == std::string_view::npos) return {line, {}};
  return {line.substr(0, end), Trim(line.substr(end))};
}

// The words of a mouse line: at most five are kept, which is one more than any line may have.
struct Words {
  std::array<std::string_view, 5> word{};
  std::size_t count = 0;
};

Words SplitWords(std::string_view text) {
  Words words;
  // Leading blanks go before each test, so blanks after the last word do not count as another
  // word. Longer lines stop at five words, enough for ParseMouse to refuse them.
  while (!(text = Trim(text)).empty() && words.count < words.word.size()) {
    const auto end = std::min(text.find_first_of(" \t"), text.size());
    words.word[words.count++] = text.substr(0, end);
    text.remove_prefix(end);
  }
  return words;
}

// Reads the parts of one line. A part it cannot read notes the line's error (the first one counts) and
// gives a value the step can still be built from; the caller looks at the error once the step is built.
// Nothing is thrown on the way, so a script of many faults costs no more to read than a good one.
class LineReader {
 public:
  // An empty message means no error, so a text given to Fail must not be empty.
  bool Failed() const { return !error_.empty(); }
  std::string TakeError() { return std::move(error_); }

  void Fail(std::string what) {
    if (error_.empty()) error_ = std::move(what);
  }

  // The whole word must be the number: "12a" stops short of the end, and a value too large for int
  // is reported as not a whole number too. A leading '+' is refused, since from_chars does not
  // take one. On failure `low` is returned, which is in range.
  int Int(std::string_view word, std::string_view name, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
      Fail(std::string(name) + " is not a whole number: " + Quoted(word));
      return low;
    }
    if (value < low || value > high) {
      Fail(std::string(name) + " must be " + std::to_string(low) + " to " + std::to_string(high));
      return low;
    }
    return value;
  }

  // Resolves the escapes into raw bytes; other characters, blanks between words included, pass
  // through unchanged. An escape is at least two characters and yields one byte, so the reserved
  // size is never exceeded.
  std::string Keys(std::string_view text) {
    std::string keys;
    keys.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\') {
        keys += text[i];
        continue;
      }
      if (++i == text.size()) {
        Fail("a backslash ends the keys (write \\\\ for one)");
        break;
      }
      const std::optional<char> key = Escaped(text, i);
      if (!key) break;
      keys += *key;
    }
    return keys;
  }

  double Clock(std::string_view arguments) {
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(arguments.data(), arguments.data() + arguments.size(), seconds);
    if (arguments.empty() || error != std::errc{} || end != arguments.data() + arguments.size()) {
      Fail("clock needs a number of seconds");
      return 0.0;
    }
    // Written as a negated range so that NaN, which from_chars accepts and which fails both
    // comparisons, is refused along with infinity. 86399.5 passes, 86400 does not.
    if (!(seconds >= 0.0 && seconds < kSecondsPerDay)) {
      Fail("clock must be 0 to below 86400");
      return 0.0;
    }
    return seconds;
  }

 private:
  // The key an escape stands for; `i` is at the letter after the backslash and is left at its last
  // character.
  std::optional<char> Escaped(std::string_view text, std::size_t& i) {
    switch (text[i]) {
      case 'e':
        return '\x1b';
      case 'r':
        return '\r';
      case 'b':
        return '\b';
      case 's':
        return ' ';
      case '\\':
        return '\\';
      case 'x': {
        // A digit past the end of the text counts as missing, so "\x4" at the end of a line is an
        // error rather than a read beyond it. For "\x1B" the digits are 1 and 11, giving 1 * 16 +
        // 11 = 27, the Esc byte.
        const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          Fail("\\x needs two hexadecimal digits");
          return std::nullopt;
        }
        // Stops on the second digit, because the loop in Keys steps past it.
        i += 2;
        return static_cast<char>(high * 16 + low);
      }
      default:
        Fail(std::string("unknown escape \\") + text[i]);
        return std::nullopt;
    }
  }

  std::string error_;
};

ScriptStep ParseMouse(LineReader& reader, std::string_view arguments) {
  const Words words = SplitWords(arguments);
  ScriptStep step;
  step.kind = ScriptStep::Kind::Mouse;
  if (words.count < 3 || words.count > 4) {
    reader.Fail("mouse needs X Y BUTTONS [TICKS]");
    return step;
  }
  step.x = reader.Int(words.word[0], "X", 0, kDriverMaxX);
  step.y = reader.Int(words.word[1], "Y", 0, kDriverMaxY);
  step.buttons = reader.Int(words.word[2], "BUTTONS", 0, kAllButtons);
  // Without a fourth word the step keeps its default of one tick. Zero ticks are refused, so a
  // parsed mouse line holds for at least one.
  if (words.count == 4) step.ticks = reader.Int(words.word[3], "TICKS", 1, 1'000'000'000);
  return step;
}

ScriptStep FileCommand(ScriptStep::Kind kind, std::string_view file) {
  ScriptStep step;
  step.kind = kind;
  // The name is the whole rest of the line, so blanks inside it belong to it: "dump my file" names
  // "my file".
  step.text = std::string(file);
  return step;
}

ScriptStep FileStep(LineReader& reader, ScriptStep::Kind kind, std::string_view command,
                    std::string_view file) {
  if (file.empty()) reader.Fail(std::string(command) + " needs a file name");
  return FileCommand(kind, file);
}

// Gives back a step even when the line is bad; its content then means nothing, and the caller must
// ask the reader before using it.
ScriptStep ParseStep(LineReader& reader, std::string_view command, std::string_view arguments) {
  using Kind = ScriptStep::Kind;
  if (command == "mouse") return ParseMouse(reader, arguments);
  if (command == "keys") {
    if (arguments.empty()) reader.Fail("keys needs the text to type");
    ScriptStep step;
    step.kind = Kind::Keys;
    step.text = reader.Keys(arguments);
    return step;
  }
  if (command == "dump") return FileStep(reader, Kind::Dump, command, arguments);
  if (command == "palette") return FileStep(reader, Kind::Palette, command, arguments);
  if (command == "text") return FileStep(reader, Kind::Text, command, arguments);
  if (command == "shot") return FileStep(reader, Kind::Shot, command, arguments);
  ScriptStep step;
  if (command == "quit" || command == "screenshot") {
    if (!arguments.empty()) reader.Fail(std::string(command) + " takes nothing after it");
    step.kind = command == "quit" ? Kind::Quit : Kind::Screenshot;
  } else if (command == "clock") {
    // A clock on the first command line is taken by ReadSessionScript before it gets here, so one
    // that arrives is out of place.
    reader.Fail("clock may only be the first line");
  } else {
    reader.Fail("unknown command " + Quoted(command));
  }
  return step;
}

// The reverse of LineReader::Keys. Blanks become \s so that trimming cannot drop them at the ends,
// and control bytes become \xHH, which keeps a typed newline from splitting the line. Byte 27 is
// written \x1B: 27 >> 4 is 1, 27 & 0xF is 11, 'B'.
std::string EscapeKeys(std::string_view keys) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(keys.size() * 2);
  for (const char c : keys) {
    // Unsigned, since a plain char may be negative from 128 up and would then index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      text += "\\\\";
    } else if (c == ' ') {
      text += "\\s";
    } else if (byte > 32 && byte < 127) {
      text += c;
    } else {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    }
  }
  return text;
}

// Without a precision, to_chars writes the shortest text that from_chars reads back as the same
// double. That fits in 32 characters, and no terminator is added, hence the length from
// result.ptr.
std::string FormatSeconds(double seconds) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  return std::string(buffer, result.ptr);
}

const char* CommandName(ScriptStep::Kind kind) {
  switch (kind) {
    case ScriptStep::Kind::Mouse:
      return "mouse";
    case ScriptStep::Kind::Keys:
      return "keys";
    case ScriptStep::Kind::Dump:
      return "dump";
    case ScriptStep::Kind::Palette:
      return "palette";
    case ScriptStep::Kind::Text:
      return "text";
    case ScriptStep::Kind::Shot:
      return "shot";
    case ScriptStep::Kind::Screenshot:
      return "screenshot";
    case ScriptStep::Kind::Quit:
      return "quit";
  }
  return "";
}

}  // namespace

std::variant<SessionScript, std::string> ReadSessionScript(std::string_view text) {
  SessionScript script;
  bool first_command = true;
  int line_number = 0;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline has `end` at the text's size; the min keeps remove_prefix from
    // going past it.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++line_number;
    // Skipped lines still count in line_number but leave first_command set, so comments and blank
    // lines may stand before the clock line.
    if (line.empty() || line.front() == '#') continue;
    const auto [command, arguments] = SplitCommand(line);
    LineReader reader;
    if (first_command && command == "clock") {
      script.clock_seconds = reader.Clock(arguments);
    } else {
      script.steps.push_back(ParseStep(reader, command, arguments));
    }
    // Checked after the step was added: a step built from fallback values is dropped together with
    // the whole script.
    if (reader.Failed())
      return "session script line " + std::to_string(line_number) + ": " + reader.TakeError();
    first_command = false;
  }
  return script;
}

SessionScript ParseSessionScript(std::string_view text) {
  std::variant<SessionScript, std::string> read = ReadSessionScript(text);
  if (std::string* error = std::get_if<std::string>(&read)) throw std::invalid_argument(*error);
  // std::get gives a reference, so without the move the steps would be copied.
  return std::move(std::get<SessionScript>(read));
}

SessionScript LoadSessionScript(const std::filesystem::path& path) {
  return ParseSessionScript(ReadSessionScriptFile(path, kSessionScriptLimitBytes));
}

SessionBuilder& SessionBuilder::Clock(double seconds) {
  script_.clock_seconds = seconds;
  return *this;
}

SessionBuilder& SessionBuilder::Mouse(int driver_x, int y, int buttons, int ticks) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Mouse;
  step.x = driver_x;
  step.y = y;
  step.buttons = buttons;
  step.ticks = ticks;
  script_.steps.push_back(step);
  return *this;
}

// Two steps of one tick each: the buttons down, then up at the same place.
SessionBuilder& SessionBuilder::Click(int x, int y, int buttons) {
  Press(x, y, buttons);
  return Move(x, y);
}

SessionBuilder& SessionBuilder::Drag(int x1, int y1, int x2, int y2, int buttons, int steps) {
  Press(x1, y1, buttons);
  // Multiplying before dividing keeps the rounding from adding up, and the last step lands exactly
  // on the end point. From x 0 to 10 in 4 steps the places are 2, 5, 7 and 10.
  for (int i = 1; i <= steps; ++i) Press(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, buttons);
  return Move(x2, y2);
}

SessionBuilder& SessionBuilder::Keys(std::string_view raw_keys) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Keys;
  step.text = std::string(raw_keys);
  script_.steps.push_back(step);
  return *this;
}

SessionBuilder& SessionBuilder::Dump(std::string_view file) {
  script_.steps.push_back(FileCommand(ScriptStep::Kind::Dump, file));
  return *this;
}

SessionBuilder& SessionBuilder::Palette(std::string_view file) {
  script_.steps.push_back(FileCommand(ScriptStep::Kind::Palette, file));
  return *this;
}

SessionBuilder& SessionBuilder::Text(std::string_view file) {
  script_.steps.push_back(FileCommand(ScriptStep::Kind::Text, file));
  return *this;
}

SessionBuilder& SessionBuilder::Shot(std::string_view file) {
  script_.steps.push_back(FileCommand(ScriptStep::Kind::Shot, file));
  return *this;
}

SessionBuilder& SessionBuilder::Screenshot() {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Screenshot;
  script_.steps.push_back(step);
  return *this;
}

SessionBuilder& SessionBuilder::Quit() {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Quit;
  script_.steps.push_back(step);
  return *this;
}

std::string SessionBuilder::ToText() const {
  // About a line's length a step, so that a long script is not copied again and again as it grows.
  constexpr std::size_t kBytesPerStep = 24;
  std::string text;
  text.reserve(script_.steps.size() * kBytesPerStep);
  const auto field = [&text](const std::string& value) {
    text += ' ';
    text += value;
  };
  // Zero is the value a script without a clock line gets, so it is not written.
  if (script_.clock_seconds != 0.0) {
    text += "clock";
    field(FormatSeconds(script_.clock_seconds));
    text += '\n';
  }
  for (const ScriptStep& step : script_.steps) {
    text += CommandName(step.kind);
    switch (step.kind) {
      case ScriptStep::Kind::Mouse:
        field(std::to_string(step.x));
        field(std::to_string(step.y));
        field(std::to_string(step.buttons));
        // One tick is what the parser assumes when TICKS is absent.
        if (step.ticks != 1) field(std::to_string(step.ticks));
        break;
      case ScriptStep::Kind::Keys:
        field(EscapeKeys(step.text));
        break;
      case ScriptStep::Kind::Quit:
      case ScriptStep::Kind::Screenshot:
        break;
      // The remaining kinds carry a file name, written unescaped because the parser takes the rest
      // of the line as it stands.
      default:
        field(step.text);
        break;
    }
    text += '\n';
  }
  return text;
}

}  // namespace tintor
