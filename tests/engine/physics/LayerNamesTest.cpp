// Layer names belong to a world: read from its own content folder, and changed only for it. A world
// made on other content (a tool, a test fixture) once renamed the layers of every world in the process.
#include "engine/core/World.h"
#include "support/ContentFolder.h"
#include <gtest/gtest.h>

namespace gh {
namespace {

TEST(LayerNames, EachWorldReadsItsOwnContentAndKeepsItsChanges)
{
    World shipped;
    int enemy = shipped.layers().NameToLayer("Enemy");
    ASSERT_GE(enemy, 0);

    test::ContentFolder other;
    other.Write("physics.json", R"({"format": 1, "layers": ["Default", "", "", "", "", "UI", "Lava", "Moss"]})");
    WorldOptions options;
    options.contentDir = other.path();
    World renamed(options);
    EXPECT_EQ(renamed.layers().NameToLayer("Lava"), 6);
    EXPECT_EQ(renamed.layers().NameToLayer("Enemy"), -1);
    // The first world still has the shipped names.
    EXPECT_EQ(shipped.layers().NameToLayer("Enemy"), enemy);
    EXPECT_EQ(shipped.layers().NameToLayer("Lava"), -1);

    shipped.layers().SetName(30, "Scratch");
    World fresh;
    EXPECT_EQ(shipped.layers().NameToLayer("Scratch"), 30);
    EXPECT_EQ(fresh.layers().NameToLayer("Scratch"), -1);
    EXPECT_EQ(fresh.layers().GetMask({"Enemy", "Player"}), shipped.layers().GetMask({"Enemy", "Player"}));
}

} // namespace
} // namespace gh
