// Cross-promotion: the catalogue's checks, the viewed-games record, and the panel against a loopback
// server that is fast, slow, hanging, missing, cut short, oversized or hostile.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/VideoPlayer.h"
#include "engine/platform/WebRequests.h"
#include "engine/render/ImageQuad.h"
#include "game/art/PromoClips.h"
#include "game/services/CrossPromo.h"
#include "game/services/CrossPromoUtils.h"
#include "game/services/JsonUpdator.h"
#include "game/services/LocalCrossPromoServer.h"
#include "support/LoopbackHttpServer.h"
#include "tests/game/core/CoreTestWorld.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace gh::game::Fernquill {
namespace {

using Json = nlohmann::json;
using gh::test::LoopbackHttpServer;
namespace fs = std::filesystem;

// Builds a small valid document in which gravhand is the game that shows the others. The bundle id
// depends on the length of the name: TowerTumble has 11 letters, an odd number, and gets
// com.fernquill.agame. The default tracking text is not a web address.
Json Catalog(const std::vector<std::string>& names, const std::string& tracking = "none")
{
    Json doc;
    doc["waterFalls"]["gravhand"] = names;
    for (const std::string& n : names) {
        doc["games"][n]["bundleId"] = "com.fernquill." + std::string(n.size() % 2 ? "a" : "b") + "game";
        doc["games"]["gravhand"]["android"]["impression"][n] = tracking;
        doc["games"]["gravhand"]["android"]["click"][n] = tracking;
    }
    return doc;
}

TEST(CrossPromoCatalog, EntriesFromTheDocumentAreCheckedBeforeUse)
{
    Json doc = Catalog({"TowerTumble", "../../x", std::string(65, 'a'), "Sky Hopper", "PaintRush"});
    doc["games"]["gravhand"]["android"]["impression"]["TowerTumble"] = "http://tracker.example/imp";
    doc["games"]["gravhand"]["android"]["click"]["TowerTumble"] = "https://tracker.example/click/TowerTumble";
    doc["games"]["gravhand"]["android"]["impression"]["PaintRush"] = "http://127.0.0.1:9000/track/imp";
    doc["games"]["PaintRush"]["bundleId"] = "com.evil; rm -rf /";
    std::vector<std::string> issues;
    auto pool = ReadCatalog(doc, "gravhand", "http://127.0.0.1:9000/", issues);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0].name, "TowerTumble");
    EXPECT_EQ(pool[0].listId, 0);
    EXPECT_EQ(pool[0].impressionAndroid, "") << "plain http is refused";
    EXPECT_EQ(pool[0].clickAndroid, "https://tracker.example/click/TowerTumble");
    EXPECT_EQ(pool[1].name, "PaintRush");
    EXPECT_EQ(pool[1].listId, 4) << "the position in the list, counting the entries left out";
    EXPECT_EQ(pool[1].impressionAndroid, "http://127.0.0.1:9000/track/imp") << "the configured local server";
    EXPECT_EQ(pool[1].bundleId, "");
    // Three names are left out (a path, one of 65 letters, one with a blank), and TowerTumble's
    // impression address and PaintRush's bundle id are refused. The "none" in PaintRush's click
    // adds no issue.
    EXPECT_EQ(issues.size(), 5u);

    // A document that is a list, a text where the list of names belongs, and a game with no list
    // of its own each give an empty pool instead of an exception.
    EXPECT_TRUE(ReadCatalog(Json::parse("[1,2]"), "gravhand", "", issues).empty());
    EXPECT_TRUE(ReadCatalog(Json{{"waterFalls", {{"gravhand", "TowerTumble"}}}}, "gravhand", "", issues).empty());
    EXPECT_TRUE(ReadCatalog(Catalog({"A"}), "othergame", "", issues).empty());
}

