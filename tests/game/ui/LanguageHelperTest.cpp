/*
 * Checks how a language is found and turned into the two-letter codes the text table uses. Locale
 * names and environment variables first become a SystemLanguage, and CodeFor then maps that to a
 * code, with English as the answer for whatever is not recognised. The environment is passed in as
 * a lookup function, so the results do not depend on the machine running the tests.
 */
#include "game/ui/LanguageHelper.h"
#include <gtest/gtest.h>
#include <map>

namespace gh::game {
namespace {

TEST(LanguageHelper, CodesAreTheGamesOwnNotIso)
{
    struct Row { SystemLanguage language; const char* code; };
    const Row rows[] = {
        {SystemLanguage::Hebrew, "IW"},         {SystemLanguage::Belarusian, "BY"},
        {SystemLanguage::Indonesian, "IN"},     {SystemLanguage::ChineseTraditional, "ZT"},
        {SystemLanguage::ChineseSimplified, "ZH"}, {SystemLanguage::Chinese, "ZH"},
        {SystemLanguage::SerboCroatian, "SH"},  {SystemLanguage::Greek, "EL"},
        {SystemLanguage::Ukrainian, "UK"},      {SystemLanguage::Japanese, "JA"},
        {SystemLanguage::Unknown, "EN"},
    };
    for (const Row& r : rows) EXPECT_EQ(LanguageHelper::CodeFor(r.language), r.code);
}

TEST(LanguageHelper, LocaleNamesMapToSystemLanguages)
{
    struct Row { const char* locale; const char* code; };
    // For Chinese a script tag outranks the region: zh-Hant-CN gives ZT although zh_CN gives ZH,
    // and zh-Hans-TW gives ZH although zh_TW gives ZT. Hyphen and underscore both separate parts,
    // letter case does not matter, and an encoding suffix does not change the language.
    const Row rows[] = {
        {"he_IL.UTF-8", "IW"}, {"iw_IL", "IW"},        {"be_BY.UTF-8", "BY"},  {"id_ID.UTF-8", "IN"},
        {"in", "IN"},          {"zh_TW.UTF-8", "ZT"},  {"zh_HK", "ZT"},        {"zh-Hant-CN", "ZT"},
        {"zh_CN.UTF-8", "ZH"}, {"zh-Hans-TW", "ZH"},   {"zh", "ZH"},           {"zh_SG", "ZH"},
        {"de_AT.UTF-8@euro", "DE"}, {"pt-BR", "PT"},   {"nb_NO.UTF-8", "NO"},  {"sr_RS@latin", "SH"},
        {"hr_HR", "SH"},       {"ja_JP.eucJP", "JA"},  {"ko_KR.UTF-8", "KO"},  {"ru_UA", "RU"},
        {"tr_TR.UTF-8", "TR"}, {"EN_us", "EN"},
        // Unknown languages and the plain C locale read as English.
        {"sw_KE", "EN"},       {"C", "EN"},            {"POSIX", "EN"},        {"", "EN"},
        {"C.UTF-8", "EN"},     {"eo", "EN"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LanguageHelper::CodeFor(LanguageHelper::FromLocaleName(r.locale)), r.code) << r.locale;
}

TEST(LanguageHelper, EnvironmentIsReadInGettextOrder)
{
    using Env = std::map<std::string, std::string>;
    struct Row { Env env; const char* code; };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty LC_ALL counts as unset.
    // LANGUAGE is a colon-separated list tried from the left: in "eo:::de" the unknown eo and the
    // empty entries are passed over, leaving DE.
    const Row rows[] = {
        {{{"LANG", "fr_FR.UTF-8"}}, "FR"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, "IT"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "es_ES"}}, "ES"},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "ja_JP:en"}}, "JA"},
        // An unknown first choice gives way to the next one in the list.
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "eo:::de"}}, "DE"},
        // LANGUAGE counts only when the locale is not plain C.
        {{{"LANG", "C"}, {"LANGUAGE", "de_DE"}}, "EN"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "ru_RU"}}, "EN"},
        {{{"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}}, "KO"},
        {{}, "EN"},
    };
    for (const Row& r : rows) {
        // An unset variable is reported as null, as getenv does, which differs from one set to an
        // empty string. The returned pointer refers to the row's own map and stays valid while the
        // row exists.
        auto get = [&](const char* key) -> const char* {
            auto it = r.env.find(key);
            return it == r.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(LanguageHelper::CodeFor(LanguageHelper::FromEnvironment(get)), r.code);
    }
}

TEST(LanguageHelper, CodesAskedForByHandAreTwoLettersUpperCased)
{
    EXPECT_EQ(LanguageHelper::NormaliseCode("ja"), "JA");
    EXPECT_EQ(LanguageHelper::NormaliseCode("ZT"), "ZT");
    // Input that is not exactly two letters gives an empty string, so a caller can tell a bad code
    // from a request for English.
    EXPECT_EQ(LanguageHelper::NormaliseCode("german"), "");
    EXPECT_EQ(LanguageHelper::NormaliseCode("d3"), "");
    EXPECT_EQ(LanguageHelper::NormaliseCode(""), "");
}

} // namespace
} // namespace gh::game
