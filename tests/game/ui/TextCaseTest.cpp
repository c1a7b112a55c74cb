/*
 * Checks upper-casing and the UTF-8 helpers against fixed strings. A table pairs each input with a
 * language code, because some case rules depend on the language. Damaged input must keep its
 * undecodable bytes, and the last test encodes code points, decodes them again and tells a
 * decoding error from a real U+FFFD.
 */
#include "game/ui/TextCase.h"
#include "engine/render/text/Utf8.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

struct UpperCase {
    const char* lang;
    const char* in;
    const char* out;
};

TEST(TextCase, UpperCasesEveryScriptByItsLanguage)
{
    const UpperCase cases[] = {
        {"EN", "level 5", "LEVEL 5"},
        {"DE", "Straße größer", "STRASSE GRÖSSER"},
        {"FR", "niveau réussi, à bientôt ! œuvre", "NIVEAU RÉUSSI, À BIENTÔT ! ŒUVRE"},
        {"ES", "¡año niño!", "¡AÑO NIÑO!"},
        {"PT", "ação concluída", "AÇÃO CONCLUÍDA"},
        {"PL", "źdźbło łąka", "ŹDŹBŁO ŁĄKA"},
        {"CS", "příliš žluťoučký", "PŘÍLIŠ ŽLUŤOUČKÝ"},
        {"RU", "уровень пройден, ёж", "УРОВЕНЬ ПРОЙДЕН, ЁЖ"},
        {"UK", "їжак ґанок", "ЇЖАК ҐАНОК"},
        {"EN", "ħ ŀ ǆ", "Ħ Ŀ Ǆ"},
        {"VI", "tiếng việt", "TIẾNG VIỆT"},
        // Turkish and Azerbaijani keep the dot on i; elsewhere i is I. Dotless ı is always I.
        {"TR", "istanbul ılık", "İSTANBUL ILIK"},
        {"EN", "istanbul ılık", "ISTANBUL ILIK"},
        // Greek: final sigma, and in Greek titles the accents go.
        {"EN", "ελληνικά", "ΕΛΛΗΝΙΚΆ"},
        {"EL", "ελληνικά ήρωας ΐ", "ΕΛΛΗΝΙΚΑ ΗΡΩΑΣ Ϊ"},
        {"EN", "ﬁnal", "FINAL"},
        {"EN", "ｆｕｌｌ", "ＦＵＬＬ"},
        {"HY", "բարեւ", "ԲԱՐԵՒ"},
        // Scripts without case are left as they are.
        {"JA", "レベル 5 クリア", "レベル 5 クリア"},
        {"ZH", "第5关 ok", "第5关 OK"},
        {"KO", "레벨 클리어!", "레벨 클리어!"},
        {"AR", "مرحبا", "مرحبا"},
        {"TH", "สวัสดี", "สวัสดี"},
    };
    for (const UpperCase& c : cases) EXPECT_EQ(ToUpper(c.in, c.lang), c.out) << c.lang << " " << c.in;
}

TEST(TextCase, MalformedUtf8PassesThroughUntouched)
{
    // Joined from pieces because a hex escape swallows every hex digit after it: \xFF and c in one
    // literal would read as \xFFc. The bad parts are a lone lead byte, an invalid byte, a cut-off
    // three-byte sequence and an encoded surrogate.
    const std::string broken = std::string("ab\xC3") + "\xFF" + "c\xE2\x82" + "d\xED\xA0\x80";
    EXPECT_EQ(ToUpper(broken), std::string("AB\xC3") + "\xFF" + "C\xE2\x82" + "D\xED\xA0\x80");
    EXPECT_EQ(ToUpper(""), "");
}

TEST(TextCase, Utf8RoundTrip)
{
    // Includes the length limits: 0x7FF is the last two-byte code point, 0x800 the first
    // three-byte one, 0x10000 the first four-byte one.
    for (uint32_t cp : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0x3042u, 0xFFFDu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
        std::string s;
        AppendUtf8(s, cp);
        size_t pos = 0;
        EXPECT_EQ(DecodeUtf8(s, pos), cp);
        EXPECT_EQ(pos, s.size());
    }
    // Overlong "/" is not text.
    std::string overlong = "\xC0\xAF";
    size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(overlong, pos), kReplacementCharacter);
    // Only one byte is consumed on an error, so decoding resumes at \xAF.
    EXPECT_EQ(pos, 1u);
    EXPECT_FALSE(IsUtf8(overlong));
    EXPECT_TRUE(IsUtf8("\xEF\xBF\xBD is a real replacement character"));
}

} // namespace
} // namespace gh::game
