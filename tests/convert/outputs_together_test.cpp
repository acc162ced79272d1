// tintor-convert with two outputs, a picture and its palette: they take their places together, or neither
// does, whatever stops the converter on the way: an output that cannot be written, a full disk, a kill.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/converter_run.h"

namespace tintor::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 4 x 2 block as the editor's Save writes it.
const Bytes kFourByTwoBsv = {
    0xFD,                    // marker
    0x40, 0x9C,              // segment
    0x00, 0x00,              // offset
    0x0C, 0x00,              // length: 12 data bytes
    0x20, 0x00,              // width word: 4 pixels x 8
    0x02, 0x00,              // height word: 2 rows
    0x00, 0x01, 0x0F, 0xFF,  // top row
    0x80, 0x07, 0x07, 0x00,  // bottom row
};

// What the outputs held before: a picture and a palette of another kind than the new ones.
const Bytes kOldBsv = {0xFD, 0x40, 0x9C, 0x00, 0x00, 0x02, 0x00, 0x08, 0x00};
const Bytes kOldPal(8000, 0x11);

const std::vector<std::string> kTwoOutputs = {"in.png", "OUT.BSV", "--palette", "OUT.PAL"};

// A directory holding in.png (the 4 x 2 block, through the converter itself) and the old outputs.
void PutOldOutputs(ConverterRun& run) {
  run.Write("PIC.BSV", kFourByTwoBsv);
  if (run.Run({"PIC.BSV", "in.png"}).status != 0) throw std::runtime_error("no in.png");
  std::filesystem::remove(run.dir() / "PIC.BSV");
  run.Write("OUT.BSV", kOldBsv);
  run.Write("OUT.PAL", kOldPal);
}

std::string OutputsState(const ConverterRun& run) {
  const auto state = [&](const std::string& name, const Bytes& old) {
    if (!run.Exists(name)) return name + " gone";
    return name + (run.Read(name) == old ? " old" : " new");
  };
  return state("OUT.BSV", kOldBsv) + ", " + state("OUT.PAL", kOldPal);
}

std::string ListingText(const ConverterRun& run) {
  std::string text;
  for (const std::string& name : run.Listing()) text += (text.empty() ? "" : " ") + name;
  return text;
}

TEST(OutputsTogether, BothAreWrittenWhenNothingFails) {
  ConverterRun run;
  PutOldOutputs(run);
  ASSERT_EQ(run.Run(kTwoOutputs).status, 0);
  EXPECT_EQ(OutputsState(run), "OUT.BSV new, OUT.PAL new");
  EXPECT_EQ(run.Read("OUT.BSV"), kFourByTwoBsv);
  EXPECT_EQ(run.Read("OUT.PAL").size(), 32644U);
  EXPECT_EQ(ListingText(run), "OUT.BSV OUT.PAL in.png");
}

// The palette, written second, cannot be written: the picture written before it is not put in place.
TEST(OutputsTogether, APaletteThatCannotBeWrittenLeavesThePictureAsItWas) {
  struct Case {
    const char* what;
    std::function<void(ConverterRun& run)> made;
    std::string palette;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"read-only",
       [](ConverterRun& run) {
         std::filesystem::permissions(run.dir() / "OUT.PAL", std::filesystem::perms(0444));
       },
       "OUT.PAL", "tintor-convert: OUT.PAL: cannot be used here (no permission, or not a regular file)\n"},
      {"a directory", [](ConverterRun& run) { std::filesystem::create_directory(run.dir() / "DIR.PAL"); },
       "DIR.PAL", "tintor-convert: DIR.PAL: cannot be used here (no permission, or not a regular file)\n"},
      {"in a missing folder", [](ConverterRun&) {}, "none/OUT.PAL",
       "tintor-convert: none/OUT.PAL: the path does not exist\n"},
  };
  for (const Case& c : cases) {
    ConverterRun run;
    PutOldOutputs(run);
    c.made(run);
    const std::string before = ListingText(run);
    const ConverterResult result = run.Run({"in.png", "OUT.BSV", "--palette", c.palette});
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.err, c.message) << c.what;
    EXPECT_EQ(OutputsState(run), "OUT.BSV old, OUT.PAL old") << c.what;
    EXPECT_EQ(ListingText(run), before) << c.what << ": no temporary file is left";
  }
}

// On a disk with room for the picture but not for the palette (a private tmpfs of 64 KiB), neither is
// replaced and nothing of them is left.
TEST(OutputsTogether, AFullDiskLeavesBothOldOutputs) {
  ConverterRun run;
  const ChildOutcome outcome = InChild([&run] {
    MountPrivateDisk(run.dir(), "64k");
    PutOldOutputs(run);
    run.Write("FILLER", Bytes(40000, 0));
    const ConverterResult result = run.Run(kTwoOutputs);
    return std::to_string(result.status) + " " + result.err + OutputsState(run) + "; " + ListingText(run);
  });
  if (outcome.unsupported) GTEST_SKIP() << "no private mounts here";
  EXPECT_EQ(
      outcome.report,
      "1 tintor-convert: OUT.PAL: the disk is full\nOUT.BSV old, OUT.PAL old; FILLER OUT.BSV OUT.PAL in.png");
}

// The converter stopped by a signal at a system call of its work, through strace's fault injection: the
// n-th call of its kind. Each row names the step, and tells what the outputs are afterwards.
TEST(OutputsTogether, AConverterKilledOnTheWayLeavesBothOldOutputsOrBothNew) {
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
  struct KillPoint {
    const char* step;
    std::string injection;
    std::string outputs;
  };
  const std::vector<KillPoint> points = {
      {"killed writing the palette", "pwrite64,pwritev,pwritev2:signal=KILL:when=2",
       "OUT.BSV old, OUT.PAL old"},
      {"killed setting the palette's permissions", "fchmod:signal=KILL:when=2", "OUT.BSV old, OUT.PAL old"},
      {"killed syncing the palette", "fsync,fdatasync:signal=KILL:when=2", "OUT.BSV old, OUT.PAL old"},
      {"killed naming the files", "linkat:signal=KILL:when=1", "OUT.BSV old, OUT.PAL old"},
      // A signal that can be held back waits for the last rename.
      {"SIGTERM at the first rename", "rename,renameat,renameat2:signal=TERM:when=1",
       "OUT.BSV new, OUT.PAL new"},
      {"SIGINT at the first rename", "rename,renameat,renameat2:signal=INT:when=1",
       "OUT.BSV new, OUT.PAL new"},
  };
  for (const KillPoint& point : points) {
    ConverterRun run;
    PutOldOutputs(run);
    std::vector<std::string> arguments = {
        "-f", "-o", "/dev/null", "-e", "inject=" + point.injection, TINTOR_CONVERT_BINARY};
    arguments.insert(arguments.end(), kTwoOutputs.begin(), kTwoOutputs.end());
    const ConverterResult result = run.Run(arguments, "strace");
    EXPECT_NE(result.status, 0) << point.step << ": the converter was stopped";
    EXPECT_EQ(OutputsState(run), point.outputs) << point.step;
    EXPECT_EQ(ListingText(run), "OUT.BSV OUT.PAL in.png") << point.step;
  }
}

}  // namespace
}  // namespace tintor::testing
