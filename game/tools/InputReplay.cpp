/*
 * Records input as JSON lines and plays such a recording back. Callers read input through the
 * component's function members, which SetInputStd binds to the live Input and SetInputFake binds
 * to currentSequence. configure opens or loads the recording; StartRecord or StartPlayBack then
 * puts RecordStep or PlayStep into `work`, which the update callbacks run with the time since the
 * start. With driveEngine, a RecordingInputSource also feeds the same lines to the engine as
 * platform events. Ends and failures go through Stop, which returns to live input.
 */
#include "game/tools/InputReplay.h"
#include "engine/core/FileRead.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace gh::game {

GH_REFLECT(InputReplay)
{
    t.Field("active", &InputReplay::active);
    t.Field("FilePath", &InputReplay::FilePath);
    t.Field("manualStart", &InputReplay::manualStart);
    t.Field("AxisList", &InputReplay::AxisList);
    t.Field("ButtonList", &InputReplay::ButtonList);
    t.Field("driveEngine", &InputReplay::driveEngine);
}

namespace {

using OrderedJson = nlohmann::ordered_json;

// A linear search, meant for the short lists of held keys and names.
template <class T>
bool Contains(const std::vector<T>& list, const T& v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Two vectors differ when their difference is at least 1e-5 long.
bool Moved(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) >= 9.99999944e-11f; }
// The limit is 1e-5 squared, so no root is needed.
bool Moved(const Vector2& a, const Vector2& b) { return glm::dot(a - b, a - b) >= 9.99999944e-11f; }

// Mouse buttons share the key code lists: button b is stored as kMouse0 + b. Poll treats all codes
// from here upwards as mouse buttons.
constexpr int32_t kMouse0 = int32_t(KeyCode::Mouse0);

// With 2 components, z is left as it was. On failure `out` may already hold the axes read before
// the bad one.
bool ReadVector(const nlohmann::json& j, const char* name, int components, Vector3& out, std::string& error)
{
    auto it = j.find(name);
    if (it == j.end() || !it->is_object()) {
        error = std::string("\"") + name + "\" is not an object with x, y" + (components == 3 ? ", z" : "");
        return false;
    }
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < components; ++i) {
        auto c = it->find(axes[i]);
        if (c == it->end() || !c->is_number()) {
            error = std::string("\"") + name + "." + axes[i] + "\" is not a number";
            return false;
        }
        out[i] = c->get<float>();
    }
    return true;
}

// Strings, floats and integer key codes are told apart at compile time. A float list accepts whole
// numbers too, but a key code list refuses 1.5. The first wrong element fails the whole list.
template <class T>
bool ReadList(const nlohmann::json& j, const char* name, std::vector<T>& out, std::string& error)
{
    auto it = j.find(name);
    if (it == j.end() || !it->is_array()) {
        error = std::string("\"") + name + "\" is not a list";
        return false;
    }
    out.clear();
    for (const auto& v : *it) {
        bool ok;
        if constexpr (std::is_same_v<T, std::string>) ok = v.is_string();
        else if constexpr (std::is_same_v<T, float>) ok = v.is_number();
        else ok = v.is_number_integer();
        if (!ok) {
            error = std::string("\"") + name + "\" holds " + v.dump() + ", not a " +
                    (std::is_same_v<T, std::string> ? "name" : std::is_same_v<T, float> ? "number" : "key code");
            return false;
        }
        out.push_back(v.get<T>());
    }
    return true;
}

} // namespace

// ---- the snapshot --------------------------------------------------------------------------------

void InputSequence::init()
{
    // Clears the input state but not `t` and `f`; whoever fills the snapshot next has to set
    // those.
    gK.clear();
    gKD.clear();
    gKU.clear();
    vB.clear();
    vBD.clear();
    vBU.clear();
    vA.clear();
    mP = mWP = Vector3(0);
    mSD = Vector2(0);
}

