/*
 * Plays a clip into a texture along one of two paths. Where a worker is available, VideoStreamFeed
 * decodes a stream address on its own thread into a short queue that UpdateStream empties;
 * otherwise decoder_ works on the calling thread, one frame ahead, through Present. Prepare
 * chooses the path, and Update moves clock_ on and shows the frames whose time has come. Listeners
 * hear of errors, readiness and the clip's end from Update, not from inside Prepare.
 */
#include "engine/platform/VideoPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/WebRequests.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace gh {

GH_REFLECT(VideoPlayer)
{
    t.Field("url", &VideoPlayer::url);
    t.Field("isLooping", &VideoPlayer::isLooping);
    t.Field("playOnAwake", &VideoPlayer::playOnAwake);
    t.Field("playbackSpeed", &VideoPlayer::playbackSpeed);
    t.Field("prepareCompleted", &VideoPlayer::prepareCompleted);
    t.Field("loopPointReached", &VideoPlayer::loopPointReached);
    t.Field("errorReceived", &VideoPlayer::errorReceived);
    t.Method("Prepare", &VideoPlayer::Prepare);
    t.Method("Play", &VideoPlayer::Play);
    t.Method("Pause", &VideoPlayer::Pause);
    t.Method("Stop", &VideoPlayer::Stop);
}

// ---- stream feed --------------------------------------------------------------------------------

// An address decoded on a worker thread, a few frames ahead of the player.
class VideoStreamFeed {
public:
    struct Frame {
        double seconds = 0;
        bool restart = false; // the clip began again before this frame
        Image image;
    };

    VideoStreamFeed(std::string url, bool loop) : url_(std::move(url)), loop_(loop), thread_([this] { Run(); }) {}
    ~VideoStreamFeed()
    {
        {
            // Under the lock: the decoder between seeing a full queue and going to sleep would miss the wake-up.
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        room_.notify_all();
        // The worker uses the members, so it must have ended before they are destroyed.
        thread_.join();
    }

    // The oldest decoded frame, if one is waiting.
    bool Front(double& seconds, bool& restart)
    {
        std::lock_guard<std::mutex> l(m_);
        if (frames_.empty()) return false;
        // Looks without removing. The worker adds only at the back, so the frame described here is
        // still the one the next Pop takes.
        seconds = frames_.front().seconds;
        restart = frames_.front().restart;
        return true;
    }
    void ClearRestart()
    {
        std::lock_guard<std::mutex> l(m_);
        if (!frames_.empty()) frames_.front().restart = false;
    }
    // Swaps the pixel buffer instead of copying it, and raises `version` so the change of picture
    // can be noticed. The wake-up lets a worker waiting on a full queue go on.
    void Pop(Image& into)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            if (frames_.empty()) return;
            Image& f = frames_.front().image;
            into.width = f.width;
            into.height = f.height;
            into.channels = f.channels;
            into.pixels.swap(f.pixels);
            frames_.pop_front();
        }
        ++into.version;
        room_.notify_one();
    }
    bool ended()
    {
        std::lock_guard<std::mutex> l(m_);
        // Frames still waiting are shown first, so the end counts only once the queue is empty;
        // error() holds back its message the same way.
        return ended_ && frames_.empty();
    }
    std::string error()
    {
        std::lock_guard<std::mutex> l(m_);
        return frames_.empty() ? error_ : std::string();
    }
    double interval()
    {
        std::lock_guard<std::mutex> l(m_);
        return interval_;
    }
    double duration()
    {
        std::lock_guard<std::mutex> l(m_);
        return duration_;
    }

