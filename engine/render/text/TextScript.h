// Character classes that itemising and line breaking need: marks that stay with their base, neutral
// characters that stay in the font in use, spaces, and where a line may break (after spaces, between
// CJK characters except before closing and after opening punctuation, after hyphens).
#pragma once

namespace gh {

// Extra advance (and rasteriser strength) of a regular face standing in for bold, in em.
inline constexpr float kSyntheticBoldEm = 0.03f;

bool IsCombining(char32_t c);     // marks, joiners, variation selectors, emoji modifiers
bool IsNeutral(char32_t c);       // spaces, punctuation, symbols that belong to no script
bool IsBreakingSpace(char32_t c); // spaces a line may break after (not the no-break spaces)
bool IsCjk(char32_t c);           // Han, kana and full-width forms: a line may break between any two
bool CanBreakBetween(char32_t before, char32_t after, bool beforeIsSpace);

} // namespace gh
