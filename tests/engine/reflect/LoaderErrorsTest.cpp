// What a content author reads for each kind of broken template: file, JSON path, what was expected.
#include "engine/core/Log.h"
#include "engine/reflect/Templates.h"
#include "support/ContentFolder.h"
#include "support/Probe.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

// Feeds broken templates to TemplateLibrary and compares the exact text an author would read. Most
// of the inputs are JSON strings parsed here and passed to Add with a LoadContext, which collects
// the issues under the file name it was given; the others are written to a temporary content
// folder and read by name or path. A refusal shows as a null result, as lastError and, where a
// LogCapture is checked, as a log entry. The later tests cover reference cycles, nesting depth,
// count limits and syntax errors.
struct BrokenCase {
    const char* what;
    const char* json;
    std::string expected; // every issue, one a line
};

// Each row runs through the same steps: add a good template, add the broken one, then compare the
// issue text in the context, the library and the log. Comparing whole strings also catches an
// extra issue, not just a missing one.
TEST(LoaderErrors, EachBrokenInputIsReportedPrecisely)
{
    // Paths count list entries from 0, so the bad value in [1, "x", 3] is /position/1. The file
    // part is the context's "t.json", while messages about cycles use "case", the name passed to
    // Add. The value 5000000000 is a whole number, so it gets the range message and not the type
    // one. The last row holds two mistakes and expects both, which shows that loading goes on
    // after the first issue.
    const BrokenCase cases[] = {
        {"name not a string", R"({"name": 5})", "t.json: /name: expected a string, found 5"},
        {"unknown object key", R"({"name": "A", "colour": "red"})",
         "t.json: /colour: unknown key \"colour\" (an object has: name, tag, layer, active, position, rotation, scale, components, children, template, overrides)"},
        {"position too short", R"({"position": [1, 2]})", "t.json: /position: expected an array of 3 numbers, found [1,2]"},
        {"position element", R"({"position": [1, "x", 3]})", "t.json: /position/1: expected a number, found \"x\""},
        {"rotation", R"({"rotation": "up"})", "t.json: /rotation: expected Euler angles [x, y, z] in degrees, found \"up\""},
        {"zero quaternion", R"({"rotation": [0, 0, 0, 0]})", "t.json: /rotation: a rotation quaternion cannot be zero"},
        {"unknown layer", R"({"layer": "Nope"})", "t.json: /layer: unknown layer \"Nope\""},
        {"layer out of range", R"({"layer": 40})", "t.json: /layer: layer 40 is out of range 0..31"},
        {"active not a bool", R"({"active": "yes"})", "t.json: /active: expected true or false, found \"yes\""},
        {"components not a list", R"({"components": {"type": "Probe"}})", "t.json: /components: expected an array of components, found {\"type\":\"Probe\"}"},
        {"component without type", R"({"components": [{"count": 1}]})", "t.json: /components/0: expected a component {\"type\": \"Name\", ...}, found {\"count\":1}"},
        {"unknown component", R"({"components": [{"type": "Nope"}]})", "t.json: /components/0: unknown component type \"Nope\""},
        {"unknown field", R"({"components": [{"type": "Probe", "nope": 1}]})", "t.json: /components/0/nope: unknown field \"nope\" of Probe"},
        {"int field", R"({"components": [{"type": "Probe", "count": "many"}]})", "t.json: /components/0/count: expected a whole number, found \"many\""},
        {"int out of range", R"({"components": [{"type": "Probe", "count": 5000000000}]})", "t.json: /components/0/count: value 5000000000 is out of range"},
        {"float field", R"({"components": [{"type": "Probe", "speed": true}]})", "t.json: /components/0/speed: expected a number, found true"},
        {"list element", R"({"components": [{"type": "Probe", "numbers": [1, "two"]}]})", "t.json: /components/0/numbers/1: expected a whole number, found \"two\""},
        {"enabled", R"({"components": [{"type": "Probe", "enabled": 2}]})", "t.json: /components/0/enabled: expected true or false, found 2"},
        {"missing path", R"({"components": [{"type": "Probe", "target": "#Missing"}]})", "t.json: /components/0/target: no object at \"#Missing\""},
        {"reference without prefix", R"({"components": [{"type": "Probe", "target": "Missing"}]})",
         "t.json: /components/0/target: reference \"Missing\" must start with # (inside this tree) or @ (a template or asset)"},
        {"reference of the wrong type", R"({"components": [{"type": "Probe", "partner": "#Plain"}], "children": [{"name": "Plain"}]})",
         "t.json: /components/0/partner: \"#Plain\" has no Probe"},
        {"reference not a string", R"({"components": [{"type": "Probe", "target": 3}]})",
         "t.json: /components/0/target: expected a reference string (\"#path\" or \"@name\"), found 3"},
        {"wired call unknown", R"({"components": [{"type": "Probe", "onPing": [{"target": "#", "call": "Probe.Nope"}]}]})",
         "t.json: /components/0/onPing/0: no operation \"Probe.Nope\""},
        {"wired call shape", R"({"components": [{"type": "Probe", "onPing": [{"call": "Probe.Ping"}]}]})",
         "t.json: /components/0/onPing/0: expected {\"target\": \"#path\", \"call\": \"Type.Method\"}, found {\"call\":\"Probe.Ping\"}"},
        {"wired call without dot", R"({"components": [{"type": "Probe", "onPing": [{"target": "#", "call": "Ping"}]}]})",
         "t.json: /components/0/onPing/0: call \"Ping\" must be written Type.Method"},
        {"children not a list", R"({"children": {"name": "A"}})", "t.json: /children: expected an array of objects, found {\"name\":\"A\"}"},
        {"deep child", R"({"children": [{"name": "A"}, {"name": "B", "children": [{"components": [{"type": "Probe", "speed": "fast"}]}]}]})",
         "t.json: /children/1/children/0/components/0/speed: expected a number, found \"fast\""},
        {"missing template", R"({"children": [{"template": "templates/none"}]})",
         "t.json: /children/0/template: template \"templates/none\" cannot be loaded: cannot open " GRAVHAND_SOURCE_DIR "/content/templates/none.json: No such file or directory"},
        {"override of a missing child", R"({"children": [{"template": "templates/part", "overrides": {"Nope": {"scale": 2}}}]})",
         "t.json: /children/0/overrides/Nope: no child \"Nope\" in the template (it has: Bit, Twin, Twin)"},
        {"override path past a leaf", R"({"children": [{"template": "templates/part", "overrides": {"Bit/Tip": {"scale": 2}}}]})",
         "t.json: /children/0/overrides/Bit/Tip: no child \"Tip\" in \"Bit\" (it has no children)"},
        {"override path with an empty step", R"({"children": [{"template": "templates/part", "overrides": {"Bit//Tip": {"scale": 2}}}]})",
         "t.json: /children/0/overrides/Bit//Tip: the child path \"Bit//Tip\" has an empty step"},
        {"override of a name two children share", R"({"children": [{"template": "templates/part", "overrides": {"Twin": {"scale": 2}}}]})",
         "t.json: /children/0/overrides/Twin: \"Twin\" names 2 children of the template; rename one to override it"},
        {"override field", R"({"children": [{"template": "templates/part", "overrides": {"Bit": {"components": [{"type": "Probe", "count": []}]}}}]})",
         "t.json: /children/0/overrides/Bit/components/0/count: expected a whole number, found []"},
        {"template itself", R"({"children": [{"template": "case"}]})", "t.json: /children/0/template: template \"case\" contains itself"},
        {"reference to itself", R"({"components": [{"type": "Probe", "target": "@case"}]})",
         "t.json: /components/0/target: template \"case\" cannot be loaded: template \"case\" refers to itself: case -> case"},
        {"newer format", R"({"format": 2, "name": "A"})", "t.json: /format: format 2 is newer than this game understands (1)"},
        {"not an object", R"([1, 2])", "t.json: expected a JSON object, found [1,2]"},
        {"two problems", R"({"name": 1, "components": [{"type": "Probe", "count": 1.5}]})",
         "t.json: /name: expected a string, found 1\nt.json: /components/0/count: expected a whole number, found 1.5"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps templates and errors from carrying over. The content
        // folder is the source tree's own because the row with a missing template expects that
        // path in its message.
        World world(WorldOptions{.contentDir = GRAVHAND_SOURCE_DIR "/content"});
        auto& lib = world.Sub<TemplateLibrary>();
        {
            // The good part gets its own context in its own scope, so the context checked below
            // holds the broken input's issues alone.
            LoadContext ctx(&world, "part.json");
            // The override rows rely on this shape: Bit has no children, so "Bit/Tip" leads past a
            // leaf, and the two children named Twin make that name ambiguous.
            ASSERT_NE(lib.Add("templates/part", Json::parse(R"({"name": "Part", "children": [{"name": "Bit", "components": [{"type": "Probe"}]}, {"name": "Twin"}, {"name": "Twin"}]})"), ctx), nullptr);
        }
        // Capturing starts after the good part was added, so the log holds what the broken
        // template causes.
        LogCapture log;
        LoadContext ctx(&world, "t.json");
        EXPECT_EQ(lib.Add("case", Json::parse(c.json), ctx), nullptr);
        std::string summary = ctx.Summary();
        // Summary ends its last line with a newline that the expected text lacks. The empty check
        // is needed because pop_back on an empty string is undefined.
        if (!summary.empty()) summary.pop_back();
        EXPECT_EQ(summary, c.expected);
        EXPECT_EQ(lib.lastError(), c.expected);
        EXPECT_TRUE(log.Contains("template \"case\" refused:\n" + c.expected));
        // Refused whole: nothing of it stays, and the good template is still there.
        world.Frame(1.0f / 60.0f);
        // The one child left is templates/part; a half-built "case" would make it two.
        EXPECT_EQ(world.libraryRoot().transform().childCount(), 1);
        EXPECT_NE(lib.Get("templates/part"), nullptr);
    }
}

// Asking for a leads to b through a's reference, and b's child C leads back to a while a is still
// loading. The library has to notice the name in progress instead of loading round and round.
TEST(LoaderErrors, TemplatesThatReferToEachOtherAreRefusedWithTheChain)
{
    test::ContentFolder content;
    content.Write("templates/a.json", R"({"name": "A", "components": [{"type": "Probe", "target": "@templates/b"}]})");
    content.Write("templates/b.json", R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Probe", "target": "@templates/a"}]}]})");
    World world(WorldOptions{.contentDir = content.path()});
    LogCapture log;
    EXPECT_EQ(world.Sub<TemplateLibrary>().Get("templates/a"), nullptr);
    // The message is searched, not compared whole, because the cycle is found while b is being
    // loaded for a, and the outer steps put their own text around it.
    EXPECT_NE(world.Sub<TemplateLibrary>().lastError().find("template \"templates/a\" refers to itself: templates/a -> templates/b -> templates/a"),
              std::string::npos)
        << world.Sub<TemplateLibrary>().lastError();
    // b was refused on the way, and both stay refused without being read again.
    EXPECT_EQ(world.Sub<TemplateLibrary>().Get("templates/b"), nullptr);
    EXPECT_EQ(world.Sub<TemplateLibrary>().Get("templates/a"), nullptr);
    // One refusal for each of the two templates. The two lookups just above add none, so a refused
    // name is remembered and not reported again.
    EXPECT_EQ(log.Count("refused"), 2);
}

// Builds 50,000 objects inside one another, far more than a recursive reader could be expected to
// follow on its stack, and expects the reader to stop at a fixed depth.
TEST(LoaderErrors, ATreeNestedTooDeeplyIsRefusedBeforeItIsBuilt)
{
    test::ContentFolder content;
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += R"({"name": "N", "children": [)";
    // Closing each level keeps the text valid JSON, so depth is the one reason left to refuse it.
    for (int i = 0; i < 50000; ++i) deep += "]}";
    content.Write("templates/deep.json", deep);
    World world(WorldOptions{.contentDir = content.path()});
    LogCapture log;
    EXPECT_EQ(world.Sub<TemplateLibrary>().Get("templates/deep"), nullptr);
    // Each level is 27 characters long and opens two brackets, an object and a list. 64 levels
    // therefore use 1728 characters and reach depth 128, and the bracket at column 1729 is the
    // first one too deep.
    EXPECT_EQ(world.Sub<TemplateLibrary>().lastError(), content / "templates/deep.json:1:1729: nested deeper than 128 levels");
}

// Counts past the limits are refused whole with the limit named: a template of 20,000 parts would
// otherwise cost seconds a frame.
TEST(LoaderErrors, TooManyChildrenComponentsOrElementsAreRefusedNamingTheLimit)
{
    // Writes a JSON list with n copies of the item, with a comma before each one but the first, so
    // n = 0 gives "[]" and no trailing comma appears.
    auto many = [](const std::string& item, size_t n) {
        std::string out = "[";
        for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out + "]";
    };
    // The texts are std::string because they are built at run time. In the last row the root is 1
    // object and each B with its children is 1001. Nine of them make 9010, the tenth B is number
    // 9011, and its child at index 989 is number 10001, the first over the limit.
    struct Case {
        const char* what;
        std::string json, expected;
    } cases[] = {
        {"children", R"({"name": "A", "children": )" + many(R"({"name": "C"})", 20000) + "}",
         "t.json: /children: 20000 children, more than the 1000 allowed"},
        {"components", R"({"name": "A", "components": )" + many(R"({"type": "Probe"})", 20000) + "}",
         "t.json: /components: 20000 components, more than the 100 allowed"},
        {"list elements", R"({"name": "A", "components": [{"type": "Probe", "numbers": )" + many("1", 10001) + "}]}",
         "t.json: /components/0/numbers: 10001 elements, more than the 10000 allowed"},
        // 20 times 1000 children, each within its own limit: the whole file is over.
        {"objects in all", R"({"name": "A", "children": )" + many(R"({"name": "B", "children": )" + many(R"({"name": "C"})", 1000) + "}", 20) + "}",
         "t.json: /children/9/children/989: the file makes more than the 10000 objects allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row adds its template as "case", so each gets a new world where that name is free.
        World world(WorldOptions{.contentDir = GRAVHAND_SOURCE_DIR "/content"});
        LogCapture log;
        LoadContext ctx(&world, "t.json");
        EXPECT_EQ(world.Sub<TemplateLibrary>().Add("case", Json::parse(c.json), ctx), nullptr);
        EXPECT_EQ(world.Sub<TemplateLibrary>().lastError(), c.expected);
    }
    // A nested template's objects count too: 20 copies of a 1001-object part pass no single limit.
    World world(WorldOptions{.contentDir = GRAVHAND_SOURCE_DIR "/content"});
    LogCapture log;
    auto& lib = world.Sub<TemplateLibrary>();
    LoadContext partCtx(&world, "part.json");
    // 1000 children is exactly the limit and still accepted, which makes this part 1001 objects
    // with its root.
    ASSERT_NE(lib.Add("part", Json::parse(R"({"name": "P", "children": )" + many(R"({"name": "C"})", 1000) + "}"), partCtx), nullptr);
    LoadContext ctx(&world, "t.json");
    EXPECT_EQ(lib.Add("case", Json::parse(R"({"name": "A", "children": )" + many(R"({"template": "part"})", 20) + "}"), ctx), nullptr);
    // The root and nine copies make 1 + 9 * 1001 = 9010 objects, and a tenth would make 10011, so
    // index 9 is refused. The issue points at the placement, not at an object inside the part. Had
    // the part's own load counted here as well, index 8 would already have failed.
    EXPECT_EQ(lib.lastError(), "t.json: /children/9/template: the file makes more than the 10000 objects allowed");
}

// Reads a file with a doubled comma directly through ReadJsonFile, without a world or a library.
TEST(LoaderErrors, ASyntaxErrorNamesItsLineAndColumn)
{
    test::ContentFolder content;
    content.Write("syntax.json", "{\n  \"name\": \"A\",\n  \"scale\": [1, 2,, 3]\n}\n");
    const std::string path = content / "syntax.json";
    Json doc;
    std::string error;
    EXPECT_FALSE(ReadJsonFile(path, doc, error));
    EXPECT_EQ(error.rfind(path + ":3:18: syntax error", 0), 0u) << error;
}

} // namespace
} // namespace gh
