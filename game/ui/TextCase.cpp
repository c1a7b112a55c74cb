/*
 * Upper-cases UTF-8 text by its own tables, without the C++ locale. ToUpper decodes one code point
 * at a time with DecodeUtf8 and hands it to AppendUpper, which tries the language rules first and
 * then the tables, writing the result through AppendUtf8. Bytes that do not decode are copied as
 * they stand. The previous letter is carried along because a Greek accent is dropped according to
 * the letter before it.
 */
#include "game/ui/TextCase.h"
#include <initializer_list>

namespace gh::game {
namespace {

// Lies above 0x10FFFF, the last Unicode code point, so it cannot be mistaken for a decoded
// character.
constexpr uint32_t kBad = 0xFFFFFFFFu;

// Blocks where capital and small letters alternate: the small letter is the odd (or even) one.
struct PairRange {
    // Both ends are inclusive.
    uint32_t first, last;
    // True pairs 0x0100 with small 0x0101; false pairs 0x0139 with small 0x013A. A range must not
    // cross a place where this parity changes.
    bool smallIsOdd;
};
constexpr PairRange kPairs[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x0182, 0x0185, true},  {0x01A0, 0x01A5, true},  {0x01CD, 0x01DC, false},
    {0x01DE, 0x01EF, true},  {0x01F8, 0x021F, true},  {0x0222, 0x0233, true},  {0x0246, 0x024F, true},
    {0x03D8, 0x03EF, true},  {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false},
    {0x04D0, 0x052F, true},  {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},  {0x2C80, 0x2CE3, true},
    {0xA640, 0xA66D, true},  {0xA680, 0xA69B, true},  {0xA722, 0xA72F, true},  {0xA732, 0xA76F, true},
};

// Blocks where the capital is a fixed distance below the small letter.
struct ShiftRange {
    uint32_t first, last;
    // Added to the small letter: 0x0061 - 32 gives 0x0041. Some Greek blocks have their capitals
    // above, so 0x1F00 + 8 gives 0x1F08.
    int32_t delta;
};
// Gaps matter: 0x00F7, the division sign, sits between two letter ranges and must stay outside
// both.
constexpr ShiftRange kShifts[] = {
    {0x0061, 0x007A, -32},   {0x00E0, 0x00F6, -32},   {0x00F8, 0x00FE, -32},   {0x03B1, 0x03C1, -32},
    {0x03C3, 0x03CB, -32},   {0x03AD, 0x03AF, -37},   {0x03CD, 0x03CE, -63},   {0x0430, 0x044F, -32},
    {0x0450, 0x045F, -80},   {0x0561, 0x0586, -48},   {0x2170, 0x217F, -16},   {0x24D0, 0x24E9, -26},
    {0xFF41, 0xFF5A, -32},   {0x1F00, 0x1F07, 8},     {0x1F10, 0x1F15, 8},     {0x1F20, 0x1F27, 8},
    {0x1F30, 0x1F37, 8},     {0x1F40, 0x1F45, 8},     {0x1F60, 0x1F67, 8},     {0x2D00, 0x2D25, -7264},
};

// Single letters whose capital lies elsewhere.
struct Single {
    uint32_t small, capital;
};
// Also holds the mixed-case digraphs, so 0x01C5 and 0x01C6 both lead to the full capital 0x01C4.
constexpr Single kSingles[] = {
    {0x00B5, 0x039C}, {0x00FF, 0x0178}, {0x0131, 0x0049}, {0x017F, 0x0053}, {0x0180, 0x0243},
    {0x0188, 0x0187}, {0x018C, 0x018B}, {0x0192, 0x0191}, {0x0195, 0x01F6}, {0x0199, 0x0198},
    {0x019A, 0x023D}, {0x019E, 0x0220}, {0x01A8, 0x01A7}, {0x01AD, 0x01AC}, {0x01B0, 0x01AF},
    {0x01B4, 0x01B3}, {0x01B6, 0x01B5}, {0x01B9, 0x01B8}, {0x01BD, 0x01BC}, {0x01BF, 0x01F7},
    {0x01C5, 0x01C4}, {0x01C6, 0x01C4}, {0x01C8, 0x01C7}, {0x01C9, 0x01C7}, {0x01CB, 0x01CA},
    {0x01CC, 0x01CA}, {0x01DD, 0x018E}, {0x01F2, 0x01F1}, {0x01F3, 0x01F1}, {0x01F5, 0x01F4},
    {0x023C, 0x023B}, {0x0242, 0x0241}, {0x0250, 0x2C6F}, {0x0251, 0x2C6D}, {0x0253, 0x0181},
    {0x0254, 0x0186}, {0x0256, 0x0189}, {0x0257, 0x018A}, {0x0259, 0x018F}, {0x025B, 0x0190},
    {0x0260, 0x0193}, {0x0263, 0x0194}, {0x0265, 0xA78D}, {0x0268, 0x0197}, {0x0269, 0x0196},
    {0x026B, 0x2C62}, {0x026F, 0x019C}, {0x0271, 0x2C6E}, {0x0272, 0x019D}, {0x0275, 0x019F},
    {0x027D, 0x2C64}, {0x0280, 0x01A6}, {0x0283, 0x01A9}, {0x0288, 0x01AE}, {0x0289, 0x0244},
    {0x028A, 0x01B1}, {0x028B, 0x01B2}, {0x028C, 0x0245}, {0x0292, 0x01B7}, {0x03AC, 0x0386},
    {0x03C2, 0x03A3}, {0x03CC, 0x038C}, {0x03D0, 0x0392}, {0x03D1, 0x0398}, {0x03D5, 0x03A6},
    {0x03D6, 0x03A0}, {0x03D7, 0x03CF}, {0x03F0, 0x039A}, {0x03F1, 0x03A1}, {0x03F2, 0x03F9},
    {0x03F3, 0x037F}, {0x03F5, 0x0395}, {0x03F8, 0x03F7}, {0x03FB, 0x03FA}, {0x04CF, 0x04C0},
    {0x1D79, 0xA77D}, {0x1D7D, 0x2C63}, {0x1E9B, 0x1E60}, {0x214E, 0x2132}, {0x2184, 0x2183},
    {0x2C61, 0x2C60}, {0x2C65, 0x023A}, {0x2C66, 0x023E}, {0x2C68, 0x2C67}, {0x2C6A, 0x2C69},
    {0x2C6C, 0x2C6B}, {0x2C73, 0x2C72}, {0x2C76, 0x2C75},
};

// Letters whose capital form is more than one letter.
struct Expansion {
    uint32_t small;
    std::initializer_list<uint32_t> capitals;
};
// The sharp s, 0x00DF, becomes two letters "SS", so the result can have more characters than the
// input.
const Expansion kExpansions[] = {
    {0x00DF, {0x0053, 0x0053}},         {0x0149, {0x02BC, 0x004E}},         {0x01F0, {0x004A, 0x030C}},
    {0x0390, {0x0399, 0x0308, 0x0301}}, {0x03B0, {0x03A5, 0x0308, 0x0301}}, {0x0587, {0x0535, 0x0552}},
    {0x1E96, {0x0048, 0x0331}},         {0x1E97, {0x0054, 0x0308}},         {0x1E98, {0x0057, 0x030A}},
    {0x1E99, {0x0059, 0x030A}},         {0x1E9A, {0x0041, 0x02BE}},         {0xFB00, {0x0046, 0x0046}},
    {0xFB01, {0x0046, 0x0049}},         {0xFB02, {0x0046, 0x004C}},         {0xFB03, {0x0046, 0x0046, 0x0049}},
    {0xFB04, {0x0046, 0x0046, 0x004C}}, {0xFB05, {0x0053, 0x0054}},         {0xFB06, {0x0053, 0x0054}},
    {0xFB13, {0x0544, 0x0546}},         {0xFB14, {0x0544, 0x0535}},         {0xFB15, {0x0544, 0x053B}},
    {0xFB16, {0x054E, 0x0546}},         {0xFB17, {0x0544, 0x053D}},
};

// Greek capitals drop the accent: "ή" in a title reads "Η", and "ΐ" keeps only its diaeresis.
uint32_t GreekCapitalWithoutTonos(uint32_t cp)
{
    // Accented capitals are listed beside the small letters, so text typed in capitals loses its
    // accents as well. Zero means the letter has no entry here.
    switch (cp) {
    case 0x03AC: case 0x0386: return 0x0391;
    case 0x03AD: case 0x0388: return 0x0395;
    case 0x03AE: case 0x0389: return 0x0397;
    case 0x03AF: case 0x038A: return 0x0399;
    case 0x03CC: case 0x038C: return 0x039F;
    case 0x03CD: case 0x038E: return 0x03A5;
    case 0x03CE: case 0x038F: return 0x03A9;
    case 0x0390: return 0x03AA;
    case 0x03B0: return 0x03AB;
    default: return 0;
    }
}

bool IsGreek(uint32_t cp) { return (cp >= 0x0370 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF); }

// The order of the steps decides: language rules must come before the tables, which would give the
// general capital instead. In Greek 0x03AC becomes plain 0x0391, while the singles table would
// keep the accent with 0x0386.
void AppendUpper(std::string& out, uint32_t cp, bool turkic, bool greekNoAccents, uint32_t previous)
{
    // Digits, ASCII capitals, spaces and punctuation leave here without a table search.
    if (cp < 0x80 && !(cp >= 'a' && cp <= 'z')) { out.push_back(char(cp)); return; }
    // Turkish and Azeri pair "i" with the dotted capital 0x0130; the shift table further down
    // would give a plain "I".
    if (cp == 'i' && turkic) { AppendUtf8(out, 0x0130); return; }
    if (greekNoAccents) {
        if (uint32_t g = GreekCapitalWithoutTonos(cp)) { AppendUtf8(out, g); return; }
        // A combining acute or tonos on a Greek letter goes too.
        if ((cp == 0x0301 || cp == 0x0384) && IsGreek(previous)) return;
    }
    for (const Expansion& e : kExpansions)
        if (e.small == cp) {
            for (uint32_t c : e.capitals) AppendUtf8(out, c);
            return;
        }
    for (const Single& s : kSingles)
        if (s.small == cp) { AppendUtf8(out, s.capital); return; }
    for (const ShiftRange& r : kShifts)
        if (cp >= r.first && cp <= r.last) { AppendUtf8(out, uint32_t(int32_t(cp) + r.delta)); return; }
    for (const PairRange& p : kPairs)
        if (cp >= p.first && cp <= p.last) {
            bool odd = (cp & 1u) != 0;
            // The capital sits just before its small letter, so only a small one moves: 0x0101
            // becomes 0x0100, and 0x0100 stays.
            AppendUtf8(out, odd == p.smallIsOdd ? cp - 1 : cp);
            return;
        }
    // Reached by what has no entry, such as Chinese or Japanese characters, which pass through
    // unchanged.
    AppendUtf8(out, cp);
}

} // namespace

