// The finder of content written out twice: what it reports, where, and what it leaves alone.
#include "engine/reflect/ContentCheck.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

using Json = nlohmann::json;

// Turns the finder's result into text, one line for each repeated subtree with its size and its
// places, so that a table of JSON documents can be checked by comparing strings. The order of
// subtrees and places is kept as found, so the comparison covers it too. A subtree's size counts
// each object, list and plain value as one, without the keys.
std::string Report(const std::vector<RepeatedSubtree>& found)
{
    std::string s;
    for (const RepeatedSubtree& r : found) {
        s += std::to_string(r.values) + ":";
        for (const std::string& p : r.places) s += " [" + p + "]";
        s += "\n";
    }
    return s;
}

TEST(RepeatedSubtrees, ReportsTheLargestCopiesOnceWithTheirPlaces)
{
    // A badge of 9 values: the object, its name, its list, and the list's two objects of 3 values each.
    const char* badge = R"({"name": "Badge", "children": [{"name": "A", "layer": 1}, {"name": "B", "layer": 2}]})";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Json>> docs;
        // The smallest size that is reported, itself included: a copy of 9 values is found when 9
        // is asked for.
        size_t minValues;
        std::string expected;
    };
    // The cells differ in name, so they are no copies themselves. Their children lists are: one
    // list plus the badge's 9 values makes 10.
    const Json twoCells = Json::parse(std::string(R"({"name": "Grid", "children": [{"name": "Cell0", "children": [)") + badge +
                                      R"(]}, {"name": "Cell1", "children": [)" + badge + "]}]}");
    // When B differs in its layer, the badge and its list differ as well, and what remains is A
    // with 3 values. In the key order row the object, its list, three numbers and one bool make 6.
    // The names in brackets leave out objects without a name.
    const Case cases[] = {
        {"two cells holding the same badge: the badge's list is the largest copy, the badge inside it is not repeated",
         {{"grid.json", twoCells}},
         5,
         "10: [grid.json: /children/0/children (Grid/Cell0)] [grid.json: /children/1/children (Grid/Cell1)]\n"},
        {"below the size asked for", {{"grid.json", twoCells}}, 11, ""},
        {"the same copy in two files",
         {{"a.json", Json::parse(badge)}, {"b.json", Json::parse(std::string(R"({"children": [)") + badge + "]}")}},
         9,
         "9: [a.json: / (Badge)] [b.json: /children/0 (Badge)]\n"},
        {"differing in one value is no copy",
         {{"a.json", Json::parse(badge)}, {"b.json", Json::parse(R"({"name": "Badge", "children": [{"name": "A", "layer": 1}, {"name": "B", "layer": 3}]})")}},
         3,
         "3: [a.json: /children/0 (Badge/A)] [b.json: /children/0 (Badge/A)]\n"},
        {"key order does not hide a copy",
         {{"a.json", Json::parse(R"({"x": [1, 2, 3], "y": true})")}, {"b.json", Json::parse(R"({"y": true, "x": [1, 2, 3]})")}},
         6,
         "6: [a.json: /] [b.json: /]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Report(FindRepeatedSubtrees(c.docs, c.minValues)), c.expected);
    }
}

} // namespace
} // namespace gh