TEST(CrossPromoCatalog, AddressesNamesAndIds)
{
    // Each text goes through all four checks, so a row also says what the text is not. For
    // example, "com" can be a game name but is no package id, because it has a single part.
    struct Case {
        std::string text;
        bool address, tracking, name, package;
    };
    const Case cases[] = {
        {"https://host/x", true, true, false, false},
        {"http://host/x", true, false, false, false},
        {"https://", false, false, false, false},
        {"https:///x", false, false, false, false},
        {"https://user@host/x", false, false, false, false},
        {"ftp://host/x", false, false, false, false},
        {"https://host/a b", false, false, false, false},
        {"Tower_Tumble-2", false, false, true, false},
        {"..", false, false, false, false},
        {"com.fernquill.towertumble", false, false, false, true},
        {"com", false, false, true, false},
        {"com..x", false, false, false, false},
        {"com.9x", false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAbsoluteWebAddress(c.text), c.address) << c.text;
        EXPECT_EQ(IsTrackingAddress(c.text, ""), c.tracking) << c.text;
        EXPECT_EQ(IsSafeGameName(c.text), c.name) << c.text;
        EXPECT_EQ(IsPackageId(c.text), c.package) << c.text;
    }
    // Slashes and blanks are encoded while dots pass, so the result stays a single path segment
    // even with ".." in it.
    EXPECT_EQ(PercentEncode("a b/../c"), "a%20b%2F..%2Fc");
}

TEST(CrossPromoCatalog, ViewedGamesRecord)
{
    std::vector<PromotedGame> pool(5);
    for (int i = 0; i < 5; ++i) pool[size_t(i)].listId = i;
    struct Case {
        std::string record;
        std::vector<int> kept;
        bool cleared;
    };
    // Each character of the record is one list position, so "13" means games 1 and 3, not
    // thirteen. A record as long as the pool starts afresh: "12345" is cleared for five games
    // although position 0 is not in it, and every game is offered again.
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4}, false},
        {"13", {0, 2, 4}, false},
        {"12345", {0, 1, 2, 3, 4}, true},
        {"1234567", {0, 1, 2, 3, 4}, true},
        {"9", {0, 1, 2, 3, 4}, false},   // a position past the pool (the catalogue shrank) is skipped
        {"x4", {1, 2, 3}, false},        // not a digit: reads as 0
        {"11", {0, 2, 3, 4}, false},
    };
    for (const Case& c : cases) {
        bool cleared = false;
        auto out = RemoveViewed(pool, c.record, cleared);
        std::vector<int> kept;
        for (auto& g : out) kept.push_back(g.listId);
        EXPECT_EQ(kept, c.kept) << c.record;
        EXPECT_EQ(cleared, c.cleared) << c.record;
    }
}

// The bytes of a real clip, made once.
const std::string& ClipBytes()
{
    // The lambda runs on the first call only. Its temporary folder goes when it returns, which is
    // why the clip is kept as bytes and not as a path.
    static const std::string bytes = [] {
        gh::test::TempFolder f;
        std::string error;
        std::string path = PromoClips::Ensure("SkyHopper", f.path(), error);
        std::string out;
        FileIO::Read(path, out, error);
        return out;
    }();
    return bytes;
}

// Joins the captured log for the failure messages of the waits, where a bare time-out would not
// tell which step stalled.
std::string Lines(const LogCapture& log)
{
    std::string out;
    for (auto& l : log.lines()) out += l.text + "\n";
    return out;
}