std::string InputSequence::ToJson() const
{
    // The ordered type writes the keys in the order they are assigned here.
    OrderedJson j;
    j["t"] = t;
    j["gK"] = gK;
    j["gKD"] = gKD;
    j["gKU"] = gKU;
    // A braced list made only of name and value pairs becomes a JSON object.
    j["mP"] = {{"x", mP.x}, {"y", mP.y}, {"z", mP.z}};
    j["mWP"] = {{"x", mWP.x}, {"y", mWP.y}, {"z", mWP.z}};
    j["mSD"] = {{"x", mSD.x}, {"y", mSD.y}};
    j["vB"] = vB;
    j["vBD"] = vBD;
    j["vBU"] = vBU;
    j["vA"] = vA;
    // A negative frame means there is none, and the key is left out.
    if (f >= 0) j["f"] = f;
    // dump() without an indent stays on one line, which the line-by-line format depends on.
    return j.dump();
}

// Reads one line into a local snapshot and moves it to `out` only when all of it is valid, so a
// refused line leaves `out` untouched.
bool InputSequence::FromJson(const std::string& line, InputSequence& out, std::string& error)
{
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& e) {
        error = std::string("not JSON (") + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    InputSequence s;
    auto t = j.find("t");
    if (t == j.end() || !t->is_number()) {
        error = "\"t\" is not a number of seconds";
        return false;
    }
    s.t = t->get<float>();
    // ReadVector fills three components, so the two of the scroll go through this and are copied
    // over below.
    Vector3 sd(0);
    // The chain stops at the first failure, so `error` names the first bad field.
    if (!ReadList(j, "gK", s.gK, error) || !ReadList(j, "gKD", s.gKD, error) || !ReadList(j, "gKU", s.gKU, error)
        || !ReadVector(j, "mP", 3, s.mP, error) || !ReadVector(j, "mWP", 3, s.mWP, error) || !ReadVector(j, "mSD", 2, sd, error)
        || !ReadList(j, "vB", s.vB, error) || !ReadList(j, "vBD", s.vBD, error) || !ReadList(j, "vBU", s.vBU, error)
        || !ReadList(j, "vA", s.vA, error))
        return false;
    s.mSD = Vector2(sd.x, sd.y);
    // Optional, but when present it must be a whole number of at least 0.
    if (auto f = j.find("f"); f != j.end()) {
        if (!f->is_number_integer() || f->get<int64_t>() < 0) {
            error = "\"f\" is not a frame number";
            return false;
        }
        s.f = f->get<int64_t>();
    }
    out = std::move(s);
    return true;
}

