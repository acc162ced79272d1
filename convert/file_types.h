#pragma once

#include <optional>
#include <string_view>

namespace tintor {

enum class FileType { Png, Gif, Bsv, Mrg, Pal, Gpl, Hex };

// The type a file name's extension names, whatever its case.
std::optional<FileType> FileTypeOf(std::string_view name);

bool IsPicture(FileType type);

}  // namespace tintor
