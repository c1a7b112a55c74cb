// Upper-casing of UTF-8 text by the rules of a language: full case mapping for the Latin, Greek,
// Cyrillic and Armenian scripts (German "ß" becomes "SS"), Turkish and Azerbaijani dotted capital I,
// Greek capitals without accents; scripts without case (CJK, Thai, Arabic...) pass through unchanged.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gh::game {

// `lang` is a two-letter code of the text table ("EN", "TR", "EL"); it only matters where a language
// cases differently from the default. Malformed UTF-8 bytes are copied through as they are.
std::string ToUpper(std::string_view utf8, std::string_view lang = "EN");

// UTF-8 helpers shared with the text layout code of the UI kit.
// Decodes one code point at `pos` and advances it; a malformed byte yields 0xFFFFFFFF and one byte.
uint32_t DecodeUtf8(std::string_view text, size_t& pos);
void AppendUtf8(std::string& out, uint32_t codePoint);

} // namespace gh::game
