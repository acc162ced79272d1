#pragma once

#include <string>
#include <utility>

#include "dosfs/basic_error.h"
#include "format/colour_list.h"

namespace tintor {

// A file that cannot be read or written as asked, and why.
struct FileProblem {
  std::string file;
  std::string reason;
};

// What a numbered error of the file layer means for the file at hand.
std::string ReasonOf(const BasicError& error);

// Runs one step on a file, telling the file's failures (the file layer's errors, bytes that are no file of
// their format) as a FileProblem of that file.
template <typename Step>
auto OnFile(const std::string& file, Step&& step) -> decltype(step()) {
  try {
    return std::forward<Step>(step)();
  } catch (const FormatError& error) {
    throw FileProblem{file, error.reason};
  } catch (const BasicError& error) {
    throw FileProblem{file, ReasonOf(error)};
  }
}

}  // namespace tintor
