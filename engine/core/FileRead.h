// Reading a whole file into memory: regular files only, up to a size cap.
//
// A pipe or device put where a save or content file belongs would block the start for ever or never end,
// and a huge file would take the memory with it; both are refused with a message naming the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace gh {

inline constexpr size_t kNoFileSizeLimit = SIZE_MAX;

// False with "cannot open|read <path>: <what is wrong>" when the file is missing, not a regular file, larger than
// `maxBytes` or unreadable.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes = kNoFileSizeLimit);

} // namespace gh