private:
    // Bounds the memory: at four bytes a pixel a 1280 by 720 picture takes 3,686,400 bytes, so six
    // take about 22 MB, besides the one the worker holds while it waits.
    static constexpr size_t kAhead = 6;

    void Finish(std::string error)
    {
        std::lock_guard<std::mutex> l(m_);
        if (error.empty()) ended_ = true;
        else error_ = std::move(error);
    }

    void Run()
    {
        VideoDecoder d;
        d.SetStopFlag(&stop_);
        std::string error;
        // A failure after stop_ was set counts as an ordinary end, which the empty text stands
        // for, not as an error.
        if (!d.Open(url_, error)) return Finish(stop_ ? "" : error);
        {
            std::lock_guard<std::mutex> l(m_);
            interval_ = d.frameInterval();
            duration_ = d.duration();
        }
        bool restart = false;
        int64_t decoded = 0;
        while (!stop_) {
            Frame f;
            int r = d.Next(f.seconds, error);
            if (r < 0) return Finish(stop_ ? "" : error);
            if (r == 0) {
                // `decoded` starts again with each pass, so a looping clip that yields nothing
                // stops here instead of rewinding without end.
                if (decoded == 0) return Finish(LoggableAddress(url_) + ": the video has no frames");
                if (!loop_) return Finish("");
                if (!d.Rewind(error)) return Finish(error);
                restart = true;
                decoded = 0;
                continue;
            }
            if (!d.ToImage(f.image, error)) return Finish(error);
            // Only the first frame after a rewind carries the mark, which tells the player where
            // one pass ends and the next begins.
            f.restart = restart;
            restart = false;
            ++decoded;
            std::unique_lock<std::mutex> l(m_);
            room_.wait(l, [&] { return stop_ || frames_.size() < kAhead; });
            if (stop_) return;
            frames_.push_back(std::move(f));
        }
    }

    std::string url_;
    bool loop_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable room_;
    std::deque<Frame> frames_;
    bool ended_ = false;
    std::string error_;
    double interval_ = 1.0 / 30.0, duration_ = 0;
    std::thread thread_; // last: it starts once everything above is ready
};

