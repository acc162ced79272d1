/*
 * Tells a file's type from its name alone, by looking up the lower-cased extension in a table; the
 * file is not opened, so an output can be judged before it exists.
 */
#include "convert/file_types.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace tintor {

std::optional<FileType> FileTypeOf(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, FileType>, 7> kExtensions{
      {{".png", FileType::Png},
       {".gif", FileType::Gif},
       {".bsv", FileType::Bsv},
       {".mrg", FileType::Mrg},
       {".pal", FileType::Pal},
       {".gpl", FileType::Gpl},
       {".hex", FileType::Hex}}};
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/");
  // A dot before the last slash belongs to a directory: in "art.png/cat" the dot is at 3 and the
  // slash at 7, so the name has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  for (const auto& [known, type] : kExtensions) {
    if (extension == known) return type;
  }
  return std::nullopt;
}

bool IsPicture(FileType type) {
  return type == FileType::Png || type == FileType::Gif || type == FileType::Bsv || type == FileType::Mrg;
}

}  // namespace tintor
