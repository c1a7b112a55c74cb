// The one JSON reading path: every way a text can be broken comes back as "file:line:column: what".
#include "engine/reflect/JsonReader.h"
#include "support/TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace gh {
namespace {

// Feeds broken and borderline JSON to ParseJson, ReadJsonFile, ReadJsonGuarded and JsonPreview and
// compares the messages and previews character by character. Parsing and file reading share one
// shape: a bool result, a Json filled through a reference and an error string. Nested builds the
// deep inputs by writing all openers and then all closers, so the text stays balanced and only its
// depth can be at fault.
std::string Nested(size_t depth, const char* open, const char* close)
{
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(JsonReader, EachBrokenTextIsReportedWithLineAndColumn)
{
    // A limit of 4 keeps the boundary cases short: Nested(4) must read, and Nested(5) must fail at
    // column 5, the first bracket past the limit. Columns count from 1, so the 11 characters of
    // the truncated text give 1:12, one past its end.
    const JsonLimits limits{4};
    struct Case {
        const char* what;
        std::string text;
        std::string expected; // "" when the text reads
    } cases[] = {
        {"syntax", "{\n  \"a\": [1,, 2]\n}", "f.json:2:11: syntax error while parsing value - unexpected ','; expected '[', '{', or a literal"},
        {"number beyond a double", "{\"a\":\n 1e400}", "f.json:2:2: number overflow parsing '1e400'"},
        {"negative beyond a double", "[-1e999]", "f.json:1:2: number overflow parsing '-1e999'"},
        {"truncated", "{\"a\": [1, 2", "f.json:1:12: syntax error while parsing array - unexpected end of input; expected ']'"},
        {"empty", "", "f.json:1:1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        // The quoted token could be a secret of a settings file: it never appears.
        {"no quoted text", "{\"apiKey\": s3cret}", "f.json:1:12: syntax error while parsing value - invalid literal"},
        {"at the depth limit", Nested(4, "[", "]"), ""},
        {"arrays too deep", Nested(5, "[", "]"), "f.json:1:5: nested deeper than 4 levels"},
        {"objects too deep", "{\"a\":{\"b\":{\"c\":{\n\"d\":{}}}}}", "f.json:2:5: nested deeper than 4 levels"},
        {"brackets in strings do not nest", "[[\"[[[[[[\", \"\\\"{{{{{\"]]", ""},
        {"large integer", "[18446744073709551615, -9223372036854775808]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc;
        std::string error;
        bool ok = ParseJson(c.text, "f.json", doc, error, limits);
        EXPECT_EQ(ok, c.expected.empty()) << error;
        EXPECT_EQ(error, c.expected);
    }
}

TEST(JsonReader, AMillionLevelsAreRefusedWithoutRecursing)
{
    // Deep enough to overflow the stack of any recursive reader, copy or print.
    Json doc;
    std::string error;
    EXPECT_FALSE(ParseJson(Nested(1000000, "[", "]"), "deep.json", doc, error));
    EXPECT_EQ(error, "deep.json:1:129: nested deeper than 128 levels");
    // Each opener is 13 characters and adds two levels, an object and an array. 64 of them fill
    // the 128 levels in 832 characters, so the brace at column 833 is refused.
    EXPECT_FALSE(ParseJson(Nested(1000000, "{\"children\":[", "]}"), "deep.json", doc, error));
    EXPECT_EQ(error, "deep.json:1:833: nested deeper than 128 levels");
}

TEST(JsonReader, WrongTypesMetWhileReadingAreCaught)
{
    Json doc;
    std::string error;
    ASSERT_TRUE(ParseJson("{\"shown\": \"3\"}", "r.json", doc, error));
    // value() falls back to 0 only for a missing key. A key that holds a string throws instead,
    // and the guard must turn that exception into false and a message led by the file name.
    EXPECT_FALSE(ReadJsonGuarded("r.json", error, [&] { return doc.value("shown", 0) > 0; }));
    EXPECT_EQ(error, "r.json: type must be number, but is string");
    EXPECT_FALSE(ReadJsonGuarded("r.json", error, [&] { return doc.at("missing").is_null(); }));
    EXPECT_EQ(error, "r.json: key 'missing' not found");
    EXPECT_TRUE(ReadJsonGuarded("r.json", error, [&] { return doc.contains("shown"); }));
}

TEST(JsonReader, FilesMustBeRegularAndSmallEnough)
{
    test::TempFolder dir;
    Json doc;
    std::string error;
    EXPECT_FALSE(ReadJsonFile(dir / "none.json", doc, error));
    EXPECT_EQ(error, "cannot open " + dir / "none.json" + ": No such file or directory");

    // A pipe with no writer would block a plain open for ever.
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    EXPECT_FALSE(ReadJsonFile(dir / "fifo.json", doc, error));
    EXPECT_EQ(error, "cannot read " + dir / "fifo.json" + ": not a regular file");
    EXPECT_FALSE(ReadJsonFile(dir.path(), doc, error));
    EXPECT_EQ(error, "cannot read " + dir.path() + ": not a regular file");

    std::ofstream(dir / "big.json") << "[" << std::string(100, ' ') << "]";
    // The file is 102 bytes: two brackets and 100 spaces. A limit of 64 refuses it and the limit
    // of 102 below accepts it, so the maximum itself is allowed.
    EXPECT_FALSE(ReadJsonFile(dir / "big.json", doc, error, JsonLimits{8, 64}));
    EXPECT_EQ(error, "cannot read " + dir / "big.json" + ": 102 bytes is more than the 64 it may have");
    EXPECT_TRUE(ReadJsonFile(dir / "big.json", doc, error, JsonLimits{8, 102})) << error;
}

TEST(JsonReader, PreviewsAreShortWhateverTheValue)
{
    struct Case {
        Json value;
        std::string expected;
    } cases[] = {
        {Json(5), "5"},
        {Json::parse("{\"a\": [1, 2]}"), "{\"a\":[1,2]}"},
        {Json::parse(Nested(100, "[", "]")), "[[[[[...]]]]]"},
        {Json(std::string(100, 'x')), "\"" + std::string(56, 'x') + "..."},
        {Json(std::vector<int>(100000, 7)), "[7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,7,..."},
    };
    // The long string comes out as 60 characters: the opening quote, 56 letters and three dots,
    // with no closing quote.
    for (const Case& c : cases) EXPECT_EQ(JsonPreview(c.value), c.expected);
}

} // namespace
} // namespace gh
