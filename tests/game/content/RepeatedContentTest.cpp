// The screens are placed templates, not copies: no large piece of a scene file or a screen template is
// written out twice. A copy found here belongs in a template of its own, placed with its changed fields.
#include "engine/core/World.h"
#include "engine/reflect/ContentCheck.h"
#include "engine/reflect/JsonReader.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// About one shape or text component with its colour: smaller pieces (a coin's disc, a label's
// outline) may repeat without being worth a template.
constexpr size_t kLargestCopy = 60;

TEST(RepeatedContent, NoScreenOrSceneWritesOutTheSamePieceTwice)
{
    World world;
    const std::filesystem::path content(world.contentDir());
    std::vector<std::pair<std::string, Json>> docs;
    for (const char* folder : {"scenes", "templates/ui"})
        for (auto& e : std::filesystem::directory_iterator(content / folder)) {
            if (e.path().extension() != ".json") continue;
            Json doc;
            std::string error;
            ASSERT_TRUE(ReadJsonFile(e.path().string(), doc, error)) << error;
            docs.emplace_back(std::filesystem::relative(e.path(), content).generic_string(), std::move(doc));
        }
    std::sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ASSERT_GT(docs.size(), 10u);
    for (const RepeatedSubtree& r : FindRepeatedSubtrees(docs, kLargestCopy)) {
        std::string places;
        for (const std::string& p : r.places) places += "\n  " + p;
        ADD_FAILURE() << r.values << " values written " << r.places.size() << " times:" << places;
    }
}

} // namespace
} // namespace gh::game::test
