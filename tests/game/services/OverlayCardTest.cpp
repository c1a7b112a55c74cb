// The services' cards answer taps the way the screens' buttons do: a tap lands on a button's 2D
// collider through Physics2D, a hidden button takes none, a tap beside every button does nothing,
// and a card holds the pointer only while it is up.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/shapes/ShapeRectangle.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/ui/SimpleButton.h"
#include <gtest/gtest.h>
#include <memory>

namespace gh::game::test {
namespace {

// Drives cards with live platform events instead of scripted taps. Screen size and input source
// are set before the first frame, so every card is created with both in place.
struct CardWorld {
    World world;
    std::shared_ptr<LiveInputSource> input = std::make_shared<LiveInputSource>();
    CardWorld()
    {
        world.Sub<Screen>().SetSize(720, 1280);
        world.Sub<Input>().SetSource(input);
        world.RunFrames(1);
    }
    // Taps, for one frame, where the card's camera shows `local` (a point in the card's own space).
    void TapAt(const OverlayCard& card, Vector3 local)
    {
        // The point is projected with the card's own camera, so a tap lands where the card is
        // drawn. The offset is simply added to the card's position, without turning or scaling it.
        Camera* cam = card.cameraObject()->GetComponent<Camera>();
        Vector3 s = cam->WorldToScreenPoint(card.transform().position() + local);
        Vector2 at(s.x, s.y);
        // Press and release go into separate frames, so the button sees a press that is held
        // across a frame and then let go.
        input->Push(PlatformEvent::MouseMove(at));
        input->Push(PlatformEvent::MouseDown(0, at));
        world.RunFrames(1);
        input->Push(PlatformEvent::MouseUp(0, at));
        world.RunFrames(1);
    }
    // Subtracts the card's position because TapAt adds it again, which leaves the button's world
    // position.
    void TapOn(const OverlayCard& card, const GameObject& button) { TapAt(card, button.transform().position() - card.transform().position()); }
};

TEST(OverlayCard, ConsentButtonsAnswerAndATapBesideThemDoesNot)
{
    struct Case {
        const char* tap; // "accept", "decline", "beside"
        int stored;
    };
    for (Case c : {Case{"accept", 1}, Case{"decline", 0}, Case{"beside", -1}}) {
        SCOPED_TRACE(c.tap);
        CardWorld w;
        int answers = 0;
        // The callback only counts; which answer was given is read from the stored value below.
        ConsentCard* card = ConsentCard::ShowIfUnanswered(w.world, [&](bool) { ++answers; }, {});
        ASSERT_TRUE(card);
        w.world.RunFrames(1);
        EXPECT_TRUE(w.world.Sub<Input>().overlayActive());
        std::string tap = c.tap;
        if (tap == "accept") w.TapOn(*card, card->acceptButton->gameObject());
        else if (tap == "decline") w.TapOn(*card, card->declineButton->gameObject());
        else w.TapAt(*card, Vector3(3.5f, 4.5f, 0));
        EXPECT_EQ(ConsentCard::StoredAnswer(w.world), c.stored);
        // Declining stores 0 and is an answer too, so the test is for zero or more. Only -1 means
        // that nobody answered, and then the callback must not have run.
        EXPECT_EQ(answers, c.stored >= 0 ? 1 : 0);
        // The pointer is checked one frame after the answer, when the card has had time to let go
        // of it.
        w.world.RunFrames(1);
        EXPECT_EQ(w.world.Sub<Input>().overlayActive(), c.stored < 0) << "the pointer goes back to the game with the card";
    }
}

TEST(OverlayCard, AdvertClosesOnlyThroughAButtonThatShows)
{
    CardWorld w;
    int closed = 0, rewarded = 0;
    AdvertCard* card = AdvertCard::Show(w.world, AdvertKind::Interstitial, 0.5f, false, 0, {});
    card->onClosed = [&] { ++closed; };
    w.world.RunFrames(1);
    // Kept as an offset from the card because the same spot is tapped twice: first while the
    // button is hidden, where it must do nothing, and later when it shows.
    Vector3 closeAt = card->closeButton->transform().position() - card->transform().position();
    w.TapAt(*card, closeAt);
    EXPECT_EQ(closed, 0) << "the close button is hidden during the countdown";
    // Longer than the 0.5 s countdown given to Show, so the card may be closed from here on.
    w.world.RunFor(0.6f);
    ASSERT_TRUE(card->closable());
    w.TapAt(*card, Vector3(-4, 5, 0));
    EXPECT_EQ(closed, 0) << "a tap on the panel is no close";
    w.TapAt(*card, closeAt + Vector3(2.3f, 0.6f, 0)); // the button's corner
    EXPECT_EQ(closed, 1);
    w.world.RunFrames(1);
    EXPECT_FALSE(w.world.Sub<Input>().overlayActive());

    AdvertCard* video = AdvertCard::Show(w.world, AdvertKind::Rewarded, 5, false, 0, {});
    // The counter carries on from the first card, so the 2 expected below means one more close.
    video->onClosed = [&] { ++closed; };
    video->onRewardEarned = [&] { ++rewarded; };
    w.world.RunFrames(1);
    w.TapOn(*video, video->skipButton->gameObject());
    EXPECT_EQ(closed, 2) << "skipped before the reward";
    EXPECT_EQ(rewarded, 0);
}

// Width divided by height decides the fit: 720x1280 is 0.56 and 960x1280 is 0.75, where the panel
// keeps its drawn size. 1080x2340 is 0.46 and 1080x2640 is 0.41, too narrow, so the content has to
// shrink although these screens have more pixels across.
TEST(OverlayCard, EachCardsPanelStaysOnEveryScreenShapeAndKeepsItsSizeWhereItFits)
{
    struct Shape {
        int width, height;
        bool fullSize; // wide enough for the panel as drawn
    };
    for (Shape shape : {Shape{720, 1280, true}, Shape{960, 1280, true}, Shape{1080, 2340, false}, Shape{1080, 2640, false}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        CardWorld w;
        // Replaces the 720x1280 of CardWorld before any card exists, so the cards are laid out for
        // this shape.
        w.world.Sub<Screen>().SetSize(shape.width, shape.height);
        std::vector<OverlayCard*> cards = {AdvertCard::Show(w.world, AdvertKind::Rewarded, 5, false, 0, {}),
                                           ConsentCard::ShowIfUnanswered(w.world, {}, {})};
        w.world.RunFrames(1);
        for (OverlayCard* card : cards) {
            ASSERT_TRUE(card);
            SCOPED_TRACE(card->gameObject().name);
            auto* panel = card->content->transform().Find("Panel")->gameObject().GetComponent<ShapeRectangle>();
            ASSERT_TRUE(panel);
            Camera* cam = card->camera.get();
            // Half the panel's width in world units. The lossy scale includes the shrinking of the
            // content above it, so the edges below are those really drawn.
            float half = panel->width * 0.5f * panel->transform().lossyScale().x;
            // Both edges are turned into pixels by the card's camera and must lie strictly inside
            // the screen's width.
            float left = cam->WorldToScreenPoint(panel->transform().position() - Vector3(half, 0, 0)).x;
            float right = cam->WorldToScreenPoint(panel->transform().position() + Vector3(half, 0, 0)).x;
            EXPECT_GT(left, 0);
            EXPECT_LT(right, float(shape.width));
            if (shape.fullSize) EXPECT_FLOAT_EQ(card->content->transform().localScale().x, 1.0f);
            else EXPECT_LT(card->content->transform().localScale().x, 1.0f);
        }
    }
}

// Unlike the other cards, a banner stays up during play, so it must never claim the pointer.
TEST(OverlayCard, ABannerLeavesThePointerToTheGame)
{
    CardWorld w;
    AdvertBanner::Show(w.world, {});
    w.world.RunFrames(2);
    EXPECT_FALSE(w.world.Sub<Input>().overlayActive());
}

} // namespace
} // namespace gh::game::test
