#include "shell/kept_work.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dosfs/basic_error.h"
#include "editor/saved_work.h"
#include "editor/scratch_files.h"
#include "format/bsv_format.h"
#include "format/image_block.h"
#include "format/pal_format.h"

namespace tintor {

namespace {

constexpr int kLastNumberedPair = 99;

struct PairNames {
  std::string picture;
  std::string palette;
};

PairNames NumberedPair(int number) {
  const std::string stem =
      std::string("LASTPI") + static_cast<char>('0' + number / 10) + static_cast<char>('0' + number % 10);
  return {stem + ".BSV", stem + ".PAL"};
}

// Why a name cannot take the kept work as a file of its own; nothing when it can.
std::optional<std::string> InTheWay(const DosFiles& files, const std::string& name) {
  switch (files.WhatStands(name)) {
    case Standing::Nothing:
    case Standing::File:
      return std::nullopt;
    case Standing::ReadOnlyFile:
      return name + " is read-only";
    case Standing::Link:
      return name + " is a link";
    case Standing::Directory:
      return name + " is a directory";
    case Standing::Fifo:
      return name + " is a FIFO";
    case Standing::Special:
      return name + " is a device";
    case Standing::Unknown:
      break;
  }
  return name + " can't be looked at";
}

bool TakesAFileOfItsOwn(const DosFiles& files, const PairNames& pair) {
  return !InTheWay(files, pair.picture) && !InTheWay(files, pair.palette);
}

// LASTPIC.BSV and LASTPIC.PAL when both can take a file of their own (and hold no earlier run's work the
// user was told of at this start); else the pair this run kept the work
// in before while it ran on, when both its names still can, so that a page hidden again and again replaces
// its own pair; else the first numbered pair of which neither name stands for anything, so that the two
// files kept always belong together. What stood in the way of LASTPIC goes to `why`.
std::optional<PairNames> NamesForTheWork(const Editor& editor, const DosFiles& files, std::string& why) {
  const PairNames last{kLastPictureFile, kLastPaletteFile};
  std::optional<std::string> in_the_way;
  if (editor.earlier_work_in_last_picture) in_the_way = last.picture + " holds the work of an earlier run";
  if (!in_the_way) in_the_way = InTheWay(files, last.picture);
  if (!in_the_way) in_the_way = InTheWay(files, last.palette);
  if (!in_the_way) return last;
  why = *in_the_way;
  const PairNames before{editor.kept_picture_file, editor.kept_palette_file};
  if (!before.picture.empty() && TakesAFileOfItsOwn(files, before)) return before;
  for (int number = 1; number <= kLastNumberedPair; ++number) {
    PairNames pair = NumberedPair(number);
    if (!files.Exists(pair.picture) && !files.Exists(pair.palette)) return pair;
  }
  why += ", and every name from LASTPI01 to LASTPI99 is taken";
  return std::nullopt;
}

std::vector<std::uint8_t> WholeScreenBlock(std::span<const std::uint8_t> picture) {
  std::vector<std::uint8_t> block(ImageBlockBytes(kScreenWidth, kScreenHeight));
  WriteImageBlockHeader(block, kScreenWidth, kScreenHeight);
  std::copy(picture.begin(), picture.end(), block.begin() + kImageBlockHeaderBytes);
  return block;
}

// The picture and its palette put in place together, or neither: the error number when not.
std::optional<int> WriteThePair(DosFiles& files, const PairNames& names, std::span<const std::uint8_t> block,
                                std::span<const std::uint8_t> palette) {
  try {
    files.ReplaceTogether([&] {
      files.SaveImageFile(names.picture, block, block.size());
      files.WriteFileBytes(names.palette, palette);
    });
  } catch (const BasicError& failure) {
    return failure.number;
  } catch (const ReplacementFailure& failure) {
    return failure.error.number;
  }
  return std::nullopt;
}

// FULL.BSV is a whole-screen block of the very size of the picture's: written over its own bytes it takes
// no space, even on a full disk.
bool PutThePictureInFullFile(DosFiles& files, std::span<const std::uint8_t> block) {
  try {
    files.SaveImageFile(kFullFile, block, block.size(), FileKind::Scratch);
  } catch (const BasicError&) {
    return false;
  }
  return true;
}

std::string ErrorText(int number) {
  std::string text = "error " + std::to_string(number);
  if (number == error::kDiskFull) text += ": the disk is full";
  return text;
}

}  // namespace

namespace {

// The work as it stands, as the pair of files it would be kept in.
struct Work {
  std::vector<std::uint8_t> picture;
  std::vector<std::uint8_t> block;
  std::vector<std::uint8_t> palette;
};

Work WorkOf(std::vector<std::uint8_t> picture, const PaletteTable& table) {
  std::vector<std::uint8_t> block = WholeScreenBlock(picture);
  return {std::move(picture), std::move(block), EncodePalFile(table)};
}

// Whether the pair this run kept the work in holds this very work still (it may have been deleted or
// replaced since).
bool KeptPairHolds(const Editor& editor, DosFiles& files, const Work& work) {
  if (editor.kept_picture_file.empty()) return false;
  const auto header = EncodeBsvHeader(static_cast<std::uint16_t>(work.block.size()));
  std::vector<std::uint8_t> picture_file(header.begin(), header.end());
  picture_file.insert(picture_file.end(), work.block.begin(), work.block.end());
  try {
    return files.ReadFileBytes(editor.kept_picture_file, picture_file.size() + 1) == picture_file &&
           files.ReadFileBytes(editor.kept_palette_file, work.palette.size() + 1) == work.palette;
  } catch (const BasicError&) {
    return false;
  }
}

bool OnDisk(Editor& editor, const Work& work) {
  return !DiffersFromDisk(editor, work.picture) || KeptPairHolds(editor, editor.files(), work);
}

}  // namespace

KeptWork KeepUnsavedWork(Editor& editor, AfterKeeping after) {
  KeptWork kept;
  std::optional<std::vector<std::uint8_t>> picture;
  try {
    picture = WholePicture(editor);
    if (!picture) kept.not_whole = std::string(kFullFile) + " holds no whole picture";
  } catch (const BasicError& failure) {
    kept.not_whole = std::string(kFullFile) + " can't be read (" + ErrorText(failure.number) + ")";
  }
  // What lay outside the canvas is gone then; what the screen holds is kept.
  const Work work = WorkOf(picture ? std::move(*picture) : PictureOnTheScreen(editor), editor.PaletteTable);
  kept.colours_changed = editor.PaletteTable != editor.saved_palette;
  DosFiles& files = editor.files();
  if (kept.not_whole.empty()) {
    if (!DiffersFromDisk(editor, work.picture)) return kept;
    if (KeptPairHolds(editor, files, work)) {
      kept.picture_file = editor.kept_picture_file;
      kept.palette_file = editor.kept_palette_file;
      return kept;
    }
  }

  const std::optional<PairNames> names = NamesForTheWork(editor, files, kept.in_the_way);
  const auto written = [&] {
    if (!names) return false;
    const std::optional<int> failure = WriteThePair(files, *names, work.block, work.palette);
    if (!failure) {
      kept.outcome = KeptWork::Outcome::Kept;
      kept.picture_file = editor.kept_picture_file = names->picture;
      kept.palette_file = editor.kept_palette_file = names->palette;
      return true;
    }
    kept.not_written =
        names->picture + " and " + names->palette + " can't be written (" + ErrorText(*failure) + ")";
    return false;
  };
  if (written()) return kept;
  if (after == AfterKeeping::ProgramRunsOn) {
    kept.outcome = KeptWork::Outcome::Lost;
    return kept;
  }
  // The disk may be full. The picture is put on disk first, then the scratch files that hold nothing of it
  // make room for the pair.
  const bool in_full_file = kept.not_whole.empty() && PutThePictureInFullFile(files, work.block);
  for (const char* name : {kNFullFile, kNotFullFile, kMergeFile}) files.DeleteScratchFile(name);
  if (written()) return kept;
  kept.outcome = in_full_file ? KeptWork::Outcome::InFullFile : KeptWork::Outcome::Lost;
  return kept;
}

bool WorkOnDisk(Editor& editor) {
  try {
    const std::optional<std::vector<std::uint8_t>> picture = WholePicture(editor);
    return picture && OnDisk(editor, WorkOf(*picture, editor.PaletteTable));
  } catch (const BasicError&) {
    return false;
  }
}

std::string KeptWorkReport(const KeptWork& kept, const std::filesystem::path& folder) {
  const std::string in_folder = " in " + folder.string();
  // Why the pair was not written: its names were in the way, or the writes failed.
  const std::string not_kept = "the work not saved could not be kept: " +
                               (kept.not_written.empty() ? kept.in_the_way : kept.not_written) + in_folder +
                               ".";
  switch (kept.outcome) {
    case KeptWork::Outcome::OnDisk:
      return {};
    case KeptWork::Outcome::Kept: {
      std::string report = "the work not saved is kept in " + kept.picture_file + " and " +
                           kept.palette_file + in_folder + ".";
      if (!kept.in_the_way.empty()) report = kept.in_the_way + ", so " + report;
      if (!kept.not_whole.empty()) {
        report += "\nOnly the canvas's part of the picture is in it: " + kept.not_whole + ".";
      }
      return report;
    }
    case KeptWork::Outcome::InFullFile:
      return not_kept + "\nThe whole picture is in FULL.BSV there" +
             (kept.colours_changed ? "; its colours are lost" : "") +
             ".\nBefore TINTOR starts in that folder again (it writes a new FULL.BSV), make room on the disk "
             "and"
             "\nmove FULL.BSV to another folder or give it a name of your own; Load (B, Append N, In Box N)"
             "\ntakes it back.";
    case KeptWork::Outcome::Lost:
      break;
  }
  return not_kept;
}

}  // namespace tintor
