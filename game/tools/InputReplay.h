// Input recording and replay. `InputReplay` stands between input readers and the engine's input: its
// replaceable input functions pass through to the engine while it records every change of the input
// state to a file, one JSON object a line, and answer from that file when it plays it back. With
// `driveEngine` set, a playback also feeds the recorded presses, releases and pointer moves to the
// engine's input through an input source, so the whole game plays the recorded run again.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/RotatingFile.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh::game {

// One snapshot of the input state.
struct InputSequence {
    float t = 0;
    std::vector<int32_t> gK, gKD, gKU;
    Vector3 mP{0, 0, 0}, mWP{0, 0, 0};
    Vector2 mSD{0, 0};
    std::vector<std::string> vB, vBD, vBU;
    std::vector<float> vA;
    // Frames since the recording started: lets a replay take each line in the very frame it was
    // recorded in. -1 in files that do not carry it (the line is then taken by its time).
    int64_t f = -1;

    void init();
    std::string ToJson() const;
    // Reads one line; false with `error` saying what is wrong.
    static bool FromJson(const std::string& line, InputSequence& out, std::string& error);
};

class InputReplay : public Component {
public:
    enum class Mode { Record = 0, PlayBack = 1 };
    enum class UpdateFunction { FixedUpdate = 0, Update = 1, Both = 2 };

    using GetKeyType = std::function<bool(KeyCode)>;
    using GetMouseButtonType = std::function<bool(int32_t)>;
    using GetButtonType = std::function<bool(const std::string&)>;
    using GetAxisType = std::function<float(const std::string&)>;
    using Vector3Type = std::function<Vector3()>;
    using Vector2Type = std::function<Vector2()>;
    using AnyKeyType = std::function<bool()>;
    using Work = std::function<void(float)>;

    bool active = false;
    Mode mode = Mode::Record;
    UpdateFunction UpdateCycle = UpdateFunction::Update;
    std::string FilePath = "Temp/input.json";
    bool manualStart = false;
    std::vector<std::string> AxisList;
    std::vector<std::string> ButtonList;
    // Beyond the component's own readers: a playback also drives the engine's input.
    bool driveEngine = false;

    GetKeyType GetKey, GetKeyDown, GetKeyUp;
    GetMouseButtonType GetMouseButton, GetMouseButtonDown, GetMouseButtonUp;
    GetButtonType GetButton, GetButtonDown, GetButtonUp;
    GetAxisType GetAxis;

    Vector3 mousePosition() const { return _mousePosition ? _mousePosition() : Vector3(0); }
    Vector3 mouseWorldPosition() const { return _mouseWorldPosition ? _mouseWorldPosition() : Vector3(0); }
    Vector2 mouseScrollDelta() const { return _mouseScrollDelta ? _mouseScrollDelta() : Vector2(0); }
    bool anyKey() const { return _anyKey && _anyKey(); }
    bool anyKeyDown() const { return _anyKeyDown && _anyKeyDown(); }

    InputReplay();
    ~InputReplay() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool configure(Mode m, UpdateFunction c, const std::string& p);
    void StartRecord();
    void StartPlayBack();
    void Stop();

    const InputSequence& current() const { return currentSequence; }
    int64_t linesWritten() const { return linesWritten_; }
    int64_t linesPlayed() const { return linesPlayed_; }

private:
    void SetInputStd();
    void SetInputFake();
    void RecordStep(float time);
    void PlayStep(float time);
    bool ReadNext(InputSequence& out);
    float ClockNow() const;
    static bool Differ(const InputSequence& a, const InputSequence& b);

    Vector3Type _mousePosition, _mouseWorldPosition;
    Vector2Type _mouseScrollDelta;
    AnyKeyType _anyKey, _anyKeyDown;
    std::vector<InputSequence> inputPlaybackStream; // the checked lines of the file, in order
    size_t playbackNext_ = 0;
    RotatingFile inputRecordStream;
    InputSequence oldSequence, currentSequence, nextSequence;
    Work work;
    float startTime = 0;
    int64_t startFrame_ = 0;
    int64_t linesWritten_ = 0, linesPlayed_ = 0;
    std::shared_ptr<InputSource> engineSource_;
};

// An hour of play records a few tens of megabytes.
inline constexpr size_t kMaxRecordingBytes = size_t(256) << 20;

// Reads a recording, checking every line: a line that is not an input snapshot refuses the whole file
// with its file name and line number; a last line cut short (a run that ended mid-write) and a line
// whose axis values fall short of `axisCount` are left out with a message.
bool ReadRecording(const std::string& path, size_t axisCount, std::vector<InputSequence>& out, std::string& error);

// Feeds a recording to the engine's input: each line's presses, releases, pointer moves and scrolls,
// in the frame it was recorded in (by its time when the line has no frame number).
class RecordingInputSource : public InputSource {
public:
    RecordingInputSource(std::vector<InputSequence> lines, int64_t startFrame, std::function<float()> elapsed);
    void Poll(int64_t frame, std::vector<PlatformEvent>& out) override;
    bool finished() const { return next_ >= lines_.size(); }

private:
    std::vector<InputSequence> lines_;
    size_t next_ = 0;
    int64_t startFrame_;
    std::function<float()> elapsed_;
    InputSequence last_;
};

} // namespace gh::game
