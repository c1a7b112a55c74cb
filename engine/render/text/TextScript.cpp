/*
 * Sorts code points into the classes that font choice and line breaking depend on, using fixed
 * code point lists and HarfBuzz's Unicode general categories. CanBreakBetween joins the private
 * no-break lists with IsCjk and a flag from its caller saying whether the previous character was a
 * space. IsNeutral asks IsCjk before it looks at the category. Nothing here keeps state, so the
 * calls can come in any order.
 */
#include "engine/render/text/TextScript.h"
#include <hb.h>

namespace gh {
namespace {

// Both ends are included.
bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Characters a line must not start with (closing brackets, stops, small kana, prolonged sound mark).
bool NoBreakBefore(char32_t c)
{
    switch (c) {
    case ')': case ']': case '}': case ',': case '.': case ':': case ';': case '!': case '?': case '%':
    case 0x2019: case 0x201D: case 0x2026: case 0x2025: case 0x00BB: case 0x203A:
    case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0x301C: case 0x301E: case 0x301F:
    case 0x3005: case 0x303B: case 0x309D: case 0x309E: case 0x30FB: case 0x30FC: case 0x30FD: case 0x30FE:
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x3095: case 0x3096:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5:
    case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
    case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D:
    case 0xFF5D: case 0xFF5E: case 0xFF60: case 0xFF61: case 0xFF63: case 0xFF64: case 0xFF65:
        return true;
    default:
        return In(c, 0x31F0, 0x31FF); // small katakana extensions
    }
}

// Characters a line must not end with (opening brackets and quotes).
bool NoBreakAfter(char32_t c)
{
    switch (c) {
    case '(': case '[': case '{': case 0x2018: case 0x201C: case 0x00AB: case 0x2039:
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x3018:
    case 0x301A: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsCombining(char32_t c)
{
    // The joiners U+200C and U+200D have the format category and the emoji modifiers count as
    // symbols, so the mark categories below would miss them.
    if (c == 0x200C || c == 0x200D || In(c, 0xFE00, 0xFE0F) || In(c, 0xE0100, 0xE01EF) || In(c, 0x1F3FB, 0x1F3FF))
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

bool IsNeutral(char32_t c)
{
    // Must come before the category lookup: U+3001 has the "other punctuation" category and would
    // otherwise be neutral.
    if (IsCjk(c)) return false; // full-width punctuation belongs with the CJK font
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
        return true;
    default:
        return false;
    }
}

bool IsBreakingSpace(char32_t c)
{
    // The gaps in the ranges are deliberate: U+2007, like U+00A0 and U+202F, is a no-break space
    // and must not be matched. U+200B has no width but still allows a break.
    return c == ' ' || c == 0x3000 || c == 0x1680 || In(c, 0x2000, 0x2006) || In(c, 0x2008, 0x200A) || c == 0x205F ||
           c == 0x200B;
}

bool IsCjk(char32_t c)
{
    // Half-width katakana, from U+FF61 on, is outside these ranges, while planes 2 and 3 are taken
    // whole.
    return In(c, 0x2E80, 0x2FDF) ||   // radicals
           In(c, 0x3000, 0x303F) ||   // CJK symbols and punctuation
           In(c, 0x3040, 0x30FF) ||   // hiragana, katakana
           In(c, 0x3100, 0x312F) ||   // bopomofo
           In(c, 0x31F0, 0x31FF) ||   // katakana extensions
           In(c, 0x3200, 0x33FF) ||   // enclosed and compatibility
           In(c, 0x3400, 0x4DBF) ||   // extension A
           In(c, 0x4E00, 0x9FFF) ||   // unified ideographs
           In(c, 0xF900, 0xFAFF) ||   // compatibility ideographs
           In(c, 0xFE30, 0xFE4F) ||   // compatibility forms
           In(c, 0xFF00, 0xFF60) ||   // full-width forms
           In(c, 0xFFE0, 0xFFE6) || In(c, 0x20000, 0x3FFFF);
}

bool CanBreakBetween(char32_t before, char32_t after, bool beforeIsSpace)
{
    // The prohibitions come first, so they win over spaces and CJK alike: a space followed by ')'
    // gives no break even when beforeIsSpace is true.
    if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
    if (beforeIsSpace) return true;
    // One CJK side is enough, so a line may break between a Latin letter and an ideograph. A kana
    // followed by U+3002 never gets here, as the check above refused it.
    if (IsCjk(before) || IsCjk(after)) return true;
    // After a hyphen inside a word ("Kill-Streak", long German compounds written with one).
    if ((before == '-' || before == 0x2010) && after != '-' && after != 0x2010) return true;
    // Two Latin letters end up here, which keeps words whole. So does a pair of hyphens, so "--"
    // is not split in the middle.
    return false;
}

} // namespace gh