// ---- player -------------------------------------------------------------------------------------

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Start()
{
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDestroy()
{
    decoder_.reset();
    feed_.reset();
}

// For a stream this is 0 until the worker has opened the address.
double VideoPlayer::length() const { return feed_ ? feed_->duration() : decoder_ ? decoder_->duration() : 0.0; }

void VideoPlayer::ClearTexture()
{
    texture_->width = texture_->height = 0;
    texture_->pixels.clear();
    ++texture_->version;
}

// Drops both sources, so a caller must return at once and not touch decoder_ or feed_. The message
// waits in pendingError_ for the next Update, while error_ keeps it until the next Prepare.
void VideoPlayer::Fail(const std::string& message)
{
    error_ = message;
    pendingError_ = message;
    Log::Warning("[VIDEO] " + message);
    decoder_.reset();
    feed_.reset();
    prepared_ = playing_ = playWhenPrepared_ = announcePrepared_ = false;
    frameIndex_ = -1;
    ClearTexture();
}

// Shows the frame already decoded, then decodes the following one to learn its time, so Next must
// have succeeded before each call. With frames at 0, 0.04 and 0.08, showing the one at 0.04 sets
// lastFrameAt_ to 0.04 and nextAt_ to 0.08; after the last one nextAt_ is -1.
bool VideoPlayer::Present()
{
    std::string error;
    if (!decoder_->ToImage(*texture_, error)) {
        Fail(error);
        return false;
    }
    ++frameIndex_;
    lastFrameAt_ = nextAt_;
    double t = 0;
    int r = decoder_->Next(t, error);
    if (r < 0) {
        Fail(error);
        return false;
    }
    nextAt_ = r == 1 ? t : -1;
    return true;
}

void VideoPlayer::Prepare()
{
    error_.clear();
    clock_ = 0;
    frameIndex_ = -1;
    prepared_ = false;
    if (IsStreamAddress(url) && kDecodesStreamsOnAWorker) {
        decoder_.reset();
        // The worker gets its own copy of isLooping, so a later change has no effect on this
        // stream.
        feed_ = std::make_unique<VideoStreamFeed>(url, isLooping);
        return; // prepared when the first frame has arrived
    }
    feed_.reset();
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    // Where no worker streams an address, the platform's own decoder opens it.
    if (path.find("://") != std::string::npos && !IsStreamAddress(path)) {
        Fail(LoggableAddress(url) + ": only files and http(s) addresses play here");
        return;
    }
    decoder_ = std::make_unique<VideoDecoder>();
    std::string error;
    if (!decoder_->Open(path, error)) {
        Fail(error);
        return;
    }
    double t = 0;
    int r = decoder_->Next(t, error);
    if (r <= 0) {
        Fail(r == 0 ? path + ": the video has no frames" : error);
        return;
    }
    clock_ = 0;
    frameIndex_ = -1;
    nextAt_ = t;
    if (!Present()) return; // the first picture shows as soon as it is prepared
    prepared_ = true;
    announcePrepared_ = true;
}

void VideoPlayer::Play()
{
    if (!prepared_) {
        // Set before Prepare, so that a failure in it can withdraw the wish. While a stream still
        // waits for its first frame, feed_ exists and Prepare is not repeated.
        playWhenPrepared_ = true;
        if (!decoder_ && !feed_) Prepare();
        return;
    }
    playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop()
{
    decoder_.reset();
    feed_.reset();
    prepared_ = playing_ = playWhenPrepared_ = announcePrepared_ = false;
    clock_ = 0;
    frameIndex_ = -1;
    ClearTexture();
}

void VideoPlayer::Update()
{
    // A listener may destroy this component, so `self` is checked after each Invoke before a
    // member is touched.
    Ref<VideoPlayer> self(this);
    if (!pendingError_.empty()) {
        // Emptied before the call, so a new error from a listener that prepares again is kept for
        // the next Update.
        std::string e = std::move(pendingError_);
        pendingError_.clear();
        errorReceived.Invoke(e);
        if (!self) return;
    }
    if (announcePrepared_) {
        announcePrepared_ = false;
        // Turned into playing_ before the listeners run, so a Pause from one of them holds.
        if (playWhenPrepared_) {
            playWhenPrepared_ = false;
            playing_ = true;
        }
        prepareCompleted.Invoke();
        if (!self) return;
        return; // playback starts counting from the next frame
    }
    if (feed_) {
        UpdateStream();
        return;
    }
    if (!playing_ || !decoder_) return;
    clock_ += double(Component::time().deltaTime) * double(std::max(0.0f, playbackSpeed));
    // After a long frame several pictures may be due; the limit bounds how many steps one Update
    // takes to catch up.
    for (int guard = 0; guard < 1000 && playing_; ++guard) {
        if (nextAt_ >= 0) {
            if (nextAt_ > clock_) break;
            if (!Present()) return;
            continue;
        }
        // The last frame has had its time: the end of the clip.
        double end = lastFrameAt_ + decoder_->frameInterval();
        if (clock_ < end) break;
        loopPointReached.Invoke();
        if (!self || !decoder_) return;
        if (!isLooping) {
            playing_ = false;
            clock_ = end;
            break;
        }
        std::string error;
        double t = 0;
        int r = decoder_->Rewind(error) ? decoder_->Next(t, error) : -1;
        if (r <= 0) {
            Fail(r == 0 ? url + ": the video has no frames" : error);
            return;
        }
        // Keeps the time past the end: with an end of 2.00 and the clock at 2.01, the next pass
        // starts at 0.01 and its frame at 0 shows at once.
        clock_ -= end;
        frameIndex_ = -1;
        nextAt_ = t;
    }
}

// Keeps the same clock as Update, but the frames come from the worker. The first one to arrive
// shows at once and completes the preparation.
void VideoPlayer::UpdateStream()
{
    Ref<VideoPlayer> self(this);
    if (std::string e = feed_->error(); !e.empty()) {
        Fail(e);
        return;
    }
    double at = 0;
    bool restart = false;
    if (!prepared_) {
        if (!feed_->Front(at, restart)) return;
        feed_->Pop(*texture_);
        frameIndex_ = 0;
        lastFrameAt_ = at;
        prepared_ = true;
        announcePrepared_ = true;
        return;
    }
    if (!playing_) return;
    clock_ += double(Component::time().deltaTime) * double(std::max(0.0f, playbackSpeed));
    for (int guard = 0; guard < 1000 && playing_ && feed_; ++guard) {
        // While the queue is dry the clock goes no further than this: with the last frame at 2.00
        // and an interval of 0.04 it waits at 2.04, so a three-second stall does not skip three
        // seconds of frames.
        double end = lastFrameAt_ + feed_->interval();
        if (!feed_->Front(at, restart)) {
            if (feed_->ended() && clock_ >= end) {
                loopPointReached.Invoke();
                if (!self) return;
                playing_ = false;
                clock_ = end;
            } else if (!feed_->ended()) {
                // Waiting for the network: the picture holds and the clock with it.
                clock_ = std::min(clock_, end);
            }
            break;
        }
        if (restart) {
            if (clock_ < end) break;
            loopPointReached.Invoke();
            if (!self || !feed_) return;
            clock_ -= end;
            frameIndex_ = -1;
            lastFrameAt_ = 0;
            // Without this the next turn of the loop would take the same frame for another
            // restart.
            feed_->ClearRestart();
            continue;
        }
        if (at > clock_) break;
        feed_->Pop(*texture_);
        ++frameIndex_;
        lastFrameAt_ = at;
    }
}

} // namespace gh
