// The desktop's video decoding: ffmpeg's libraries, from a file or streamed from an address.
#include "engine/platform/VideoPlayer.h"
#include "engine/platform/WebRequests.h"
#include "engine/platform/internal/AvText.h"
#include <cmath>
#include <filesystem>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace gh {

// Opens a video, decodes its pictures one at a time and turns the current one into RGBA. Open sets
// up the demuxer and the decoder in the shared State. Next then feeds packets to the decoder until
// a frame comes out, and reports that frame's time in seconds from the stream's start. ToImage
// converts the frame Next left behind, so a caller can step past pictures without paying for their
// conversion. Rewind goes back to the start without opening again, and Close drops everything but
// the stop flag.
const bool kDecodesStreamsOnAWorker = true;

// ---- decoder ------------------------------------------------------------------------------------

struct VideoDecoder::State {
    std::string path;
    std::string shown; // the path as messages give it (an address without its secrets)
    // Borrowed, not owned: ffmpeg's interrupt callback reads through it while a video is open, so
    // it must live at least that long.
    const std::atomic<bool>* stop = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    int64_t startPts = 0;
    double duration = 0;
    double interval = 1.0 / 30.0;
    double lastSeconds = -1;
    // Set once the file has run out and the decoder has been told to hand over the frames it still
    // holds.
    bool flushing = false;
    bool haveFrame = false;
};

