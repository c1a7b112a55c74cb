// Input recording and replay: a scripted run recorded to a file and played back through the engine's
// input gives the same presses in the same frames; broken, cut-short and unwritable files are dealt
// with without stopping the game.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/tools/InputReplay.h"
#include "support/TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Writes down what the engine's input reports each frame: pointer presses and releases, and where.
class InputProbe : public Component {
public:
    // One entry an event, starting with the frame number, as in "4 down 120,220". Comparing two
    // lists therefore compares the timing as well as the events.
    std::vector<std::string> seen;
    void Update() override
    {
        Input& in = world().Sub<Input>();
        Vector2 p = in.mousePosition();
        // The fraction is dropped, so 120.9 would read 120; the scripts here use whole positions.
        std::string at = std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        int64_t f = world().time.frameCount;
        // Down is noted before up, so a tap inside one frame gives two entries in that order.
        if (in.GetMouseButtonDown(0)) seen.push_back(std::to_string(f) + " down " + at);
        if (in.GetMouseButtonUp(0)) seen.push_back(std::to_string(f) + " up " + at);
        if (in.GetKeyDown(KeyCode::Space)) seen.push_back(std::to_string(f) + " space");
    }
};

// A world with a probe in it and, after Add, a recorder or player. The folder is declared before
// the world and so is destroyed after it, keeping the data directory in place while the world
// shuts down.
struct ReplayWorld {
    gh::test::TempFolder folder;
    std::unique_ptr<World> world;
    InputProbe* probe = nullptr;
    InputReplay* replay = nullptr;

    ReplayWorld()
    {
        WorldOptions o;
        o.dataDir = folder.path();
        world = std::make_unique<World>(o);
        GameObject* g = world->CreateObject("Recorder");
        probe = g->AddComponent<InputProbe>();
    }
    // The settings are filled in after the component is added, so Add has to be followed by
    // Frames, not the other way round. With driveEngine on, playback feeds the engine's Input,
    // where the probe sees it; otherwise only the component's own functions answer.
    InputReplay* Add(InputReplay::Mode mode, const std::string& path, bool driveEngine)
    {
        replay = world->CreateObject("InputReplay")->AddComponent<InputReplay>();
        replay->active = true;
        replay->mode = mode;
        replay->FilePath = path;
        replay->driveEngine = driveEngine;
        // One axis, so a well-formed line carries exactly one value in "vA".
        replay->AxisList = {"Horizontal"};
        return replay;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60.0f);
    }
};

