// Video in the browser: the page's own <video> element decodes the clip (engine/platform/web/
// gravhand_library.js), and each picture it shows is copied into the player's image. The element plays
// on the page's clock; the decoder hands out its pictures at a steady 30 a second of the player's clock.
#include "engine/platform/VideoPlayer.h"
#include <algorithm>

extern "C" {
int gravhand_video_open(const char* path);
int gravhand_video_state(int id, int* width, int* height, double* duration);
int gravhand_video_frame(int id, unsigned char* pixels, int width, int height);
void gravhand_video_rewind(int id);
void gravhand_video_close(int id);
}

namespace gh {

namespace {
constexpr double kInterval = 1.0 / 30.0;
}

struct VideoDecoder::State {
    std::string path;
    int id = 0;
    int width = 0, height = 0;
    double duration = 0;
    double next = 0; // the time of the next picture handed out
    int Poll()
    {
        return id ? gravhand_video_state(id, &width, &height, &duration) : -1;
    }
};

VideoDecoder::VideoDecoder() : s_(std::make_unique<State>()) {}
VideoDecoder::~VideoDecoder() { Close(); }

const bool kDecodesStreamsOnAWorker = false;

bool IsStreamAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The page's video element waits on the network by itself; nothing here blocks to be stopped.
void VideoDecoder::SetStopFlag(const std::atomic<bool>*) {}

void VideoDecoder::Close()
{
    if (s_->id) gravhand_video_close(s_->id);
    *s_ = State{};
}

bool VideoDecoder::isOpen() const { return s_->id != 0; }
int VideoDecoder::width() const { return s_->Poll() > 0 ? s_->width : 0; }
int VideoDecoder::height() const { return s_->Poll() > 0 ? s_->height : 0; }
double VideoDecoder::duration() const { return s_->Poll() > 0 ? s_->duration : 0; }
double VideoDecoder::frameInterval() const { return kInterval; }

bool VideoDecoder::Open(const std::string& path, std::string& error)
{
    Close();
    s_->path = path;
    s_->id = gravhand_video_open(path.c_str());
    if (!s_->id) {
        error = path + ": cannot open the video (no such file)";
        return false;
    }
    return true;
}

int VideoDecoder::Next(double& seconds, std::string& error)
{
    State& s = *s_;
    int state = s.Poll();
    if (state < 0) {
        error = s.path + ": the browser cannot play this video";
        return -1;
    }
    if (state > 0 && s.duration > 0 && s.next >= s.duration) return 0;
    seconds = s.next;
    s.next += kInterval;
    return 1;
}

bool VideoDecoder::ToImage(Image& image, std::string& error)
{
    State& s = *s_;
    int state = s.Poll();
    if (state < 0) {
        error = s.path + ": the browser cannot play this video";
        return false;
    }
    // Until the element has a picture the image stays as it was (empty at first).
    if (state == 0 || s.width <= 0 || s.height <= 0) return true;
    image.width = s.width;
    image.height = s.height;
    image.channels = 4;
    image.pixels.resize(size_t(s.width) * size_t(s.height) * 4);
    if (gravhand_video_frame(s.id, image.pixels.data(), s.width, s.height)) ++image.version;
    return true;
}

bool VideoDecoder::Rewind(std::string&)
{
    if (!s_->id) return false;
    gravhand_video_rewind(s_->id);
    s_->next = 0;
    return true;
}

} // namespace gh
