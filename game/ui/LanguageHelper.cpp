/*
 * Turns locale settings into the game's language codes through two tables. FromEnvironment chooses
 * which variable to believe, FromLocaleName cuts the name into language and remainder and looks
 * the language up in kIso, and CodeFor turns the result into a code through kCodes. Chinese alone
 * takes a further step, where ChineseVariant reads the remainder for script and region.
 * NormaliseCode stands apart: it checks the form of a code given by hand and consults neither
 * table. Nothing is kept between calls.
 */
#include "game/ui/LanguageHelper.h"
#include "engine/core/Log.h"
#include <cctype>
#include <cstdlib>

namespace gh::game {
namespace {

struct CodeRow {
    SystemLanguage language;
    const char* code;
};
// Every SystemLanguage value except Unknown has a row. Plain and simplified Chinese share "ZH", so
// a code cannot always be turned back into the value it came from.
constexpr CodeRow kCodes[] = {
    {SystemLanguage::Afrikaans, "AF"},  {SystemLanguage::Arabic, "AR"},     {SystemLanguage::Basque, "EU"},
    {SystemLanguage::Belarusian, "BY"}, {SystemLanguage::Bulgarian, "BG"},  {SystemLanguage::Catalan, "CA"},
    {SystemLanguage::Chinese, "ZH"},    {SystemLanguage::Czech, "CS"},      {SystemLanguage::Danish, "DA"},
    {SystemLanguage::Dutch, "NL"},      {SystemLanguage::English, "EN"},    {SystemLanguage::Estonian, "ET"},
    {SystemLanguage::Faroese, "FO"},    {SystemLanguage::Finnish, "FI"},    {SystemLanguage::French, "FR"},
    {SystemLanguage::German, "DE"},     {SystemLanguage::Greek, "EL"},      {SystemLanguage::Hebrew, "IW"},
    {SystemLanguage::Hungarian, "HU"},  {SystemLanguage::Icelandic, "IS"},  {SystemLanguage::Indonesian, "IN"},
    {SystemLanguage::Italian, "IT"},    {SystemLanguage::Japanese, "JA"},   {SystemLanguage::Korean, "KO"},
    {SystemLanguage::Latvian, "LV"},    {SystemLanguage::Lithuanian, "LT"}, {SystemLanguage::Norwegian, "NO"},
    {SystemLanguage::Polish, "PL"},     {SystemLanguage::Portuguese, "PT"}, {SystemLanguage::Romanian, "RO"},
    {SystemLanguage::Russian, "RU"},    {SystemLanguage::SerboCroatian, "SH"}, {SystemLanguage::Slovak, "SK"},
    {SystemLanguage::Slovenian, "SL"},  {SystemLanguage::Spanish, "ES"},    {SystemLanguage::Swedish, "SV"},
    {SystemLanguage::Thai, "TH"},       {SystemLanguage::Turkish, "TR"},    {SystemLanguage::Ukrainian, "UK"},
    {SystemLanguage::Vietnamese, "VI"}, {SystemLanguage::ChineseSimplified, "ZH"},
    {SystemLanguage::ChineseTraditional, "ZT"},
};

// ISO 639 codes (two- and three-letter, and the withdrawn ones devices still report).
struct IsoRow {
    // Must be lower case: FromLocaleName lower-cases the name before comparing, and compares the
    // whole language part.
    const char* iso;
    SystemLanguage language;
};
// "mo" here is a language, listed under Romanian; the "mo" in ChineseVariant is a region and is
// looked for only after "zh" or "zho" has matched.
constexpr IsoRow kIso[] = {
    {"af", SystemLanguage::Afrikaans},  {"afr", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},
    {"ara", SystemLanguage::Arabic},    {"eu", SystemLanguage::Basque},     {"eus", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bel", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},
    {"bul", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},    {"cat", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"ces", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},
    {"dan", SystemLanguage::Danish},    {"nl", SystemLanguage::Dutch},      {"nld", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"eng", SystemLanguage::English},   {"et", SystemLanguage::Estonian},
    {"est", SystemLanguage::Estonian},  {"fo", SystemLanguage::Faroese},    {"fao", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fin", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},
    {"fra", SystemLanguage::French},    {"de", SystemLanguage::German},     {"deu", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"ell", SystemLanguage::Greek},     {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},     {"heb", SystemLanguage::Hebrew},    {"hu", SystemLanguage::Hungarian},
    {"hun", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic},  {"isl", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"ind", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},    {"ita", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
    {"jpn", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},     {"kor", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},    {"lav", SystemLanguage::Latvian},   {"lt", SystemLanguage::Lithuanian},
    {"lit", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},  {"nor", SystemLanguage::Norwegian}, {"nob", SystemLanguage::Norwegian},
    {"nno", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},     {"pol", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"por", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},   {"ron", SystemLanguage::Romanian},  {"ru", SystemLanguage::Russian},
    {"rus", SystemLanguage::Russian},   {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"hbs", SystemLanguage::SerboCroatian},
    {"srp", SystemLanguage::SerboCroatian}, {"hrv", SystemLanguage::SerboCroatian}, {"bos", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},     {"slk", SystemLanguage::Slovak},    {"sl", SystemLanguage::Slovenian},
    {"slv", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish},    {"spa", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},    {"swe", SystemLanguage::Swedish},   {"th", SystemLanguage::Thai},
    {"tha", SystemLanguage::Thai},      {"tr", SystemLanguage::Turkish},    {"tur", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},  {"ukr", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
    {"vie", SystemLanguage::Vietnamese}, {"zh", SystemLanguage::Chinese},   {"zho", SystemLanguage::Chinese},
};

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The cast matters for bytes above 127: where char is signed they would reach tolower as
    // negative values, which is undefined.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Which Chinese: the script subtag wins, then the region (Taiwan, Hong Kong and Macau write
// traditional characters), and plain "zh" stays plain Chinese.
SystemLanguage ChineseVariant(const std::string& rest)
{
    // The remainder arrives in lower case with its leading separator, such as "-hant-hk". Testing
    // the script first makes "zh-Hans-HK" simplified although its region alone would mean
    // traditional.
    if (rest.find("hant") != std::string::npos) return SystemLanguage::ChineseTraditional;
    if (rest.find("hans") != std::string::npos) return SystemLanguage::ChineseSimplified;
    for (const char* region : {"tw", "hk", "mo"}) {
        // The search goes on past a false hit, since the two letters may also occur inside another
        // word. In "_cn@modern" the "mo" at index 4 follows an @ and is passed over, so the name
        // goes on to match "cn" below.
        for (size_t at = rest.find(region); at != std::string::npos; at = rest.find(region, at + 1)) {
            bool startOk = at > 0 && (rest[at - 1] == '_' || rest[at - 1] == '-');
            // The region has to end here: "_tw.utf-8" passes because a dot follows, while "_two"
            // does not.
            bool endOk = at + 2 == rest.size() || !std::isalpha(static_cast<unsigned char>(rest[at + 2]));
            if (startOk && endOk) return SystemLanguage::ChineseTraditional;
        }
    }
    for (const char* region : {"cn", "sg", "my"}) {
        size_t at = rest.find(region);
        if (at != std::string::npos && at > 0 && (rest[at - 1] == '_' || rest[at - 1] == '-'))
            return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Chinese;
}

} // namespace

std::string LanguageHelper::CodeFor(SystemLanguage language)
{
    for (const CodeRow& row : kCodes)
        if (row.language == language) return row.code;
    // Reached for Unknown, which has no row, so an unrecognised locale ends up in English.
    return "EN";
}

SystemLanguage LanguageHelper::FromLocaleName(std::string_view name)
{
    std::string lower = Lower(name);
    // "ll_CC.charset@modifier" or "ll-Script-CC".
    size_t end = lower.find_first_of("_-.@");
    std::string iso = lower.substr(0, end);
    // The separator stays at the front of the remainder because ChineseVariant checks the
    // character before a region. "zh_TW.UTF-8" splits into "zh" and "_tw.utf-8".
    std::string rest = end == std::string::npos ? "" : lower.substr(end);
    // "C.UTF-8" is caught here too, as its language part is "c".
    if (iso.empty() || iso == "c" || iso == "posix") return SystemLanguage::Unknown;
    // For languages other than Chinese the remainder is dropped: "pt-BR" and "pt_PT" both give
    // Portuguese, and "sr@latin" gives SerboCroatian.
    for (const IsoRow& row : kIso)
        if (iso == row.iso) return row.language == SystemLanguage::Chinese ? ChineseVariant(rest) : row.language;
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageHelper::FromEnvironment(const EnvReader& getenv)
{
    // Turns a null result into an empty string, so an unset variable and an empty one count the
    // same.
    auto read = [&](const char* key) -> std::string {
        const char* v = getenv(key);
        return v ? std::string(v) : std::string();
    };
    std::string locale;
    // The first non-empty variable wins, even if its value later proves unknown.
    for (const char* key : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(key);
        if (!locale.empty()) break;
    }
    std::string localeLower = Lower(locale);
    // The dot in "c." keeps Catalan's "ca_ES" from being taken for the C locale. With no locale
    // variable set the string is empty, which is not plain, so LANGUAGE is still read.
    bool plainLocale = localeLower == "c" || localeLower == "posix" || localeLower.starts_with("c.");
    if (!plainLocale) {
        // LANGUAGE is a priority list such as "pt_BR:pt:en"; its first known entry wins.
        std::string list = read("LANGUAGE");
        size_t start = 0;
        // For "xx::pt_BR:en" the loop rejects "xx", skips the empty entry and returns Portuguese.
        // After a trailing colon start equals the list's size, which substr accepts and answers
        // with an empty entry.
        while (start <= list.size() && !list.empty()) {
            size_t colon = list.find(':', start);
            std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!entry.empty()) {
                SystemLanguage l = FromLocaleName(entry);
                if (l != SystemLanguage::Unknown) return l;
            }
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // Used when LANGUAGE was skipped or named nothing known. For a plain C locale this gives
    // Unknown.
    return FromLocaleName(locale);
}

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage()
{
    // The lambda forwards to the process environment; read copies each value into a string at
    // once, so no pointer from getenv is kept.
    return CodeFor(FromEnvironment([](const char* key) { return std::getenv(key); }));
}

std::string LanguageHelper::NormaliseCode(std::string code)
{
    for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Empty input passes without a warning. Only the form is checked: "ja" becomes "JA", "deu" is
    // refused, and a pair of letters that no table row holds is still accepted.
    bool ok = code.empty() || (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0]))
                               && std::isalpha(static_cast<unsigned char>(code[1])));
    if (!ok) {
        Log::Warning("[LOCALIZATION] ignoring language \"" + code + "\": a language is two letters such as \"DE\"");
        code.clear();
    }
    return code;
}

} // namespace gh::game
