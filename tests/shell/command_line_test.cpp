// The program's command line, and a start with no display: answered or refused at once, in a directory
// that is left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tintor::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // 124 when the program had not ended after a minute
  std::string out;
  std::string err;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() /
            ("tintor-command-line-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(folder());
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path folder() const { return base_ / "folder"; }

  // The program run in an empty folder with `arguments` (and `environment` before it), its output kept
  // beside the folder.
  Outcome Run(const std::string& environment, const std::string& arguments) const {
    const std::string command = "cd '" + folder().string() + "' && env -u TINTOR_SESSION " + environment +
                                " timeout 60 '" + TINTOR_BINARY + "' " + arguments + " </dev/null >'" +
                                (base_ / "out").string() + "' 2>'" + (base_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out"), Read("err")};
  }

  std::string Read(const char* name) const {
    std::ifstream in(base_ / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  bool FolderEmpty() const { return fs::is_empty(folder()); }

  fs::path base_;
};

TEST_F(CommandLine, HelpAndVersionAnswerWithoutStartingTheEditor) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome outcome = Run("", help);
    EXPECT_EQ(outcome.status, 0) << help;
    EXPECT_EQ(outcome.out.rfind("Usage: tintor [--help | --version]\n", 0), 0U)
        << help << ": " << outcome.out;
    EXPECT_NE(outcome.out.find("TINTOR.DOC"), std::string::npos) << help;
    EXPECT_EQ(outcome.err, "") << help;
  }
  const Outcome version = Run("", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tintor ", 0), 0U) << version.out;
  EXPECT_TRUE(version.out.size() > 8 && std::isdigit(static_cast<unsigned char>(version.out[7])) &&
              version.out.back() == '\n')
      << version.out;
  EXPECT_TRUE(FolderEmpty());
}

TEST_F(CommandLine, AnyOtherArgumentIsRefusedWithTheUsage) {
  const struct {
    const char* arguments;
    const char* refused;
  } cases[] = {{"picture.bsv", "picture.bsv"}, {"--verbose", "--verbose"}, {"--help --version", "--version"}};
  for (const auto& c : cases) {
    const Outcome outcome = Run("", c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.err.find(std::string("no use for the argument '") + c.refused + "'"), std::string::npos)
        << c.arguments << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("Usage: tintor"), std::string::npos) << c.arguments;
    EXPECT_EQ(outcome.out, "") << c.arguments;
  }
  EXPECT_TRUE(FolderEmpty());
}

// Where no display answers, SDL would show the window on its offscreen driver, where nobody sees it or
// types into it: the program says what to do and ends, having written nothing. Its message is the first
// line on the terminal, with no library's complaint before it (the Wayland library's about a missing
// XDG_RUNTIME_DIR, say).
TEST_F(CommandLine, NoDisplayIsToldAndEndsTheProgram) {
  for (const char* environment : {
           "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR",
           "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR DISPLAY=:6097",
           "-u DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-97",
       }) {
    const Outcome outcome = Run(environment, "");
    EXPECT_EQ(outcome.status, 1) << environment << ": " << outcome.err;
    EXPECT_EQ(outcome.err.rfind("tintor: no display to open a window on", 0), 0U)
        << environment << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("TINTOR_SESSION"), std::string::npos) << environment << ": " << outcome.err;
    EXPECT_TRUE(FolderEmpty()) << environment;
  }
}

}  // namespace
}  // namespace tintor::testing
