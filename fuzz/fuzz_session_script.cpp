// Any text as a session script: the parser reads it or refuses it with a short message naming the line,
// and a script it reads, written back in the text form, reads back as the same steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "display/headless/session_script.h"
#include "fuzz/fuzz_max_length.h"

namespace {

using tintor::ScriptStep;
using tintor::SessionScript;

// A message quotes at most a screenful of a script word, so it stays short whatever the line.
constexpr std::size_t kLongestMessage = 200;

void Replay(const ScriptStep& step, tintor::SessionBuilder& builder) {
  switch (step.kind) {
    case ScriptStep::Kind::Mouse:
      builder.Mouse(step.x, step.y, step.buttons, step.ticks);
      break;
    case ScriptStep::Kind::Keys:
      builder.Keys(step.text);
      break;
    case ScriptStep::Kind::Dump:
      builder.Dump(step.text);
      break;
    case ScriptStep::Kind::Palette:
      builder.Palette(step.text);
      break;
    case ScriptStep::Kind::Text:
      builder.Text(step.text);
      break;
    case ScriptStep::Kind::Shot:
      builder.Shot(step.text);
      break;
    case ScriptStep::Kind::Screenshot:
      builder.Screenshot();
      break;
    case ScriptStep::Kind::Quit:
      builder.Quit();
      break;
  }
}

bool SameStep(const ScriptStep& a, const ScriptStep& b) {
  return a.kind == b.kind && a.x == b.x && a.y == b.y && a.buttons == b.buttons && a.ticks == b.ticks &&
         a.text == b.text;
}

}  // namespace

// A script is read line by line, so a few hundred bytes reach every path of the parser (a line past the
// quoting limit included); longer inputs only repeat lines, and let the run slow down tenfold as its corpus
// grows. Inputs are kept to 512 bytes unless the command line says otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static char kMaxLength[] = "-max_len=512";
  return DefaultMaxLength(argc, argv, kMaxLength);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::variant<SessionScript, std::string> read = tintor::ReadSessionScript(text);
  if (const std::string* refused = std::get_if<std::string>(&read)) {
    if (refused->size() > kLongestMessage || refused->find("line ") == std::string::npos) std::abort();
    return 0;
  }
  const SessionScript& script = std::get<SessionScript>(read);
  tintor::SessionBuilder builder;
  builder.Clock(script.clock_seconds);
  for (const ScriptStep& step : script.steps) Replay(step, builder);
  const std::variant<SessionScript, std::string> read_again = tintor::ReadSessionScript(builder.ToText());
  if (!std::holds_alternative<SessionScript>(read_again)) std::abort();
  const SessionScript& again = std::get<SessionScript>(read_again);
  if (again.clock_seconds != script.clock_seconds || again.steps.size() != script.steps.size()) std::abort();
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    if (!SameStep(again.steps[i], script.steps[i])) std::abort();
  }
  return 0;
}
