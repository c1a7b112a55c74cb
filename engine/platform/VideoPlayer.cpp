#include "engine/platform/VideoPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <cmath>
#include <filesystem>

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

// ---- player -------------------------------------------------------------------------------------

void VideoPlayer::Start()
{
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDestroy() { decoder_.reset(); }

double VideoPlayer::length() const { return decoder_ ? decoder_->duration() : 0.0; }

void VideoPlayer::ClearTexture()
{
    texture_->width = texture_->height = 0;
    texture_->pixels.clear();
    ++texture_->version;
}

void VideoPlayer::Fail(const std::string& message)
{
    error_ = message;
    pendingError_ = message;
    Log::Warning("[VIDEO] " + message);
    decoder_.reset();
    prepared_ = playing_ = playWhenPrepared_ = announcePrepared_ = false;
    frameIndex_ = -1;
    ClearTexture();
}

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
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    if (path.find("://") != std::string::npos) {
        Fail(url + ": only local files play here (download the clip first)");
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
        playWhenPrepared_ = true;
        if (!decoder_) Prepare();
        return;
    }
    playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop()
{
    decoder_.reset();
    prepared_ = playing_ = playWhenPrepared_ = announcePrepared_ = false;
    clock_ = 0;
    frameIndex_ = -1;
    ClearTexture();
}

void VideoPlayer::Update()
{
    Ref<VideoPlayer> self(this);
    if (!pendingError_.empty()) {
        std::string e = std::move(pendingError_);
        pendingError_.clear();
        errorReceived.Invoke(e);
        if (!self) return;
    }
    if (announcePrepared_) {
        announcePrepared_ = false;
        if (playWhenPrepared_) {
            playWhenPrepared_ = false;
            playing_ = true;
        }
        prepareCompleted.Invoke();
        if (!self) return;
        return; // playback starts counting from the next frame
    }
    if (!playing_ || !decoder_) return;
    clock_ += double(Component::time().deltaTime) * double(std::max(0.0f, playbackSpeed));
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
        clock_ -= end;
        frameIndex_ = -1;
        nextAt_ = t;
    }
}

} // namespace gh