// Plays the remote side for the panel: the catalogue, the same video for each name under mp4, and
// a short answer for any other path, which lets tests count tracking calls by their own prefix.
// Tests fill the fields without taking the lock, so they must do it before the first request can
// arrive.
struct PromoServer {
    std::mutex m;
    std::string catalog;
    int catalogStatus = 200;
    int catalogDelayMs = 0;
    LoopbackHttpServer::Reply video{200, ""};
    int downloadDelayMs = 0; // the whole file's answer, not the stream's ranges
    // Declared after the fields its handler reads, so they exist before it starts and outlive it.
    // The lock also keeps a reply from being copied while another request is being answered.
    LoopbackHttpServer server{[this](const LoopbackHttpServer::Request& r) {
        std::lock_guard<std::mutex> l(m);
        if (r.path == "/crosspromo/crosspromo.json") return LoopbackHttpServer::Reply{catalogStatus, catalog, catalogDelayMs};
        if (r.path.rfind("/crosspromo/mp4/", 0) == 0) {
            LoopbackHttpServer::Reply reply = video;
            if (r.headers.find("Range:") == std::string::npos) reply.delayMs = downloadDelayMs;
            return reply;
        }
        return LoopbackHttpServer::Reply{200, "tracked"};
    }};
    // A playable clip is the default; a test that needs a failing video replaces the whole reply.
    PromoServer() { video.body = ClipBytes(); }
    // Matches by prefix and counts streamed and downloaded requests alike, so "/crosspromo/mp4/"
    // gives the sum of both.
    int Hits(const std::string& prefix)
    {
        int n = 0;
        for (auto& r : server.requests())
            if (r.path.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // The player streaming asks for ranges of the file; the download for the whole of it.
    int Downloads(const std::string& prefix)
    {
        int n = 0;
        for (auto& r : server.requests())
            if (r.path.rfind(prefix, 0) == 0 && r.headers.find("Range:") == std::string::npos) ++n;
        return n;
    }
};

// Keeps one data folder across several worlds, so a test can start the game again with what the
// last run left on disk. Open begins a run and Build puts the panel into it. The two raw pointers
// refer to components of the current world and must not be used after that world, or their object,
// is gone.
class PromoWorld {
public:
    gh::test::TempFolder parent;
    // The data folder is a child of the temporary one, so a file written one level too high still
    // lands where a test can find it.
    std::string data = parent.path() + "/data";
    std::unique_ptr<World> world;
    CrossPromo* promo = nullptr;
    JsonUpdator* updator = nullptr;

    explicit PromoWorld(const std::string& serverBase, bool localServer = false)
    {
        fs::create_directories(data);
        Open(serverBase, localServer);
    }
    void Open(const std::string& serverBase, bool localServer = false)
    {
        promo = nullptr;
        updator = nullptr;
        // The old world goes before the new one is made, so two runs never use the data folder at
        // once. The pointers into it are cleared first.
        world.reset();
        WorldOptions o;
        o.dataDir = data;
        o.settingsPrefix = "TEST_SETTING_";
        // An empty base gives empty addresses, so the panel has only the saved catalogue and the
        // local clips to work with.
        o.environment = {{"TEST_SETTING_CROSS_PROMO_CATALOG_ADDRESS", serverBase.empty() ? "" : serverBase + "/crosspromo/crosspromo.json"},
                         {"TEST_SETTING_CROSS_PROMO_VIDEO_ADDRESS", serverBase.empty() ? "" : serverBase + "/crosspromo/mp4/"},
                         {"TEST_SETTING_CROSS_PROMO_LOCAL_SERVER", localServer ? "true" : "false"}};
        world = std::make_unique<World>(o);
    }
    // With an empty builtIn list there is no clip to fall back on, and the video has to come from
    // the server or the data folder.
    void Build(bool track = true, long timeoutMs = 2000, std::vector<std::string> builtIn = {"TowerTumble", "SkyHopper"})
    {
        // The batch spans the whole of Build because the fields are set after AddComponent and
        // have to be in place before the components wake.
        World::AwakeBatch batch(*world);
        updator = world->CreateObject("Updator")->AddComponent<JsonUpdator>();
        updator->timeoutMs = timeoutMs;
        GameObject* panel = world->CreateObject("CrossPromo");
        panel->AddComponent<VideoPlayer>();
        promo = panel->AddComponent<CrossPromo>();
        promo->thisGameName = "gravhand";
        promo->trackViewedGames = track;
        promo->availableClips = std::move(builtIn);
        promo->videoPlayerTexture = world->CreateObject("Picture", &panel->transform())->AddComponent<ImageQuad>();
    }
    // Runs frames until `done` or `seconds` of wall time.
    bool RunUntil(const std::function<bool()>& done, double seconds = 8)
    {
        // The condition is asked only after a frame has run, so at least one frame passes even if
        // it already holds. A condition that is never true turns this into a wait of fixed length.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            world->RunFrames(1);
            if (done()) return true;
            usleep(2000);
        }
        return false;
    }
    // False also before Build and while the panel has no player, so it can be polled from the
    // first frame.
    bool Playing() { return promo && promo->player() && promo->player()->isPlaying(); }
    void SaveCatalog(const Json& doc) { std::ofstream(data + "/crosspromo.json") << doc.dump(); }
    std::string SavedCatalog()
    {
        std::string text, error;
        FileIO::Read(data + "/crosspromo.json", text, error);
        return text;
    }
    // Lists files and folders at every depth, relative to the start, so names beginning with
    // "data" lie in the data folder. A folder that cannot be opened gives an empty list instead of
    // an exception.
    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(folder, ec)) out.push_back(fs::relative(e.path(), folder).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The first showing streams from the address while the download fills the cache; the next start plays
// the cached copy.
TEST(CrossPromoPanel, AFreshStartStreamsTheVideoWhileItDownloadsWithoutHoldingFrames)
{
    PromoServer s;
    s.catalog = Catalog({"PaintRush"}, s.server.url("/track/PaintRush")).dump();
    // The reply comes late enough that frames which waited for it could not pass unseen, even on a slow machine.
    s.catalogDelayMs = 1500;
    // The whole file comes late too: what plays first is the stream.
    s.downloadDelayMs = 4000;
    PromoWorld w(s.server.url(""));
    LogCapture first;
    // The download's own time-out must leave the late reply room on a loaded machine.
    w.Build(true, 8000);
    auto start = std::chrono::steady_clock::now();
    w.world->RunFrames(5);
    // The reply takes 1.5 s, so five frames that waited for it could not finish within 1.2 s.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.2) << "frames wait for the network";
    EXPECT_TRUE(w.updator->pending()) << "the catalogue arrived within five frames, so they waited for it";
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); })) << Lines(first);
    EXPECT_EQ(w.promo->player()->url, s.server.url("/crosspromo/mp4/PaintRush.mp4"));
    EXPECT_FALSE(fs::exists(w.data + "/PaintRush.mp4")) << "it played only once the download was in";
    // The picture moves on while the download is still out.
    int64_t firstFrame = w.promo->player()->frame();
    // The frame number has to rise, since a player could report that it is playing while its
    // picture stands still.
    ASSERT_TRUE(w.RunUntil([&] { return w.promo->player()->frame() > firstFrame + 3; }));
    // Asked again after the picture has moved: with the file still absent, those frames can only
    // have come from the stream.
    EXPECT_FALSE(fs::exists(w.data + "/PaintRush.mp4"));
    std::string why;
    EXPECT_TRUE(JsonUpdator::IsCatalog(w.SavedCatalog(), why)) << why;
    ASSERT_TRUE(w.RunUntil([&] { return fs::exists(w.data + "/PaintRush.mp4"); }, 20)) << Lines(first);
    EXPECT_FALSE(fs::exists(w.data + "/PaintRush.mp4.tmp"));
    EXPECT_EQ(s.Downloads("/crosspromo/mp4/PaintRush.mp4"), 1);
    ASSERT_TRUE(w.RunUntil([&] { return s.Hits("/track/PaintRush") == 1; }, 3));
    // PaintRush is the only entry, at position 0, so the record is that one digit.
    EXPECT_EQ(w.world->Sub<PlayerPrefs>().GetString("ViewedGames"), "0");
    // Takes in the stream's requests as well as the download, so any video request during the next
    // start would change the number.
    const int asked = s.Hits("/crosspromo/mp4/");

    // Next start: the cached copy plays, nothing is fetched again.
    w.Open(s.server.url(""));
    LogCapture log;
    w.Build();
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }));
    EXPECT_EQ(s.Hits("/crosspromo/mp4/"), asked);
    EXPECT_TRUE(log.Contains("Get video from local storage"));
}

