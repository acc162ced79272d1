// One editor a folder: the lock on the folder itself, which makes no file and dies with its holder.
#include "dosfs/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tintor {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder() {
  const fs::path folder =
      fs::temp_directory_path() /
      ("tintor-lock-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Held until let go, by one holder at a time (two holders in one process are two editors too), and then
// free for the next; a folder renamed meanwhile is still the one locked; no file appears in it.
TEST(FolderLock, OneHolderAtATimeAndNoFileMade) {
  const fs::path folder = FreshFolder();
  std::optional<FolderLock> first;
  first.emplace(folder);
  EXPECT_EQ(first->held(), FolderLock::Held::Here);
  EXPECT_EQ(FolderLock(folder).held(), FolderLock::Held::ByAnother);
  const fs::path renamed = folder.string() + "-renamed";
  fs::remove_all(renamed);
  fs::rename(folder, renamed);
  EXPECT_EQ(FolderLock(renamed).held(), FolderLock::Held::ByAnother) << "renamed while held";
  EXPECT_TRUE(fs::is_empty(renamed));
  first.reset();
  EXPECT_EQ(FolderLock(renamed).held(), FolderLock::Held::Here);
  fs::remove_all(renamed);
}

// A folder that cannot be opened holds no lock; what stops the editor there is told by its start.
TEST(FolderLock, AMissingFolderHoldsNothing) {
  EXPECT_EQ(FolderLock(FreshFolder() / "missing").held(), FolderLock::Held::NotPossible);
}

}  // namespace
}  // namespace tintor
