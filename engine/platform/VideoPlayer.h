// Video into a texture: MP4 (H.264, MPEG-4 part 2) decoded with ffmpeg into an RGBA image on the game
// clock, looping or not, with prepare/play/pause/stop and event lists for "prepared", "reached the end"
// and errors. A file is decoded as the frames fall due; an http(s) address streams, decoded a few frames
// ahead on a worker thread so that the network never holds a frame, and waits (the picture held) while
// the next frames have not arrived. A broken, truncated, missing or unanswered source reports an error
// and leaves the picture empty; it never throws.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Image.h"
#include <atomic>
#include <memory>
#include <string>

namespace gh {

// Whether `url` is an http(s) address, played as a stream rather than a file.
bool IsStreamAddress(const std::string& url);
// True where an address is decoded on a worker a few frames ahead; false where the platform's own
// player streams it (the page's video element).
extern const bool kDecodesStreamsOnAWorker;

// One opened video stream; the player's engine, usable on its own (tools, tests).
class VideoDecoder {
public:
    // An address gets no answer for this long: the stream fails.
    static constexpr long kStreamTimeoutMs = 10000;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // A file path, or an http(s) address read as it arrives.
    bool Open(const std::string& path, std::string& error);
    // While `*stop` is true, every read returns at once with an error (set before Open).
    void SetStopFlag(const std::atomic<bool>* stop);
    void Close();
    bool isOpen() const;
    int width() const;
    int height() const;
    double duration() const;      // seconds; 0 when the file does not say
    double frameInterval() const; // seconds between frames
    // Decodes the next frame: 1 with its time (seconds from the start), 0 at the end, -1 on an error.
    int Next(double& seconds, std::string& error);
    // Writes the frame Next() returned last into `image` as RGBA.
    bool ToImage(Image& image, std::string& error);
    bool Rewind(std::string& error);

private:
    struct State;
    std::unique_ptr<State> s_;
};

class VideoStreamFeed;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string url;           // a file path, "file://" + path, or an http(s) address
    bool isLooping = true;
    bool playOnAwake = false;
    float playbackSpeed = 1;
    EventList<> prepareCompleted;
    EventList<> loopPointReached;
    EventList<std::string> errorReceived;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Opens the file and decodes the first frame; `prepareCompleted` (or `errorReceived`) follows in the
    // next frame, so a listener added right after Prepare() still hears it.
    void Prepare();
    void Play();
    void Pause();
    void Stop();
    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    double time() const { return clock_; }
    double length() const;
    int64_t frame() const { return frameIndex_; }
    const std::string& lastError() const { return error_; }
    // The current picture: 0x0 until a frame is shown and after an error or Stop().
    std::shared_ptr<const Image> texture() const { return texture_; }
    // Empties the picture (the panel shows nothing until the next frame).
    void ClearTexture();

private:
    void Fail(const std::string& message);
    bool Present();
    void UpdateStream();
    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<VideoStreamFeed> feed_;
    std::shared_ptr<Image> texture_ = std::make_shared<Image>();
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    bool announcePrepared_ = false;
    std::string pendingError_;
    std::string error_;
    double clock_ = 0;
    double nextAt_ = -1;       // time of the decoded frame waiting to be shown; -1 at the end
    double lastFrameAt_ = 0;
    int64_t frameIndex_ = -1;
};

} // namespace gh