VideoDecoder::VideoDecoder() : s_(std::make_unique<State>())
{
    // ffmpeg would print its own complaints about broken files; ours say the same in the game's log.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}
VideoDecoder::~VideoDecoder() { Close(); }

// Frees only what was set up, so it also cleans up after an Open that failed halfway. The stop
// flag is put back after the reset because Open begins with Close and would otherwise lose it.
void VideoDecoder::Close()
{
    if (s_->sws) sws_freeContext(s_->sws);
    if (s_->frame) av_frame_free(&s_->frame);
    if (s_->packet) av_packet_free(&s_->packet);
    if (s_->codec) avcodec_free_context(&s_->codec);
    if (s_->format) avformat_close_input(&s_->format);
    const std::atomic<bool>* stop = s_->stop;
    *s_ = State{};
    s_->stop = stop;
}

bool IsStreamAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Counts from the next Open, which copies the pointer into ffmpeg's callback; a video already open
// keeps the one it started with.
void VideoDecoder::SetStopFlag(const std::atomic<bool>* stop) { s_->stop = stop; }

bool VideoDecoder::isOpen() const { return s_->codec != nullptr; }
int VideoDecoder::width() const { return s_->codec ? s_->codec->width : 0; }
int VideoDecoder::height() const { return s_->codec ? s_->codec->height : 0; }
double VideoDecoder::duration() const { return s_->duration; }
double VideoDecoder::frameInterval() const { return s_->interval; }

bool VideoDecoder::Open(const std::string& path, std::string& error)
{
    Close();
    State& s = *s_;
    const bool stream = IsStreamAddress(path);
    s.path = path;
    s.shown = stream ? LoggableAddress(path) : path;
    // The message is built before Close, which empties the shown path.
    auto fail = [&](const std::string& what) {
        error = s_->shown + ": " + what;
        Close();
        return false;
    };
    std::error_code ec;
    if (!stream && !std::filesystem::is_regular_file(path, ec))
        return fail(ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such file");
    // Allocated here rather than by avformat_open_input, because the interrupt callback must be in
    // place before opening can wait on the network.
    s.format = avformat_alloc_context();
    if (!s.format) return fail("out of memory");
    // A stop asked for (the player gone) ends a wait on the network at once.
    s.format->interrupt_callback.callback = [](void* stop) -> int { return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; };
    s.format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(s.stop);
    AVDictionary* options = nullptr;
    // Only what the source is: a file opens no network, an address opens no file (nor any of ffmpeg's
    // other protocols, which a hostile catalogue could name).
    av_dict_set(&options, "protocol_whitelist", stream ? "http,https,tcp,tls" : "file", 0);
    // ffmpeg takes this limit in microseconds, hence the factor of 1000.
    if (stream) av_dict_set(&options, "rw_timeout", std::to_string(kStreamTimeoutMs * 1000).c_str(), 0);
    int r = avformat_open_input(&s.format, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {
        // ffmpeg frees the context itself when opening fails, so Close must not find it.
        s.format = nullptr;
        return fail("cannot read it as a video (" + AvText(r) + ")");
    }
    if ((r = avformat_find_stream_info(s.format, nullptr)) < 0) return fail("cannot read its streams (" + AvText(r) + ")");
    const AVCodec* decoder = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s.stream < 0 || !decoder) return fail("holds no video stream this game can decode");
    AVStream* st = s.format->streams[s.stream];
    s.codec = avcodec_alloc_context3(decoder);
    if (!s.codec || avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return fail("cannot set up its decoder");
    if ((r = avcodec_open2(s.codec, decoder, nullptr)) < 0) return fail("cannot open its decoder (" + AvText(r) + ")");
    if (s.codec->width <= 0 || s.codec->height <= 0 || s.codec->width > 8192 || s.codec->height > 8192)
        return fail("has an unusable picture size");
    s.timeBase = av_q2d(st->time_base);
    // A stream need not begin at zero. With a time base of 1/90000 and a start of 9000, a frame
    // stamped 12000 gets the time (12000 - 9000) / 90000 = 0.033 s.
    s.startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) s.duration = double(st->duration) * s.timeBase;
    else if (s.format->duration > 0) s.duration = double(s.format->duration) / AV_TIME_BASE;
    AVRational rate = av_guess_frame_rate(s.format, st, nullptr);
    // The inverse of the frame rate: 25/1 gives 0.04 s. Without a usable rate the default of 1/30
    // s stays.
    if (rate.num > 0 && rate.den > 0) s.interval = av_q2d(av_inv_q(rate));
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.frame || !s.packet) return fail("out of memory");
    return true;
}

// Returns 1 with a frame and its time, 0 at the end, -1 with a message on failure. The decoder is
// asked first and fed a packet only when it wants more, since one packet may yield no frame yet or
// several.
int VideoDecoder::Next(double& seconds, std::string& error)
{
    State& s = *s_;
    if (!s.codec) {
        error = "no video open";
        return -1;
    }
    for (;;) {
        int r = avcodec_receive_frame(s.codec, s.frame);
        if (r == 0) {
            int64_t pts = s.frame->best_effort_timestamp != AV_NOPTS_VALUE ? s.frame->best_effort_timestamp : s.frame->pts;
            seconds = pts != AV_NOPTS_VALUE ? double(pts - s.startPts) * s.timeBase : s.lastSeconds + s.interval;
            // Keeps times from running backwards: after a frame at 1.00 s with an interval of 0.04
            // s, one stamped 0.90 s is reported at 1.02 s.
            if (seconds < s.lastSeconds) seconds = s.lastSeconds + s.interval * 0.5;
            s.lastSeconds = seconds;
            s.haveFrame = true;
            return 1;
        }
        if (r == AVERROR_EOF) {
            // A file cut short still ends cleanly for the demuxer: compare with what it promised.
            if (s.duration > 0 && s.lastSeconds + s.interval < s.duration - 2 * s.interval) {
                error = s.shown + ": the video ends at " + std::to_string(std::max(0.0, s.lastSeconds)) + " s of " +
                        std::to_string(s.duration) + " s (the file is cut short)";
                return -1;
            }
            return 0;
        }
        if (r != AVERROR(EAGAIN)) {
            error = s.shown + ": the picture cannot be decoded (" + AvText(r) + ")";
            return -1;
        }
        if (s.flushing) return 0;
        r = av_read_frame(s.format, s.packet);
        if (r == AVERROR_EOF) {
            s.flushing = true;
            // A null packet starts draining: the loop goes on collecting delayed frames until the
            // decoder reports its end.
            avcodec_send_packet(s.codec, nullptr);
            continue;
        }
        if (r < 0) {
            error = s.shown + ": the file cannot be read (" + AvText(r) + ")";
            return -1;
        }
        if (s.packet->stream_index != s.stream) {
            av_packet_unref(s.packet);
            continue;
        }
        r = avcodec_send_packet(s.codec, s.packet);
        av_packet_unref(s.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            error = s.shown + ": the picture cannot be decoded (" + AvText(r) + ")";
            return -1;
        }
    }
}

bool VideoDecoder::ToImage(Image& image, std::string& error)
{
    State& s = *s_;
    // avcodec_receive_frame clears the frame before trying to fill it, so after a Next that found
    // no picture the data is null although haveFrame may still be true.
    if (!s.haveFrame || !s.frame->data[0]) {
        error = s.shown + ": no frame to show";
        return false;
    }
    int w = s.frame->width, h = s.frame->height;
    // Reuses the converter while the frame's size and pixel format stay the same, and builds a new
    // one when they change in mid-stream.
    s.sws = sws_getCachedContext(s.sws, w, h, AVPixelFormat(s.frame->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.sws) {
        error = s.shown + ": cannot convert its pictures";
        return false;
    }
    image.width = w;
    image.height = h;
    image.channels = 4;
    image.pixels.resize(size_t(w) * size_t(h) * 4);
    uint8_t* dst[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(s.sws, s.frame->data, s.frame->linesize, 0, h, dst, dstStride);
    ++image.version;
    return true;
}

bool VideoDecoder::Rewind(std::string& error)
{
    State& s = *s_;
    if (!s.codec) return false;
    // Seeking backward lands on a key frame at or before the start, from which decoding can begin.
    int r = av_seek_frame(s.format, s.stream, s.startPts, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        error = s.shown + ": cannot go back to the start (" + AvText(r) + ")";
        return false;
    }
    // Drops frames from before the seek and takes the decoder out of draining, after which it
    // would accept no more packets.
    avcodec_flush_buffers(s.codec);
    s.flushing = false;
    // Left at its old value, it would make Next push the restarted times past the old end.
    s.lastSeconds = -1;
    s.haveFrame = false;
    return true;
}

} // namespace gh