TEST(CrossPromoPanel, AFailedOrHangingDownloadKeepsTheSavedCatalogue)
{
    struct Case {
        int status, delayMs;
        std::string body;
    };
    // In turn: a page not found, a good status with broken JSON, a valid but late answer, and a
    // server error with no body.
    const Case cases[] = {{404, 0, "<html>not here</html>"}, {200, 0, "{\"waterFalls\": [trunc"}, {200, 1500, "{}"}, {500, 0, ""}};
    for (const Case& c : cases) {
        PromoServer s;
        s.catalogStatus = c.status;
        s.catalogDelayMs = c.delayMs;
        s.catalog = c.body;
        PromoWorld w(s.server.url(""));
        w.SaveCatalog(Catalog({"TowerTumble"}));
        std::string before = w.SavedCatalog();
        LogCapture log;
        // The time-out of 500 ms lies below the third row's delay of 1500 ms, so that row fails by
        // time alone.
        w.Build(true, 500);
        // The saved catalogue serves at once, with the built-in clip.
        ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); })) << c.status;
        ASSERT_TRUE(w.RunUntil([&] { return !w.updator->pending(); })) << c.status;
        // Compared as text, so a rewrite with the same meaning would fail too.
        EXPECT_EQ(w.SavedCatalog(), before) << c.status;
        EXPECT_TRUE(log.Contains("the saved catalogue is kept")) << c.status;
    }
}

