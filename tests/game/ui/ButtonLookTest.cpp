/*
 * Checks the rounded rectangle geometry used to draw buttons and the press animation that
 * ButtonLook plays when its SimpleButton is touched. The geometry tests inspect the vertices
 * appended to a DrawItem directly and need no World. The animation tests touch the button, step
 * frames one at a time and record the extreme scale or offset, because the motion has to be seen
 * on the way and be gone at the end.
 */
#include "engine/core/World.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

TEST(ButtonLook, RoundedRectStaysInsideItsBoxAndRoundsTheCorners)
{
    DrawItem item;
    AppendRoundedRect(item, {1, 2}, {4, 2}, 0.5f, Color(1), Color(0, 0, 0, 1), 0.25f, 0, 8);
    ASSERT_FALSE(item.vertices.empty());
    ASSERT_EQ(item.indices.size() % 3, 0u);
    float minCornerDistance = 1e9f;
    for (const DrawVertex& v : item.vertices) {
        // The rectangle is given by centre and full size: centre (1, 2) with size (4, 2) spans x
        // from -1 to 3 and y from 1 to 3.
        EXPECT_GE(v.position.x, 1 - 2 - 1e-5f);
        EXPECT_LE(v.position.x, 1 + 2 + 1e-5f);
        EXPECT_GE(v.position.y, 2 - 1 - 1e-5f);
        EXPECT_LE(v.position.y, 2 + 1 + 1e-5f);
        EXPECT_EQ(v.position.z, 0.25f);
        // (3, 3) is the sharp top right corner. With radius 0.5 the arc centre is (2.5, 2.5),
        // about 0.707 away, so the nearest arc point is about 0.207 from the corner.
        minCornerDistance = std::min(minCornerDistance, glm::length(Vector2(v.position) - Vector2(3, 3)));
    }
    // The sharp corner itself is cut away by the radius.
    EXPECT_NEAR(minCornerDistance, std::sqrt(0.5f) - 0.5f, 1e-4f);
    for (uint32_t i : item.indices) EXPECT_LT(i, item.vertices.size());
    // Gradient: top vertices take the top colour.
    for (const DrawVertex& v : item.vertices)
        if (v.position.y > 2.999f) {
            EXPECT_GT(v.color.r, 0.99f);
        }
}

TEST(ButtonLook, FeatherFadesOutsideTheEdge)
{
    DrawItem item;
    AppendRoundedRect(item, {0, 0}, {2, 1}, 0.2f, Color(1), Color(1), 0, 0.05f, 4);
    int transparent = 0;
    for (const DrawVertex& v : item.vertices)
        if (v.color.a == 0) {
            ++transparent;
            // The half extents are 1 and 0.5. Points on a corner arc can lie slightly inside both,
            // so the bound leaves a slack of one radius, 0.2.
            EXPECT_GT(std::max(std::abs(v.position.x) - 1, std::abs(v.position.y) - 0.5f), -0.2f);
        }
    // Four segments per corner give five arc points, and four corners make 20 fully faded
    // vertices.
    EXPECT_EQ(transparent, 4 * 5);
    // A radius larger than the box is clamped to a capsule, never inverted.
    DrawItem capsule;
    AppendRoundedRect(capsule, {0, 0}, {2, 1}, 5, Color(1), Color(1), 0, 0);
    for (const DrawVertex& v : capsule.vertices) EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
}

TEST(ButtonLook, TouchSquashesAndSpringsBack)
{
    World w;
    GameObject* o = w.CreateObject("Play");
    auto* button = o->AddComponent<SimpleButton>();
    auto* look = o->AddComponent<ButtonLook>();
    // A resting scale other than 1 shows that the squash multiplies the object's own scale and
    // returns to it: the low point must be under 1.84 and the end value 2.
    o->transform().SetLocalScale(Vector3(2));
    w.RunFrames(1);
    button->OnTouch();
    float smallest = 2;
    for (int i = 0; i < 40; ++i) {
        w.RunFrames(1);
        smallest = std::min(smallest, o->transform().localScale().x);
    }
    EXPECT_LT(smallest, 2 * 0.92f);
    EXPECT_NEAR(o->transform().localScale().x, 2, 1e-4f);
    EXPECT_EQ(look->pressAmount(), 0);
    // Pressing again mid-animation starts from the resting size, never from a shrunken one.
    button->OnTouch();
    w.RunFrames(3);
    button->OnTouch();
    w.RunFrames(40);
    EXPECT_NEAR(o->transform().localScale().x, 2, 1e-4f);
}

TEST(ButtonLook, DimmedButtonShakesInstead)
{
    World w;
    GameObject* o = w.CreateObject("Offer");
    auto* button = o->AddComponent<SimpleButton>();
    auto* look = o->AddComponent<ButtonLook>();
    look->dimmed = true;
    o->transform().SetLocalPosition({1, 2, 0});
    w.RunFrames(1);
    button->OnTouch();
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        w.RunFrames(1);
        EXPECT_EQ(o->transform().localScale().x, 1);
        // The resting x is 1, so this measures the sideways offset alone.
        furthest = std::max(furthest, std::abs(o->transform().localPosition().x - 1));
    }
    EXPECT_GT(furthest, 0.03f);
    EXPECT_NEAR(o->transform().localPosition().x, 1, 1e-4f);
    DrawList list;
    look->CollectDraws(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_FALSE(list.items[0].depthTest);
}

} // namespace
} // namespace gh::game
