// The services' cards come from content/templates/cards/: a card whose template is missing or broken,
// or lacks a part its behaviour needs, is refused with the file and the field, and the game plays on
// without it.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/JsonReader.h"
#include "game/services/AdvertCard.h"
#include "game/services/ConsentCard.h"
#include "game/ui/SimpleButton.h"
#include "game/services/LocalAdvertising.h"
#include "support/ContentFolder.h"
#include <functional>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// The tests edit copies of the real cards, so the paths and component positions used in the rows
// must follow the shipped files.
const std::string kShipped = GRAVHAND_SOURCE_DIR "/content";

// A file that can't be read fails the test through EXPECT but still returns, so the caller goes on
// with whatever was read.
Json Shipped(const std::string& relative)
{
    Json doc;
    std::string error;
    EXPECT_TRUE(ReadJsonFile(kShipped + "/" + relative, doc, error)) << error;
    return doc;
}

// The shipped layers and cards, with one card file edited (or, when the edit empties it, left out).
struct CardContent {
    // Holds the temporary content folder, so this object has to outlive the world that reads from
    // it.
    gh::test::ContentFolder folder;
    CardContent(const std::string& file, const std::function<void(Json&)>& edit)
    {
        folder.Write("physics.json", Shipped("physics.json").dump());
        for (const char* card : {"overlay_card", "advert_card", "consent_card", "advert_banner"}) {
            std::string relative = std::string("templates/cards/") + card + ".json";
            Json doc = Shipped(relative);
            // The edit touches just the file the row names; the other cards are written as
            // shipped. A `file` that matches none of the four names would leave the content whole
            // and the edit unused.
            if (relative == file) edit(doc);
            // An edit that sets the document to null means the file is not written, which is how a
            // row gets a missing template.
            if (!doc.is_null()) folder.Write(relative, doc.dump(1));
        }
    }
};

// The object at `path` ("Card/CloseButton") of a template document, found by its children's names.
Json& Child(Json& doc, const std::string& path)
{
    // Walks one name at a time. For "Card/CloseButton" the first round takes "Card" and sets
    // `from` to 5; the second finds no further slash, takes "CloseButton" and ends the loop. The
    // result refers into `doc`, so it holds only until the arrays around it change.
    Json* at = &doc;
    size_t from = 0;
    while (from <= path.size()) {
        size_t to = path.find('/', from);
        std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
        Json* next = nullptr;
        // There is no break, so of two children with the same name the last one is taken.
        for (Json& c : (*at)["children"])
            if (c["name"] == name) next = &c;
        // Throws instead of returning something empty: a renamed part in a shipped card must stop
        // the test, not turn the edit into one that changes nothing.
        if (!next) throw std::runtime_error("no child " + name);
        at = next;
        if (to == std::string::npos) break;
        from = to + 1;
    }
    return *at;
}

// Relies on the card's own component being the first in the root object's list.
Json& CardComponent(Json& doc) { return doc["components"][0]; }

// Removes the first component of the type and returns at once, because erasing shifts the indices
// the loop runs on. It throws when there is none, so an edit can't pass without having changed the
// card.
void DropComponent(Json& object, const std::string& type)
{
    Json& list = object["components"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["type"] == type) {
            list.erase(i);
            return;
        }
    throw std::runtime_error("no component " + type);
}

// Picks which card a row asks for. This is separate from the file it edits, since the shared base
// can be broken while the consent card is asked for.
enum class Card { Advert, Consent, Banner };

// Gives the three cards one yes-or-no answer: true when a card came up, false when its Show
// returned null.
bool Show(World& world, Card card)
{
    switch (card) {
    case Card::Advert: return AdvertCard::Show(world, AdvertKind::Rewarded, 2, false, 0, {}) != nullptr;
    case Card::Consent: return ConsentCard::ShowIfUnanswered(world, {}, {}) != nullptr;
    case Card::Banner: return AdvertBanner::Show(world, {}) != nullptr;
    }
    return false;
}