// A missing file gives an empty list, which the caller has to check for.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(InputReplay, RecordedRunPlaysBackThroughTheEngineFrameForFrame)
{
    gh::test::TempFolder files;
    std::string path = files.path() + "/run.json";
    std::vector<std::string> recorded;
    {
        // The recording world lives only in this block, so it is gone and its file finished before
        // the lines are read. The probe goes with it, which is why its entries are copied out.
        ReplayWorld w;
        auto script = std::make_shared<ScriptedInput>();
        // The first argument is a frame number. The moves leave no entry of their own in the
        // probe.
        script->Move(2, {100, 200}).Press(4, {120, 220}).Move(6, {150, 260}).Release(9, {150, 260});
        script->Tap(12, {300, 400}); // down and up inside one frame, and so inside one step
        script->KeyDown(15, "space").KeyUp(16, "space");
        w.world->Sub<Input>().SetSource(script);
        w.Add(InputReplay::Mode::Record, path, false);
        w.Frames(24);
        recorded = w.probe->seen;
        EXPECT_GT(w.replay->linesWritten(), 3);
    }
    // Also keeps the comparison at the end from passing on two empty lists.
    ASSERT_EQ(recorded.size(), 5u) << "press, release, the quick tap's down and up, space";

    std::vector<std::string> lines = Lines(path);
    ASSERT_FALSE(lines.empty());
    // Both pieces must be on the same line, since it is their combination that tells a press, a
    // release and a quick tap apart. 323 is the code under which mouse button 0 is recorded.
    auto lineWith = [&](const char* a, const char* b) {
        for (auto& l : lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(lineWith("\"gK\":[323]", "\"gKD\":[323]")) << "the press";
    EXPECT_TRUE(lineWith("\"gK\":[]", "\"gKU\":[323]")) << "the release";
    EXPECT_TRUE(lineWith("\"gKD\":[323]", "\"gKU\":[323]")) << "the tap inside one step is not lost";
    EXPECT_EQ(lines.front().rfind("{\"t\":", 0), 0u) << "members in their order, time first";

    // This world gets no scripted input, so the events the probe sees come from the file.
    ReplayWorld again;
    again.Add(InputReplay::Mode::PlayBack, path, true);
    again.Frames(24);
    EXPECT_EQ(again.probe->seen, recorded);
    EXPECT_FALSE(again.replay->active) << "the end of the file ends the playback";
}

// The lines are stamped 0, 0.1 and 0.5 s, and each one answers every question until the time of
// the next is reached.
TEST(InputReplay, PlaybackAnswersItsOwnFunctionsUntilTheNextLine)
{
    gh::test::TempFolder files;
    std::string path = files.path() + "/lines.json";
    {
        std::ofstream out(path);
        out << R"({"t":0,"gK":[],"gKD":[],"gKU":[],"mP":{"x":1,"y":2,"z":0},"mWP":{"x":0,"y":0,"z":0},"mSD":{"x":0,"y":0},"vB":[],"vBD":[],"vBU":[],"vA":[0.5]})" "\n";
        out << R"({"t":0.1,"gK":[323],"gKD":[323],"gKU":[],"mP":{"x":5,"y":6,"z":0},"mWP":{"x":0,"y":0,"z":0},"mSD":{"x":0,"y":0},"vB":["Fire1"],"vBD":["Fire1"],"vBU":[],"vA":[1]})" "\n";
        out << R"({"t":0.5,"gK":[],"gKD":[],"gKU":[323],"mP":{"x":5,"y":6,"z":0},"mWP":{"x":0,"y":0,"z":0},"mSD":{"x":0,"y":0},"vB":[],"vBD":[],"vBU":["Fire1"],"vA":[0]})" "\n";
    }
    ReplayWorld w;
    InputReplay* r = w.Add(InputReplay::Mode::PlayBack, path, false);
    w.Frames(12); // 0.2 s: the second line is in force
    EXPECT_TRUE(r->GetMouseButtonDown(0)) << "a down edge holds until the next line";
    EXPECT_TRUE(r->GetButton("Fire1"));
    EXPECT_FLOAT_EQ(r->GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(r->GetAxis("Vertical"), 0.0f) << "an axis that was not recorded reads 0";
    EXPECT_EQ(r->mousePosition(), Vector3(5, 6, 0));
    EXPECT_TRUE(r->anyKeyDown());
    // 42 frames in all make 0.7 s, past the last line at 0.5 s. By then playback may already have
    // ended, so either outcome is accepted.
    w.Frames(30);
    EXPECT_TRUE(r->GetMouseButtonUp(0) || !r->active);
}

TEST(InputReplay, BrokenAndCutShortFiles)
{
    const std::string good =
        R"({"t":0,"gK":[],"gKD":[],"gKU":[],"mP":{"x":1,"y":2,"z":0},"mWP":{"x":0,"y":0,"z":0},"mSD":{"x":0,"y":0},"vB":[],"vBD":[],"vBU":[],"vA":[0.5]})";
    const std::string shortAxes =
        R"({"t":0.2,"gK":[],"gKD":[],"gKU":[],"mP":{"x":1,"y":2,"z":0},"mWP":{"x":0,"y":0,"z":0},"mSD":{"x":0,"y":0},"vB":[],"vBD":[],"vBU":[],"vA":[]})";
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        size_t lines;        // lines kept when accepted
        const char* message; // part of the message logged
    };
    // Damage to the last line costs that line alone, while a bad line elsewhere or of the wrong
    // type refuses the whole file. In "time going back", the first 5 characters end just after the
    // colon and the text resumes at 6, so -1 replaces the 0 and follows a line at time 0.
    const Case cases[] = {
        {"cut short", good + "\n" + good.substr(0, 40), true, 1, ":2: the last line is cut short"},
        {"not JSON mid-file", good + "\n{\"t\":\n" + good + "\n", false, 0, ":2: not JSON"},
        {"wrong type", good + "\n" + R"({"t":"soon","gK":[]})" + "\n", false, 0, ":2: \"t\" is not a number"},
        {"key code not a number", good + "\n" + R"({"t":1,"gK":["a"],"gKD":[],"gKU":[]})" + "\n", false, 0, "\"gK\" holds \"a\""},
        {"short axis list", good + "\n" + shortAxes + "\n", true, 1, ":2: 0 axis values for 1 axes"},
        {"time going back", good + "\n" + good.substr(0, 5) + "-1" + good.substr(6) + "\n", false, 0, "goes back"},
        {"empty", "", false, 0, "InputReplay: empty file"},
    };
    for (const Case& c : cases) {
        gh::test::TempFolder files;
        std::string path = files.path() + "/case.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // playback opens it.
        std::ofstream(path) << c.text;
        ReplayWorld w;
        // Made before the replay is added, so that messages from opening the file are caught too.
        LogCapture log;
        InputReplay* r = w.Add(InputReplay::Mode::PlayBack, path, false);
        // Half a second, beyond the latest time in any accepted file.
        w.Frames(30);
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_EQ(r->linesPlayed(), int64_t(c.lines)) << c.name;
        // An empty file is turned down with a message of its own, without the words about refusal.
        EXPECT_EQ(log.Contains("the recording is refused"), !c.accepted && !c.text.empty()) << c.name;
        // A message that begins with a colon is the part after the file name, so with the path in
        // front it must read as path, line, reason.
        if (!c.accepted && std::string(c.message).find(':') == 0) {
            EXPECT_TRUE(log.Contains(path + c.message)) << c.name << ": the file and line are named";
        }
    }
}

TEST(InputReplay, AnUnwritableRecordingStopsRecordingNotTheGame)
{
    struct Case {
        const char* name;
        std::string path;
        const char* message;
    };
    gh::test::TempFolder files;
    std::string blocked = files.path() + "/file-not-folder";
    // An ordinary file where the recording path needs a folder, so creating that folder has to
    // fail.
    std::ofstream(blocked) << "x";
    for (const Case& c : {Case{"cannot be created", blocked + "/run.json", "the recording cannot start: cannot create the folder"}, Case{"a device", "/dev/full", "cannot write /dev/full: not a regular file"}}) {
        ReplayWorld w;
        LogCapture log;
        auto script = std::make_shared<ScriptedInput>();
        script->Press(3, {10, 10}).Release(5, {10, 10});
        w.world->Sub<Input>().SetSource(script);
        InputReplay* r = w.Add(InputReplay::Mode::Record, c.path, false);
        w.Frames(10);
        EXPECT_FALSE(r->active) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        // The press in frame 3 and the release in frame 5 both arrive although nothing is being
        // recorded.
        EXPECT_EQ(w.probe->seen.size(), 2u) << c.name << ": the game goes on reading its input";
    }
}

} // namespace
} // namespace gh::game::test