// Every level start makes the panel again: within one run the catalogue is fetched once for its
// validity, and a video that failed is not asked for again until its wait is over.
TEST(CrossPromoPanel, LevelStartsOfOneRunFetchTheCatalogueOnceAndAFailedVideoOnce)
{
    PromoServer s;
    s.catalog = Catalog({"PaintRush"}).dump();
    // PaintRush is not among the built-in clips, so with its video answering 500 there is nothing
    // to play.
    s.video = LoopbackHttpServer::Reply{500, "down"};
    PromoWorld w(s.server.url(""));
    LogCapture log;
    for (int start = 0; start < 5; ++start) {
        SCOPED_TRACE(start);
        w.Build();
        ASSERT_TRUE(w.RunUntil([&] { return !w.updator->pending(); }));
        // Each start logs one of the two messages: the first that the download failed, the later
        // ones that it failed lately. On pass n, counted from 0, the sum has to exceed n, which
        // shows that this start has come to its own end.
        ASSERT_TRUE(w.RunUntil([&] { return log.Count("video download failed") + log.Count("failed lately; nothing") > start; })) << Lines(log);
        EXPECT_FALSE(w.Playing());
        // Only the two objects go and the world stays, because what was fetched and what failed is
        // remembered for the length of a run.
        w.world->Destroy(w.updator->gameObject());
        w.world->Destroy(w.promo->gameObject());
        w.world->RunFrames(1);
    }
    EXPECT_EQ(s.Hits("/crosspromo/crosspromo.json"), 1);
    // Downloaded (and streamed, if the stream got its request out before the panel went) at the first
    // start only.
    EXPECT_EQ(s.Downloads("/crosspromo/mp4/PaintRush.mp4"), 1);
    EXPECT_LE(s.Hits("/crosspromo/mp4/PaintRush.mp4"), 2);
    // Five starts, of which the first really asked for the video, leave four that were held back.
    EXPECT_EQ(log.Count("failed lately; nothing to show this time"), 4);
    // A new run asks afresh.
    w.Open(s.server.url(""));
    w.Build();
    ASSERT_TRUE(w.RunUntil([&] { return s.Downloads("/crosspromo/mp4/PaintRush.mp4") == 2; }));
    EXPECT_EQ(s.Hits("/crosspromo/crosspromo.json"), 2);
}

