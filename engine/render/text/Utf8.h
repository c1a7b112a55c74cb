// UTF-8 decoding for text layout and text handling alike: malformed bytes read as U+FFFD, one byte at a
// time, so nothing a translator or a log line contains can stop a string from being laid out.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gh {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and advances `pos` past it; a malformed byte gives
// kReplacementCharacter and advances one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);
// Whether every byte of `text` belongs to a well-formed code point.
bool IsUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t cp);

} // namespace gh