// Reads one code point at pos, which must be inside the text, and moves pos past it. On a
// malformed sequence it returns kBad and moves one byte, so a caller's loop always advances and
// decoding can resume at the next byte.
uint32_t DecodeUtf8(std::string_view s, size_t& pos)
{
    auto byte = [&](size_t i) { return uint8_t(s[i]); };
    uint8_t b0 = byte(pos);
    if (b0 < 0x80) { ++pos; return b0; }
    // Counts the continuation bytes the lead byte promises. 0x80 to 0xC1 and 0xF5 upwards cannot
    // begin a valid sequence and give -1.
    int extra = b0 >= 0xF5 ? -1 : b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 ? 1 : -1;
    // Checks that the last promised byte exists before the loop reads it, so a sequence cut off at
    // the end of the text is malformed.
    if (extra < 0 || pos + size_t(extra) >= s.size()) { ++pos; return kBad; }
    // The mask keeps the lead byte's payload: five, four or three bits for one, two or three extra
    // bytes. For C3 A9, 0xC3 leaves 3, and 3 << 6 with 0x29 added gives 0xE9.
    uint32_t cp = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t b = byte(pos + size_t(i));
        if ((b & 0xC0) != 0x80) { ++pos; return kBad; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not text.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kBad;
    }
    pos += size_t(extra) + 1;
    return cp;
}

// Picks the shortest form for the value and does not check it, so cp must be a real code point.
// 0x0130 takes two bytes, 0xC4 and 0xB0.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) out.push_back(char(cp));
    else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string ToUpper(std::string_view text, std::string_view lang)
{
    // Codes are compared exactly, so they must arrive in upper case.
    bool turkic = lang == "TR" || lang == "AZ";
    bool greek = lang == "EL";
    std::string out;
    // Leaves an eighth more room, since some capitals take more bytes than their small letters; it
    // saves regrowth and is no limit.
    out.reserve(text.size() + text.size() / 8);
    uint32_t previous = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        uint32_t cp = DecodeUtf8(text, pos);
        if (cp == kBad) {
            out.append(text.substr(start, pos - start));
            // Forgets the letter before the bad byte, so an accent after it is not taken as
            // belonging to that letter.
            previous = 0;
            continue;
        }
        AppendUpper(out, cp, turkic, greek, previous);
        // Combining marks belong to the letter before them.
        if (!(cp >= 0x0300 && cp <= 0x036F)) previous = cp;
    }
    return out;
}

} // namespace gh::game