TEST(CrossPromoPanel, BadVideosAreNeverCached)
{
    // The cap is the largest size the download accepts. It is set per row so that an ordinary clip
    // can be made too large.
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        size_t cap;
    };
    std::string clip = ClipBytes();
    // The first row sends half the clip but announces its full length. The error page comes with
    // status 200, so the status alone cannot decide whether a video is kept.
    const Case cases[] = {
        {"cut short", {200, clip.substr(0, clip.size() / 2), 0, long(clip.size())}, Utils::kMaxVideoBytes},
        {"over the cap", {200, clip}, clip.size() / 2},
        {"an error page", {200, "<html>maintenance</html>"}, Utils::kMaxVideoBytes},
        {"missing", {404, "no"}, Utils::kMaxVideoBytes},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server([&](const auto&) { return c.reply; });
        gh::test::TempFolder f;
        WorldOptions o;
        o.dataDir = f.path();
        World world(o);
        // Starts at -1, so a callback that never ran is told apart from a reported failure, which
        // is 0.
        int result = -1;
        LogCapture log;
        Utils::DownloadVideo(world, server.url("/crosspromo/mp4/A.mp4"), "A.mp4", [&](bool ok) { result = ok; }, c.cap);
        ASSERT_TRUE(world.Sub<WebRequests>().WaitAll(5000)) << c.what;
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_FALSE(fs::exists(f.path() + "/A.mp4")) << c.what;
        EXPECT_FALSE(fs::exists(f.path() + "/A.mp4.tmp")) << c.what;
    }
}

TEST(CrossPromoPanel, AHostileCatalogueWritesNothingOutsideTheDataFolderAndCallsNoStrangeAddress)
{
    PromoServer s;
    // Listens on the same loopback host as the configured server but on another port, so a check
    // of the host alone would let the call through.
    LoopbackHttpServer other([](const auto&) { return LoopbackHttpServer::Reply{200, "caught"}; });
    // The second entry is an ordinary one, so the panel still has a game to show and the test runs
    // through playing, tracking and the store page.
    Json doc = Catalog({"../../escape", "TowerTumble"});
    doc["games"]["gravhand"]["android"]["impression"]["TowerTumble"] = other.url("/imp");
    doc["games"]["gravhand"]["android"]["click"]["TowerTumble"] = "javascript:alert(1)";
    s.catalog = doc.dump();
    PromoWorld w(s.server.url(""));
    // Taken before the panel is built, so whatever the world itself put beside the data folder is
    // not held against the panel.
    auto outsideBefore = w.FilesIn(w.parent.path());
    w.Build(true, 2000, {});
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }));
    w.promo->OpenStorePage();
    // Runs for the full 0.3 s because its condition is never true. A tracking call needs time to
    // arrive, and without the wait the empty list below would prove little.
    w.RunUntil([] { return false; }, 0.3);
    EXPECT_EQ(w.promo->games().size(), 1u);
    EXPECT_TRUE(other.requests().empty()) << "a loopback address other than the configured server";
    EXPECT_EQ(s.Downloads("/crosspromo/mp4/TowerTumble.mp4"), 1);
    for (const std::string& f : w.FilesIn(w.parent.path()))
        EXPECT_TRUE(f.rfind("data", 0) == 0 || std::find(outsideBefore.begin(), outsideBefore.end(), f) != outsideBefore.end()) << f;
    // Exactly one address is opened, the store page made from the bundle id. The click entry,
    // which is no web address, must not reach the opener.
    ASSERT_EQ(w.world->Sub<UrlOpener>().opened().size(), 1u);
    EXPECT_EQ(w.world->Sub<UrlOpener>().opened()[0], "market://details?id=com.fernquill.agame");
}

