// A directory of its own for a benchmark's files, under the system's temporary directory, removed with
// everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tintor {

struct BenchDirectory {
  std::filesystem::path path;
  BenchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintor-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~BenchDirectory() { std::filesystem::remove_all(path); }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
};

}  // namespace tintor
