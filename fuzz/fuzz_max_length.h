// libFuzzer takes its longest input from the seed corpus when the command line names none; a target that
// needs another length gives it here, from its LLVMFuzzerInitialize. A -max_len on the command line
// (scripts/fuzz.sh, scripts/fuzz_long.sh or by hand) still decides.
#pragma once

#include <string_view>
#include <vector>

// `max_len` is the whole argument ("-max_len=512"); it must live as long as the program.
inline int DefaultMaxLength(int* argc, char*** argv, char* max_len) {
  static std::vector<char*> arguments;
  arguments.assign(*argv, *argv + *argc);
  for (char* argument : arguments) {
    if (std::string_view(argument).starts_with("-max_len=")) return 0;
  }
  arguments.push_back(max_len);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size() - 1);
  *argv = arguments.data();
  return 0;
}
