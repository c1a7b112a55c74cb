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

} // namespace gh::game
