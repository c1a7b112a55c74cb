// UTF-8 decoding for text layout: malformed bytes read as U+FFFD, one byte at a time, so nothing a
// translator or a log line contains can stop a string from being laid out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

// Decodes the code point at `pos` and advances `pos` past it.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

} // namespace gh
