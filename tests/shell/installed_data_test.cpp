// An installed tintor brings DEFAULT.PAL, TOOLS.ICO and TINTOR.DOC into the folder it runs in, never over a
// user's own.
#include "shell/installed_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace tintor {
namespace {

namespace fs = std::filesystem;

// Builds a small installed tree and an empty project folder under a fresh temporary directory for
// each test, so that no test sees files another one left. The installed files hold distinct texts,
// which lets a test tell a copied file from a user's own.
class InstalledData : public ::testing::Test {
 protected:
  InstalledData() {
    std::string pattern = (fs::temp_directory_path() / "tintor-installed-XXXXXX").string();
    // mkdtemp replaces the X's in the string it is given and creates that directory, so it needs a
    // writable buffer, and root_ can be set only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    root_ = pattern;
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/tintor");
    fs::create_directories(root_ / "project");
    Write(root_ / "usr/bin/tintor", "");
    Write(Data() / "DEFAULT.PAL", "installed palette");
    Write(Data() / "TOOLS.ICO", "installed panels");
    Write(Data() / "TINTOR.DOC", "installed manual");
  }
  ~InstalledData() override { fs::remove_all(root_); }

  static void Write(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next call reads it. A file already there is truncated.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    // A file that cannot be opened reads as "", just like an empty one; tests that must tell the
    // two apart also check the listing.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path Data() const { return root_ / "usr/share/tintor"; }
  fs::path Project() const { return root_ / "project"; }
  std::vector<std::string> ProjectListing() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Project()))
      names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted. The order is by byte, capitals
    // first: "TOOLS.ICO", "Tintor.doc", "default.pal".
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(InstalledData, IsFoundBesideTheExecutablesFolderOnlyWhenItHoldsTheStartupFiles) {
  // The relative path starts at the executable's folder: usr/bin and ../share/tintor give
  // usr/share/tintor. Paths compare by their text, so a result still holding the ".." would not
  // match.
  EXPECT_EQ(InstalledDataDirectory(root_ / "usr/bin/tintor", "../share/tintor"), Data());
  EXPECT_EQ(InstalledDataDirectory(root_ / "build/shell/tintor16", "../share/tintor"), std::nullopt)
      << "a build tree has no data directory";
  // The folder itself still exists; one missing startup file is enough for it not to count.
  fs::remove(Data() / "TOOLS.ICO");
  EXPECT_EQ(InstalledDataDirectory(root_ / "usr/bin/tintor", "../share/tintor"), std::nullopt);
}

TEST_F(InstalledData, CopiesTheStartupFilesAndTheManualAFolderLacks) {
  EXPECT_TRUE(CopyMissingStartupFiles(Data(), Project()).empty());
  EXPECT_EQ(ProjectListing(), (std::vector<std::string>{"DEFAULT.PAL", "TINTOR.DOC", "TOOLS.ICO"}));
  EXPECT_EQ(Read(Project() / "DEFAULT.PAL"), "installed palette");
  EXPECT_EQ(Read(Project() / "TOOLS.ICO"), "installed panels");
  EXPECT_EQ(Read(Project() / "TINTOR.DOC"), "installed manual");
}

TEST_F(InstalledData, NeverWritesOverTheUsersOwnWhateverItsCase) {
  Write(Project() / "default.pal", "my palette");
  Write(Project() / "TOOLS.ICO", "my panels");
  Write(Project() / "Tintor.doc", "");
  EXPECT_TRUE(CopyMissingStartupFiles(Data(), Project()).empty());
  // Three names, not five: a file whose name differs only in case counts as present, so no second
  // copy appears beside it.
  EXPECT_EQ(ProjectListing(), (std::vector<std::string>{"TOOLS.ICO", "Tintor.doc", "default.pal"}));
  EXPECT_EQ(Read(Project() / "default.pal"), "my palette");
  EXPECT_EQ(Read(Project() / "TOOLS.ICO"), "my panels");
  EXPECT_EQ(Read(Project() / "Tintor.doc"), "") << "an empty manual is the user's too";
}

// An empty DEFAULT.PAL, as an older TINTOR left one where there was none, holds no colours and would make
// every colour black: it is replaced, under the name it has.
TEST_F(InstalledData, AnEmptyStartupFileCountsAsMissing) {
  Write(Project() / "default.pal", "");
  Write(Project() / "TOOLS.ICO", "");
  EXPECT_TRUE(CopyMissingStartupFiles(Data(), Project()).empty());
  // The palette keeps its lower-case name, and no DEFAULT.PAL is added beside it; TINTOR.DOC was
  // absent and is copied as usual.
  EXPECT_EQ(ProjectListing(), (std::vector<std::string>{"TINTOR.DOC", "TOOLS.ICO", "default.pal"}));
  EXPECT_EQ(Read(Project() / "default.pal"), "installed palette");
  EXPECT_EQ(Read(Project() / "TOOLS.ICO"), "installed panels");
}

// A name that stands for no file is the user's to mend: it is left as it is, and told.
TEST_F(InstalledData, ANameThatIsNoFileIsLeftAndTold) {
  // The link's target does not exist, so a plain existence test, which follows links, would call
  // the name free, and writing to it would create gone.pal.
  fs::create_symlink("gone.pal", Project() / "default.pal");
  fs::create_directory(Project() / "TOOLS.ICO");
  const std::vector<std::string> told = CopyMissingStartupFiles(Data(), Project());
  ASSERT_EQ(told.size(), 2U);
  EXPECT_EQ(told[0],
            "default.pal in " + Project().string() +
                " is a link to gone.pal, which is not a file: it is left as it is, and nothing was copied");
  EXPECT_EQ(told[1], "TOOLS.ICO in " + Project().string() +
                         " is not a file: it is left as it is, and nothing was copied");
  EXPECT_TRUE(fs::is_symlink(Project() / "default.pal"));
  EXPECT_FALSE(fs::exists(Project() / "gone.pal")) << "nothing written through the link";
  // The two refused names do not stop the manual from being copied.
  EXPECT_EQ(Read(Project() / "TINTOR.DOC"), "installed manual");
}

TEST_F(InstalledData, TellsWhatCouldNotBeCopied) {
  const std::vector<std::string> failures = CopyMissingStartupFiles(Data(), root_ / "gone");
  // The target folder was never created, and each of the three files is reported on its own, the
  // palette first; the first failure does not end the copying.
  ASSERT_EQ(failures.size(), 3U);
  EXPECT_EQ(failures[0], "DEFAULT.PAL could not be copied into " + (root_ / "gone").string() + " (error 76)");
}

}  // namespace
}  // namespace tintor