// Loads a whole recording. Blank lines are passed over, and a line with too few axis values is
// dropped with a warning; a malformed line or a time running backwards refuses the recording. On
// refusal `out` may hold the lines read so far. An empty file succeeds with no lines, which the
// caller has to notice.
bool ReadRecording(const std::string& path, size_t axisCount, std::vector<InputSequence>& out, std::string& error)
{
    std::string all;
    if (!ReadWholeFile(path, all, error, kMaxRecordingBytes)) return false;
    // A file that does not end in a newline may have been cut off while writing; this is needed to
    // forgive its last line below.
    bool endsWithNewline = !all.empty() && all.back() == '\n';
    out.clear();
    size_t from = 0;
    int lineNumber = 0;
    while (from < all.size()) {
        size_t end = all.find('\n', from);
        bool last = end == std::string::npos;
        std::string line = all.substr(from, last ? std::string::npos : end - from);
        from = last ? all.size() : end + 1;
        // Counted before blank lines are skipped, so messages give the line's true place in the
        // file.
        ++lineNumber;
        // Accepts files with Windows line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        InputSequence s;
        std::string why;
        if (!InputSequence::FromJson(line, s, why)) {
            // Only the final line without a newline is forgiven. The same damage anywhere else is
            // an error.
            if (last && !endsWithNewline) {
                Log::Warning("InputReplay: " + path + ":" + std::to_string(lineNumber) + ": the last line is cut short; it is left out");
                break;
            }
            error = path + ":" + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        if (s.vA.size() < axisCount) {
            Log::Warning("InputReplay: " + path + ":" + std::to_string(lineNumber) + ": " + std::to_string(s.vA.size()) +
                         " axis values for " + std::to_string(axisCount) + " axes; the line is left out");
            continue;
        }
        // Equal times are allowed. The comparison is with the last line kept, not with one left
        // out above.
        if (!out.empty() && s.t < out.back().t) {
            error = path + ":" + std::to_string(lineNumber) + ": time " + std::to_string(s.t) + " goes back from " + std::to_string(out.back().t);
            return false;
        }
        out.push_back(std::move(s));
    }
    return true;
}

// ---- the component --------------------------------------------------------------------------------

InputReplay::InputReplay() { work = [](float) {}; }
InputReplay::~InputReplay() = default;

// Binds the readers to live input. They hold only the world pointer and look up Input on each
// call, so a reader kept elsewhere must not outlive the world.
void InputReplay::SetInputStd()
{
    World* w = &world();
    auto in = [w]() -> Input& { return w->Sub<Input>(); };
    GetKey = [in](KeyCode k) { return in().GetKey(k); };
    GetKeyDown = [in](KeyCode k) { return in().GetKeyDown(k); };
    GetKeyUp = [in](KeyCode k) { return in().GetKeyUp(k); };
    GetMouseButton = [in](int32_t b) { return in().GetMouseButton(b); };
    GetMouseButtonDown = [in](int32_t b) { return in().GetMouseButtonDown(b); };
    GetMouseButtonUp = [in](int32_t b) { return in().GetMouseButtonUp(b); };
    GetButton = [in](const std::string& n) { return in().GetButton(n); };
    GetButtonDown = [in](const std::string& n) { return in().GetButtonDown(n); };
    GetButtonUp = [in](const std::string& n) { return in().GetButtonUp(n); };
    GetAxis = [in](const std::string& n) { return in().GetAxis(n); };
    _mousePosition = [in] { return Vector3(in().mousePosition(), 0); };
    // The camera is looked up on each call as well; without a main camera the position is the
    // origin.
    _mouseWorldPosition = [w, in] {
        Camera* cam = Camera::main(*w);
        return cam ? cam->ScreenToWorldPoint(Vector3(in().mousePosition(), 0)) : Vector3(0);
    };
    _mouseScrollDelta = [in] { return in().mouseScrollDelta(); };
    _anyKey = [in] { return in().anyKey(); };
    _anyKeyDown = [in] { return in().anyKeyDown(); };
}

void InputReplay::SetInputFake()
{
    // The readers point at the member itself, so PlayStep changes what they return just by
    // assigning currentSequence. They must not be called once this component is gone.
    const InputSequence* s = &currentSequence;
    GetKey = [s](KeyCode k) { return Contains(s->gK, int32_t(k)); };
    GetKeyDown = [s](KeyCode k) { return Contains(s->gKD, int32_t(k)); };
    GetKeyUp = [s](KeyCode k) { return Contains(s->gKU, int32_t(k)); };
    GetMouseButton = [s](int32_t b) { return Contains(s->gK, kMouse0 + b); };
    GetMouseButtonDown = [s](int32_t b) { return Contains(s->gKD, kMouse0 + b); };
    GetMouseButtonUp = [s](int32_t b) { return Contains(s->gKU, kMouse0 + b); };
    GetButton = [s](const std::string& n) { return Contains(s->vB, n); };
    GetButtonDown = [s](const std::string& n) { return Contains(s->vBD, n); };
    GetButtonUp = [s](const std::string& n) { return Contains(s->vBU, n); };
    // A name that is not recorded, or a line with fewer values than names, reads 0.
    GetAxis = [this, s](const std::string& n) {
        // A name's place in AxisList is its place in vA: the third name reads vA[2]. Playback
        // therefore needs the same axis order as the recording had.
        auto it = std::find(AxisList.begin(), AxisList.end(), n);
        size_t i = size_t(it - AxisList.begin());
        return it != AxisList.end() && i < s->vA.size() ? s->vA[i] : 0.0f;
    };
    _mousePosition = [s] { return s->mP; };
    _mouseWorldPosition = [s] { return s->mWP; };
    _mouseScrollDelta = [s] { return s->mSD; };
    _anyKey = [s] { return !s->gK.empty(); };
    _anyKeyDown = [s] { return !s->gKD.empty(); };
}

// Only a pure FixedUpdate cycle starts from the fixed clock; the other cycles start from the frame
// clock.
float InputReplay::ClockNow() const
{
    return UpdateCycle == UpdateFunction::FixedUpdate ? world().time.fixedTime : world().time.time;
}

// Prepares a recording or a playback without starting it. False means nothing was prepared, and
// Stop has already put the component back to live input.
bool InputReplay::configure(Mode m, UpdateFunction c, const std::string& p)
{
    FilePath = p;
    UpdateCycle = c;
    mode = m;
    if (mode == Mode::PlayBack) {
        oldSequence.init();
        currentSequence.init();
        nextSequence.init();
        // The error code overload reports a failed lookup without throwing.
        std::error_code ec;
        if (!std::filesystem::exists(FilePath, ec)) {
            Stop();
            Log::Info("InputReplay: StreamReader(" + FilePath + "), file not found ?");
            return false;
        }
        std::string error;
        if (!ReadRecording(FilePath, AxisList.size(), inputPlaybackStream, error)) {
            Stop();
            Log::Error("InputReplay: the recording is refused: " + error);
            return false;
        }
        playbackNext_ = 0;
        // Loads the first line ahead, since PlayStep compares the time with nextSequence.
        // playbackNext_ is then 1, which StartPlayBack relies on.
        if (!ReadNext(nextSequence)) {
            Stop();
            Log::Info("InputReplay: empty file");
            return false;
        }
        return true;
    }
    oldSequence.init();
    currentSequence.init();
    std::string error;
    if (!inputRecordStream.Open({FilePath}, error)) {
        Stop();
        Log::Error("InputReplay: the recording cannot start: " + error);
        return false;
    }
    SetInputStd();
    return true;
}

bool InputReplay::ReadNext(InputSequence& out)
{
    if (playbackNext_ >= inputPlaybackStream.size()) return false;
    out = inputPlaybackStream[playbackNext_++];
    return true;
}

// Needs a successful configure in record mode, which opened the stream that RecordStep writes to.
void InputReplay::StartRecord()
{
    active = true;
    // Recorded times and frame numbers both count from here, so a recording does not depend on
    // when it was begun.
    startTime = ClockNow();
    startFrame_ = world().time.frameCount;
    linesWritten_ = 0;
    SetInputStd();
    work = [this](float t) { RecordStep(t); };
}

// Needs a successful configure in playback mode, with the first line already in nextSequence.
void InputReplay::StartPlayBack()
{
    active = true;
    startTime = ClockNow();
    startFrame_ = world().time.frameCount;
    linesPlayed_ = 0;
    SetInputFake();
    work = [this](float t) { PlayStep(t); };
    if (driveEngine) {
        World* w = &world();
        float start = startTime;
        // Steps back by one to include the line configure has already taken. The source gets its
        // own copy, so Stop may clear the stream.
        std::vector<InputSequence> lines(inputPlaybackStream.begin() + std::ptrdiff_t(playbackNext_ - 1), inputPlaybackStream.end());
        // The clock captures the world and the start time by value, not this component.
        engineSource_ = std::make_shared<RecordingInputSource>(std::move(lines), startFrame_, [w, start] { return w->time.time - start; });
        w->Sub<Input>().SetSource(engineSource_);
    }
}

// The single way back to live input, used at the end of playback, on errors and on destruction. It
// may be called when nothing is running.
void InputReplay::Stop()
{
    SetInputStd();
    active = false;
    inputRecordStream.Close();
    inputPlaybackStream.clear();
    playbackNext_ = 0;
    // The steps call Stop from inside `work`, so this replaces the callable that is still running.
    // After Stop they must not use `work` or its captures again.
    work = [](float) {};
    if (engineSource_) {
        // The source is removed only if it is still the one installed here, so another one set in
        // the meantime stays. The subsystem may already be gone during teardown, hence the null
        // check.
        if (auto* input = world().GetSubsystem<Input>(); input && input->source() == engineSource_) input->SetSource(nullptr);
        engineSource_.reset();
    }
}

// Not symmetric: `a` is the last line written and `b` the new step, and only the edges of `b`
// count.
bool InputReplay::Differ(const InputSequence& a, const InputSequence& b)
{
    // Axis values are compared exactly, so even the smallest change produces a line.
    if (a.gK != b.gK || a.vB != b.vB || a.vA != b.vA) return true;
    if (Moved(a.mP, b.mP) || Moved(a.mWP, b.mWP) || Moved(a.mSD, b.mSD)) return true;
    // A press and release inside one step leave the held keys as they were: the edges still count.
    return !b.gKD.empty() || !b.gKU.empty() || !b.vBD.empty() || !b.vBU.empty();
}

void InputReplay::RecordStep(float time)
{
    Input& input = world().Sub<Input>();
    currentSequence.init();
    currentSequence.t = time;
    // Counted from the start of the recording, the same way Poll counts frames during playback.
    currentSequence.f = world().time.frameCount - startFrame_;
    // The device's own state: a tap on an advert card, which takes the input from the game, counts too.
    for (KeyCode k : AllKeyCodes()) {
        Input::RawKey raw = input.GetKeyRaw(k);
        if (raw.held) currentSequence.gK.push_back(int32_t(k));
        if (raw.down) currentSequence.gKD.push_back(int32_t(k));
        if (raw.up) currentSequence.gKU.push_back(int32_t(k));
    }
    currentSequence.mP = Vector3(input.mousePosition(), 0);
    Camera* cam = Camera::main(world());
    currentSequence.mWP = cam ? cam->ScreenToWorldPoint(currentSequence.mP) : Vector3(0);
    currentSequence.mSD = input.mouseScrollDelta();
    // One value for each name, in AxisList order. ReadRecording refuses shorter lines, and GetAxis
    // finds values by this position.
    for (const std::string& axis : AxisList) currentSequence.vA.push_back(input.GetAxis(axis));
    for (const std::string& button : ButtonList) {
        if (input.GetButton(button)) currentSequence.vB.push_back(button);
        if (input.GetButtonDown(button)) currentSequence.vBD.push_back(button);
        if (input.GetButtonUp(button)) currentSequence.vBU.push_back(button);
    }
    // A step without change writes nothing. The comparison is with the last written line, not the
    // last step, so a slow drift of the pointer adds up until it passes the limit and is recorded.
    if (!Differ(oldSequence, currentSequence)) return;
    if (std::string error; !inputRecordStream.WriteLine(currentSequence.ToJson(), error)) {
        // A full disk or a folder taken away: the recording ends, the game goes on.
        Log::Error("InputReplay: " + error + "; recording stopped after " + std::to_string(linesWritten_) + " lines");
        Stop();
        return;
    }
    ++linesWritten_;
    // Updated only after a successful write, which keeps it equal to the last line in the file.
    oldSequence = currentSequence;
}

void InputReplay::PlayStep(float time)
{
    // Takes at most one line in a call. With lines at 0.10 and 0.11 s and a step at 0.12 s, the
    // first is taken now and the second on the next step.
    if (time < nextSequence.t) return;
    oldSequence = currentSequence;
    currentSequence = nextSequence;
    ++linesPlayed_;
    nextSequence.init();
    // When no line follows, playback ends in the same step that took the last one.
    if (!ReadNext(nextSequence)) {
        Stop();
        Log::Info("InputPlayback: EndOfFile");
    }
}

void InputReplay::Start()
{
    // An inactive component still needs working readers, as callers use them either way.
    if (!active) {
        SetInputStd();
        work = [](float) {};
        return;
    }
    work = [](float) {};
    // After a failure Stop has already cleaned up. With manualStart the recording stays ready, and
    // `work` does nothing until StartRecord or StartPlayBack is called.
    if (!configure(mode, UpdateCycle, FilePath) || manualStart) return;
    if (mode == Mode::PlayBack) StartPlayBack();
    else StartRecord();
}

void InputReplay::Update()
{
    // With Both, `work` runs from this callback and from FixedUpdate, each passing the time of its
    // own clock.
    if (UpdateCycle == UpdateFunction::Update || UpdateCycle == UpdateFunction::Both) work(world().time.time - startTime);
}

void InputReplay::FixedUpdate()
{
    if (UpdateCycle == UpdateFunction::FixedUpdate || UpdateCycle == UpdateFunction::Both) work(world().time.fixedTime - startTime);
}

// Closes the recording and takes the playback source out of the engine before the component goes.
void InputReplay::OnDestroy() { Stop(); }

// ---- driving the engine ------------------------------------------------------------------------------

RecordingInputSource::RecordingInputSource(std::vector<InputSequence> lines, int64_t startFrame, std::function<float()> elapsed)
    : lines_(std::move(lines)), startFrame_(startFrame), elapsed_(std::move(elapsed))
{
}

// Turns recorded states into events by comparing each due line with the one before it.
void RecordingInputSource::Poll(int64_t frame, std::vector<PlatformEvent>& out)
{
    // Unlike PlayStep, this takes all the lines that are due, so a slow frame catches up in one
    // call. It stops at the first line not yet due and so needs them in order.
    while (next_ < lines_.size()) {
        const InputSequence& s = lines_[next_];
        // A recorded frame number takes precedence over the time: with a start at frame 200, a
        // line with f = 15 is due from frame 215 on.
        bool due = s.f >= 0 ? frame - startFrame_ >= s.f : elapsed_() >= s.t;
        if (!due) break;
        Vector2 at(s.mP.x, s.mP.y);
        // The move goes out before the buttons, so that a press arrives after the pointer has
        // reached its place.
        if (Moved(s.mP, last_.mP)) out.push_back(PlatformEvent::MouseMove(at));
        // Keys travel by name, so a code without a name is passed over.
        auto emit = [&](int32_t code, bool down) {
            if (code >= kMouse0) out.push_back(down ? PlatformEvent::MouseDown(code - kMouse0, at) : PlatformEvent::MouseUp(code - kMouse0, at));
            else if (!KeyName(KeyCode(code)).empty())
                out.push_back(PlatformEvent::Key(down ? PlatformEventType::KeyDown : PlatformEventType::KeyUp, std::string(KeyName(KeyCode(code)))));
        };
        // Releases go before presses: from A held to B held, the events are A up, then B down.
        for (int32_t code : last_.gK)
            if (!Contains(s.gK, code)) emit(code, false);
        for (int32_t code : s.gK)
            if (!Contains(last_.gK, code)) emit(code, true);
        // Went down and up again inside the recorded step.
        for (int32_t code : s.gKD)
            if (Contains(s.gKU, code) && !Contains(s.gK, code) && !Contains(last_.gK, code)) {
                emit(code, true);
                emit(code, false);
            }
        // Compared with zero and not with the last line, because a scroll is an amount for its own
        // step, not a lasting state.
        if (Moved(s.mSD, Vector2(0))) {
            PlatformEvent e = PlatformEvent::Of(PlatformEventType::Scroll);
            e.scroll = s.mSD;
            out.push_back(e);
        }
        // Must come after the comparisons above, which need the previous state.
        last_ = s;
        ++next_;
    }
}

} // namespace gh::game
