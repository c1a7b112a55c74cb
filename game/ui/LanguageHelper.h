// The device's system language and the two-letter code the text table uses for it. The codes are the
// game's own, not ISO 639-1 throughout: Belarusian is "BY", Hebrew "IW", Indonesian "IN", traditional
// Chinese "ZT"; a language the table does not know is "EN".
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gh::game {

enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian,
    SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
    ChineseSimplified, ChineseTraditional, Unknown,
};

class LanguageHelper {
public:
    // The code of the device's current system language, read from the environment. The program asks
    // once at launch and hands it to the game in its launch options.
    static std::string Get2LetterISOCodeFromSystemLanguage();

    static std::string CodeFor(SystemLanguage language);
    // A POSIX locale name ("de_DE.UTF-8", "zh_TW", "sr@latin") or a language tag ("pt-BR",
    // "zh-Hant-HK"). "C", "POSIX" and anything unrecognised give Unknown.
    static SystemLanguage FromLocaleName(std::string_view name);
    // The system language from the environment as gettext reads it: LANGUAGE (its first entry) unless
    // the locale is "C", then LC_ALL, LC_MESSAGES, LANG. `getenv` is replaceable for tests.
    using EnvReader = std::function<const char*(const char*)>;
    static SystemLanguage FromEnvironment(const EnvReader& getenv);

    // A language asked for by hand (`--lang ja`): two letters, upper-cased; "" when it is not one,
    // with a warning naming it.
    static std::string NormaliseCode(std::string code);
};

} // namespace gh::game
