// Runs the real tintor-convert in a directory of its own, as a user at a shell prompt would, and gives its
// exit status and what it printed.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tintor::testing {

struct ConverterResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

class ConverterRun {
 public:
  ConverterRun() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tintor-convert-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern holds the real path from here on.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
  }
  ~ConverterRun() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would share the directory, and whichever object was destroyed first would delete it
  // under the other.
  ConverterRun(const ConverterRun&) = delete;
  ConverterRun& operator=(const ConverterRun&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  std::vector<std::uint8_t> Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    // A missing file throws, so a test can tell it from an empty one, which gives an empty vector.
    if (!in) throw std::runtime_error(name + " was not written");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The converter with these arguments, run in the directory.
  ConverterResult Run(const std::vector<std::string>& arguments,
                      const std::string& binary = TINTOR_CONVERT_BINARY) {
    // The cd happens in the shell that std::system starts, so the test process keeps its own
    // working directory. A relative binary path would be looked up from dir_.
    std::string command = "cd " + Quoted(dir_.string()) + " && " + Quoted(binary);
    for (const std::string& argument : arguments) command.append(" ").append(Quoted(argument));
    command.append(" >").append(Quoted((dir_ / ".out").string()));
    command.append(" 2>").append(Quoted((dir_ / ".err").string()));
    const int wait_status = std::system(command.c_str());
    ConverterResult result;
    // A shell that a signal ended, or that could not be started, has no exit status to give, and
    // -1 stands for both.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    result.out = Text(".out");
    result.err = Text(".err");
    // The captures are removed before returning, so a later Listing shows neither .out nor .err.
    std::filesystem::remove(dir_ / ".out");
    std::filesystem::remove(dir_ / ".err");
    return result;
  }

 private:
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Within single quotes the shell takes everything literally up to the next quote, so a quote
    // in the text closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // Unlike Read, gives an empty string for a missing file, as when the cd failed and no capture
  // was opened.
  std::string Text(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
};

}  // namespace tintor::testing