TEST(CardTemplates, BrokenCardContentIsRefusedNamingTheFileAndTheField)
{
    struct Case {
        const char* what;
        Card card;
        const char* file;
        std::function<void(Json&)> edit;
        std::string expected; // a line of the error log holds this
    };
    // The expected lines come in two forms. A value that can't be read is named by its place in
    // the document, such as /children/1/children/0/components/0/cornerRadus, where "Card" is the
    // second child of the root and "Panel" its first. A part that reads well but isn't usable is
    // named by component and field, such as AdvertCard.closeButton. The row for the shared base
    // asks for the consent card but must name overlay_card.json, the file with the fault.
    const Case cases[] = {
        {"the card's file is missing", Card::Advert, "templates/cards/advert_card.json", [](Json& d) { d = nullptr; },
         "templates/cards/advert_card.json: No such file or directory"},
        {"a misspelt field of a part", Card::Advert, "templates/cards/advert_card.json",
         [](Json& d) { Child(d, "Card/Panel")["components"][0]["cornerRadus"] = 0.7; },
         "templates/cards/advert_card.json: /children/1/children/0/components/0/cornerRadus: unknown field \"cornerRadus\" of ShapeRectangle"},
        {"the root lacks the card's component", Card::Advert, "templates/cards/advert_card.json",
         [](Json& d) { d["components"] = Json::array(); },
         "templates/cards/advert_card.json: the root object has no AdvertCard component"},
        {"a button left unset", Card::Advert, "templates/cards/advert_card.json", [](Json& d) { CardComponent(d).erase("closeButton"); },
         "templates/cards/advert_card.json: AdvertCard.closeButton: not set: the card needs the close button (a SimpleButton with a 2D collider)"},
        {"a button no tap reaches", Card::Advert, "templates/cards/advert_card.json",
         [](Json& d) { DropComponent(Child(d, "Card/SkipButton"), "CircleCollider2D"); },
         "templates/cards/advert_card.json: AdvertCard.skipButton: \"SkipButton\" has no 2D collider"},
        {"nothing to promote", Card::Advert, "templates/cards/advert_card.json", [](Json& d) { CardComponent(d)["promotions"] = Json::array(); },
         "templates/cards/advert_card.json: AdvertCard.promotions: empty: the card needs at least one feature to promote"},
        {"a promotion's colour", Card::Advert, "templates/cards/advert_card.json", [](Json& d) { CardComponent(d)["promotions"][2]["accent"] = "teal"; },
         "templates/cards/advert_card.json: /components/0/promotions/2/accent:"},
        {"a label left unset", Card::Advert, "templates/cards/advert_card.json", [](Json& d) { CardComponent(d).erase("countdownText"); },
         "templates/cards/advert_card.json: AdvertCard.countdownText: not set"},
        {"a button that is not a button", Card::Consent, "templates/cards/consent_card.json",
         [](Json& d) { CardComponent(d)["declineButton"] = "#Card/Title"; },
         "templates/cards/consent_card.json: /components/0/declineButton: \"#Card/Title\" has no SimpleButton"},
        {"a part that is not there", Card::Consent, "templates/cards/consent_card.json",
         [](Json& d) { CardComponent(d)["acceptButton"] = "#Card/Nope"; },
         "templates/cards/consent_card.json: /components/0/acceptButton: no object at \"#Card/Nope\""},
        {"a decline with no label", Card::Consent, "templates/cards/consent_card.json",
         [](Json& d) { DropComponent(Child(d, "Card/DeclineButton"), "TextRenderer"); Child(d, "Card/DeclineButton")["components"][1].erase("text"); },
         "templates/cards/consent_card.json: ConsentCard.declineButton.text: not set"},
        {"the shared base is broken", Card::Consent, "templates/cards/overlay_card.json",
         [](Json& d) { d["children"][0]["components"][0]["orthographicSize"] = "ten"; },
         "templates/cards/overlay_card.json: /children/0/components/0/orthographicSize: expected a number, found \"ten\""},
        {"the banner without its label", Card::Banner, "templates/cards/advert_banner.json", [](Json& d) { CardComponent(d).erase("label"); },
         "templates/cards/advert_banner.json: AdvertBanner.label: not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the world, so it is destroyed after it and the folder exists for as long
        // as the world may read from it.
        CardContent content(c.file, c.edit);
        World world(WorldOptions{.contentDir = content.folder.path()});
        world.Sub<Screen>().SetSize(720, 1280);
        LogCapture log;
        EXPECT_FALSE(Show(world, c.card));
        // Gathers the lines of level Error and above into one text: the message must be an error,
        // not a warning, and a failed check then prints the errors that did come.
        std::string errors;
        for (const auto& line : log.lines())
            if (line.level >= LogLevel::Error) errors += line.text + "\n";
        EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
        // Refused whole: nothing of the card is left to draw or to hold the pointer.
        world.RunFrames(2);
        EXPECT_EQ(world.FindObjectOfType<OverlayCard>(), nullptr);
        EXPECT_FALSE(world.Sub<Input>().overlayActive());
        // The card is asked for again later (a new advert, the next start): refused again, still logged.
        LogCapture again;
        EXPECT_FALSE(Show(world, c.card));
        EXPECT_TRUE(again.Contains(c.card == Card::Advert ? "AdvertCard" : c.card == Card::Consent ? "ConsentCard" : "AdvertBanner"));
    }
}

TEST(CardTemplates, WithABrokenAdvertCardTheProviderReportsEachShowAsFailed)
{
    // The card stays readable but lacks its close button, so the fault shows when a card is to be
    // put up and not while the advert loads.
    CardContent content("templates/cards/advert_card.json", [](Json& d) { CardComponent(d).erase("closeButton"); });
    World world(WorldOptions{.contentDir = content.folder.path()});
    LocalAdvertising::Options o;
    // Loading takes 0.1 s and the loop below runs 30 frames, 0.5 s, so the adverts are ready well
    // before they are shown.
    o.loadSeconds = 0.1f;
    // Without this the provider could ask for consent first, and the test would not be about the
    // advert card alone.
    o.askConsent = false;
    LocalAdvertising ads(world, o);
    std::vector<std::string> reports;
    // The listeners are added before Initialize, so a report sent during start-up or loading would
    // land in the list and break the exact comparison at the end.
    ads.onInterstitialShowFailed.AddListener([&] { reports.push_back("int_failed"); });
    ads.onInterstitialOpened.AddListener([&] { reports.push_back("int_opened"); });
    ads.onRewardedOpened.AddListener([&] { reports.push_back("rv_opened"); });
    ads.onRewardedClosed.AddListener([&] { reports.push_back("rv_closed"); });
    ads.onRewarded.AddListener([&] { reports.push_back("rv_reward"); });
    LogCapture log;
    ads.Initialize();
    for (int i = 0; i < 30; ++i) {
        // The provider is driven by hand with the world's real time, because its loading advances
        // through Update.
        ads.Update(world.time.realtimeSinceStartup);
        world.Frame(1.0f / 60);
    }
    // The load itself succeeds with the broken card, so the two shows below are refused by the
    // card and not for want of an advert.
    ASSERT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    ads.ShowRewarded();
    // The interstitial answers with its show-failed event; the rewarded advert answers with closed
    // alone, without opened or reward. The order also shows that the first refusal did not block
    // the second show.
    EXPECT_EQ(reports, (std::vector<std::string>{"int_failed", "rv_closed"})) << "no reward, no card, and the screens hear the end";
    // showing() must be false again, or the provider would count as busy with a card that isn't
    // there.
    EXPECT_FALSE(ads.showing());
    EXPECT_TRUE(log.Contains("AdvertCard.closeButton: not set"));
}

} // namespace
} // namespace gh::game::test
