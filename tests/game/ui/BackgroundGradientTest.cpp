/*
 * Checks that the two background components pass a top and a bottom colour on to the shape on
 * their own object: the polygon through its gradient's ends, the quad through its four corner
 * colours, which take the two colours the other way up.
 */
#include "engine/core/World.h"
#include "engine/render/shapes/ShapePolygon.h"
#include "game/ui/BackgroundGradient.h"
#include <gtest/gtest.h>

namespace gh::game {
namespace {

TEST(BackgroundGradient, PolygonRunsBottomToTopAndQuadCrossesThem)
{
    World w;
    const Color top = Rgb(40, 120, 250), bottom = Rgb(250, 200, 80);
    GameObject* p = w.CreateObject("Poly");
    auto* poly = p->AddComponent<ShapeRegularPolygon>();
    poly->radius = 30;
    auto* pg = p->AddComponent<BackgroundGradientPoly>();
    GameObject* q = w.CreateObject("Quad");
    auto* quad = q->AddComponent<ShapeQuad>();
    auto* qg = q->AddComponent<BackgroundGradientQuad>();
    pg->SetColors(top, bottom);
    qg->SetColors(top, bottom);
    EXPECT_TRUE(poly->gradient);
    EXPECT_EQ(poly->gradientStartColor, bottom);
    EXPECT_EQ(poly->gradientEndColor, top);
    // The start holds the bottom colour and must lie lower than the end.
    EXPECT_LT(poly->gradientStart.y, poly->gradientEnd.y);
    EXPECT_EQ(quad->colorB, bottom); // top edge
    EXPECT_EQ(quad->colorC, bottom);
    EXPECT_EQ(quad->colorA, top);    // bottom edge
    EXPECT_EQ(quad->colorD, top);
    // Without its shape the component does nothing.
    auto* lone = w.CreateObject("Lone")->AddComponent<BackgroundGradientPoly>();
    lone->SetColors(top, bottom);
    // With no shape on the object the reference stays null, and SetColors has to cope with that.
    EXPECT_EQ(lone->quad.get(), nullptr);
}

} // namespace
} // namespace gh::game
