/*
 * Translates between key codes and their text names through one table, built on first use and
 * sorted by code. Looking up a name scans the table and ignores case, while looking up a code uses
 * binary search and so relies on the sorting. The table holds views, not copies, of the names, so
 * the text behind them has to live as long as the program.
 */
#include "engine/platform/KeyCodes.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace gh {
namespace {

struct KeyEntry {
    KeyCode code;
    std::string_view name;
};

std::vector<KeyEntry> BuildTable()
{
    std::vector<KeyEntry> t = {
        {KeyCode::Backspace, "backspace"}, {KeyCode::Tab, "tab"}, {KeyCode::Clear, "clear"},
        {KeyCode::Return, "return"}, {KeyCode::Pause, "pause"}, {KeyCode::Escape, "escape"},
        {KeyCode::Space, "space"}, {KeyCode::Quote, "'"}, {KeyCode::Comma, ","}, {KeyCode::Minus, "-"},
        {KeyCode::Period, "."}, {KeyCode::Slash, "/"}, {KeyCode::Semicolon, ";"}, {KeyCode::Equals, "="},
        {KeyCode::LeftBracket, "["}, {KeyCode::Backslash, "\\"}, {KeyCode::RightBracket, "]"},
        {KeyCode::BackQuote, "`"}, {KeyCode::Delete, "delete"},
        {KeyCode::KeypadPeriod, "[.]"}, {KeyCode::KeypadDivide, "[/]"}, {KeyCode::KeypadMultiply, "[*]"},
        {KeyCode::KeypadMinus, "[-]"}, {KeyCode::KeypadPlus, "[+]"}, {KeyCode::KeypadEnter, "enter"},
        {KeyCode::KeypadEquals, "[=]"}, {KeyCode::UpArrow, "up"}, {KeyCode::DownArrow, "down"},
        {KeyCode::RightArrow, "right"}, {KeyCode::LeftArrow, "left"}, {KeyCode::Insert, "insert"},
        {KeyCode::Home, "home"}, {KeyCode::End, "end"}, {KeyCode::PageUp, "page up"},
        {KeyCode::PageDown, "page down"}, {KeyCode::Numlock, "numlock"}, {KeyCode::CapsLock, "caps lock"},
        {KeyCode::ScrollLock, "scroll lock"}, {KeyCode::RightShift, "right shift"},
        {KeyCode::LeftShift, "left shift"}, {KeyCode::RightControl, "right ctrl"},
        {KeyCode::LeftControl, "left ctrl"}, {KeyCode::RightAlt, "right alt"}, {KeyCode::LeftAlt, "left alt"},
    };
    // Names of the generated ranges live in static storage so the table can hold views.
    static std::array<std::string, 10> digits, keypad;
    // These arrays are shared by all calls of this function, so it must run only once: a second
    // run would write into strings that the first table's views point to.
    static std::array<std::string, 26> letters;
    static std::array<std::string, 15> functions;
    static std::array<std::string, kMouseButtonCount> mice;
    for (int i = 0; i < 10; ++i) {
        digits[i] = std::string(1, char('0' + i));
        keypad[i] = "[" + digits[i] + "]";
        // Adding i relies on the enum giving each range consecutive codes. For i = 7 the top-row
        // key is named "7" and the keypad key "[7]", which keeps the two apart in a search by
        // name.
        t.push_back({KeyCode(int(KeyCode::Alpha0) + i), digits[i]});
        t.push_back({KeyCode(int(KeyCode::Keypad0) + i), keypad[i]});
    }
    for (int i = 0; i < 26; ++i) {
        letters[i] = std::string(1, char('a' + i));
        t.push_back({KeyCode(int(KeyCode::A) + i), letters[i]});
    }
    // Made by appending to a new string: GCC 12 at -O3 warns falsely (stringop-overflow) when a string is
    // assigned or prefixed with a literal here.
    for (int i = 0; i < 15; ++i) {
        functions[i] = std::string("f").append(std::to_string(i + 1));
        t.push_back({KeyCode(int(KeyCode::F1) + i), functions[i]});
    }
    for (int i = 0; i < kMouseButtonCount; ++i) {
        mice[i] = std::string("mouse ").append(std::to_string(i));
        t.push_back({MouseButtonKey(i), mice[i]});
    }
    // KeyName's binary search needs this order, and AllKeyCodes hands the codes out in it.
    std::sort(t.begin(), t.end(), [](const KeyEntry& a, const KeyEntry& b) { return a.code < b.code; });
    return t;
}

const std::vector<KeyEntry>& Table()
{
    // A static local is initialised once, even when several threads ask for it first, which is
    // what BuildTable needs.
    static const std::vector<KeyEntry> table = BuildTable();
    return table;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

KeyCode KeyFromName(std::string_view name)
{
    // "Page Up" finds "page up", but spaces count, so "pageup" finds nothing. An empty name
    // matches no entry and gives None.
    for (const KeyEntry& e : Table())
        if (EqualsNoCase(e.name, name)) return e.code;
    return KeyCode::None;
}

std::string_view KeyName(KeyCode code)
{
    const auto& t = Table();
    auto it = std::lower_bound(t.begin(), t.end(), code, [](const KeyEntry& e, KeyCode c) { return e.code < c; });
    // The search stops at the first code not below the wanted one, which for a code without an
    // entry is the next key or the end, so the match is checked before the name is used.
    return it != t.end() && it->code == code ? it->name : std::string_view();
}

const std::vector<KeyCode>& AllKeyCodes()
{
    static const std::vector<KeyCode> codes = [] {
        std::vector<KeyCode> out;
        for (const KeyEntry& e : Table()) out.push_back(e.code);
        return out;
    }();
    return codes;
}

} // namespace gh
