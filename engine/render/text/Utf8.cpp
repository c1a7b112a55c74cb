/*
 * Converts between UTF-8 bytes and code points, with all validation in DecodeUtf8. IsUtf8 runs
 * that decoder over the text and tells an error from a real U+FFFD by how far it advanced.
 */
#include "engine/render/text/Utf8.h"

namespace gh {

char32_t DecodeUtf8(std::string_view s, size_t& pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // This read is unchecked, so the caller must pass a pos below s.size().
    unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // C0 and C1 could only begin overlong forms, F5 and above exceed U+10FFFF, and 80 to BF cannot
    // begin a character.
    int extra = c >= 0xF5 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (extra < 0 || pos + size_t(extra) >= s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
    char32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = byte(pos + size_t(k));
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not text.
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++pos;
        return 0xFFFD;
    }
    pos += size_t(extra) + 1;
    return cp;
}

bool IsUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        // A real U+FFFD is three bytes; a malformed byte is passed over alone.
        if (DecodeUtf8(text, pos) == kReplacementCharacter && pos - start == 1) return false;
    }
    return true;
}

// Does not check cp: a surrogate comes out as three bytes that DecodeUtf8 refuses.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace gh