TEST(CrossPromoPanel, ViewedGamesChoiceAndTheEmptyPool)
{
    PromoWorld w("");
    // Every game already shown: the record starts again and the whole pool is offered.
    w.SaveCatalog(Catalog({"TowerTumble", "SkyHopper"}));
    // "01" names both games of the pool, so leaving out the viewed ones would leave nothing to
    // show.
    w.world->Sub<PlayerPrefs>().SetString("ViewedGames", "01");
    w.Build();
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }));
    EXPECT_EQ(w.promo->games().size(), 2u);
    std::string record = w.world->Sub<PlayerPrefs>().GetString("ViewedGames");
    // The old digits are gone and only the game just shown is in the record, whichever of the two
    // was chosen.
    EXPECT_EQ(record, std::to_string(w.promo->chosen()->listId));

    // Tracking off: every start empties the record.
    w.Open("");
    w.world->Sub<PlayerPrefs>().SetString("ViewedGames", "1");
    w.Build(false);
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }));
    EXPECT_EQ(w.world->Sub<PlayerPrefs>().GetString("ViewedGames"), "");

    // A cached file wins over the built-in clip of the same name.
    w.Open("");
    std::string error;
    // Another game's clip is stored under TowerTumble's name, which is built in as well. The
    // player's address then shows which source was taken.
    fs::copy_file(PromoClips::Ensure("SkyHopper", PromoClips::FolderFor(*w.world), error), w.data + "/TowerTumble.mp4");
    w.SaveCatalog(Catalog({"TowerTumble"}));
    w.Build();
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }));
    EXPECT_EQ(w.promo->player()->url, w.data + "/TowerTumble.mp4");

    // No catalogue at all: no game, no panel, and the store call does nothing.
    fs::remove(w.data + "/crosspromo.json");
    w.Open("");
    w.Build();
    w.world->RunFrames(3);
    // With neither a saved document nor an address there is no pool, so nothing is chosen and the
    // panel switches itself off.
    EXPECT_EQ(w.promo->chosen(), nullptr);
    EXPECT_FALSE(w.promo->gameObject().activeSelf());
    w.promo->OpenStorePage();
    EXPECT_TRUE(w.world->Sub<UrlOpener>().opened().empty());
}

TEST(CrossPromoPanel, TheLocalStandInServesTheSampleCatalogueClipsAndTracking)
{
    // The addresses are empty and the local server is switched on, so catalogue, clips and
    // tracking all come from inside the world.
    PromoWorld w("", true);
    LogCapture log;
    w.Build(true, 5000, {});
    ASSERT_TRUE(w.RunUntil([&] { return w.Playing(); }, 20)) << Lines(log);
    EXPECT_EQ(w.promo->games().size(), 3u);
    // Which of the three games is shown is not fixed, so the checks below go by the chosen name.
    const std::string name = w.promo->chosen()->name;
    EXPECT_TRUE(w.RunUntil([&] { return fs::exists(w.data + "/" + name + ".mp4"); }, 20)) << name;
    auto& server = w.world->Sub<LocalCrossPromoServer>();
    w.promo->OpenStorePage();
    // Showing the game and opening its store page are each expected to be tracked, which makes two
    // requests; for PaintRush one is enough.
    ASSERT_TRUE(w.RunUntil([&] { return server.trackingRequests() >= (name == "PaintRush" ? 1 : 2); }, 5)) << name;
    EXPECT_EQ(w.world->Sub<UrlOpener>().opened().back(), "market://details?id=" + w.promo->chosen()->bundleId);
}

// The panel's button leaves the title screen when play begins, and only then.
TEST(CrossPromoPanel, TheButtonGoesAwayWhenPlayBegins)
{
    gh::game::test::CoreWorld w;
    w.Open();
    GameManager* gm = w.CreateCore();
    // The Ref turns false once the component is destroyed, so it can still be asked where a plain
    // pointer would dangle.
    Ref<CrossPromoButton> button(w.world->CreateObject("Promo")->AddComponent<CrossPromoButton>());
    w.Frames(1);
    // Playing is left for last because it ends the button. Each state gets a frame of its own, so
    // a removal that takes effect a frame later is caught at the state that caused it.
    for (State s : {State::Start, State::Menu, State::Fail, State::Win}) {
        gm->SetState(s);
        w.Frames(1);
        EXPECT_TRUE(button) << "gone on " << int(s);
    }
    gm->SetState(State::Playing);
    w.Frames(1);
    EXPECT_FALSE(button);
}

} // namespace
} // namespace gh::game::Fernquill
