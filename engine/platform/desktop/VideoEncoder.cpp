/*
 * Writes RGBA pictures as an MPEG-4 clip in an MP4 file. Open prepares the muxer, the encoder and
 * one reusable frame; Add scales a picture into that frame and sends it through Drain, which
 * writes the packets that are ready. Close flushes the encoder, finishes the file and only then
 * renames it from its temporary path to the real one, so a clip under its final name has been
 * completed. Destroying the encoder without Close discards the temporary file.
 */
#include "engine/platform/VideoEncoder.h"
#include "engine/platform/Files.h"
#include "engine/platform/internal/AvText.h"
#include <cstdio>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace gh {

struct VideoEncoder::State {
    std::string path, tempPath;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scale = nullptr;
    int sourceW = 0, sourceH = 0;
    // The number of the next frame, which serves as its timestamp in units of one frame.
    int64_t next = 0;
    bool headerWritten = false;

    // The ffmpeg calls here accept null, so a State that Open abandoned halfway can be destroyed
    // too. The output file is closed before the format context that holds its handle is freed.
    ~State()
    {
        sws_freeContext(scale);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends `f` (null flushes) and writes every packet that comes out.
    bool Drain(AVFrame* f, std::string& error)
    {
        int rc = avcodec_send_frame(codec, f);
        if (rc < 0) {
            error = "cannot encode a frame: " + AvText(rc);
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame before it gives more; EOF means a flush
            // is complete. Both are normal ends.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                error = "cannot encode a frame: " + AvText(rc);
                return false;
            }
            // Without a duration the muxer drops the last frame's length.
            if (packet->duration == 0) packet->duration = 1;
            // The muxer may choose its own time base when the header is written. At 30 frames a
            // second, a duration of 1 becomes 512 if the stream counts in 1/15360 s.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the loop can use it
            // again without an unref.
            rc = av_interleaved_write_frame(format, packet);
            if (rc < 0) {
                error = "cannot write " + tempPath + ": " + AvText(rc);
                return false;
            }
        }
    }
};

VideoEncoder::VideoEncoder() = default;
// State still present means Close has not run. It is destroyed first, which closes the file, and
// the path is copied beforehand because it lives in that State.
VideoEncoder::~VideoEncoder()
{
    if (s_) {
        std::string tmp = s_->tempPath;
        s_.reset();
        std::remove(tmp.c_str());
    }
}

bool VideoEncoder::Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error)
{
    s_ = std::make_unique<State>();
    State& s = *s_;
    s.path = path;
    s.tempPath = FileIO::TempPathFor(path);
    // YUV420P stores colour once per 2x2 pixels, so odd sizes are rounded down: 721 becomes 720.
    // The minimum is checked afterwards, so 17 passes as 16 and 15 fails as 14.
    width &= ~1;
    height &= ~1;
    if (width < 16 || height < 16 || framesPerSecond < 1 || framesPerSecond > 120) {
        error = "a clip needs at least 16x16 pixels and 1 to 120 frames a second";
        s_.reset();
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    int rc = avformat_alloc_output_context2(&s.format, nullptr, "mp4", s.tempPath.c_str());
    if (!codec || rc < 0 || !s.format) {
        error = "no MP4 encoder available";
        s_.reset();
        return false;
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.codec || !s.frame || !s.packet) {
        error = "out of memory starting a clip";
        s_.reset();
        return false;
    }
    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = AVRational{1, framesPerSecond};
    s.codec->framerate = AVRational{framesPerSecond, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One key frame at least every second, which keeps seeking in the clip quick.
    s.codec->gop_size = framesPerSecond;
    // Three bits per pixel for each second, whatever the frame rate: 720x1280 gives 2,764,800 bits
    // a second.
    s.codec->bit_rate = int64_t(width) * height * 3;
    // MP4 keeps the codec's headers in the container rather than in the stream; the encoder must
    // know this before it is opened.
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(s.codec, codec, nullptr)) < 0 ||
        (rc = avcodec_parameters_from_context(s.stream->codecpar, s.codec)) < 0) {
        error = "cannot start the encoder: " + AvText(rc);
        s_.reset();
        return false;
    }
    s.stream->time_base = s.codec->time_base;
    if ((rc = avio_open(&s.format->pb, s.tempPath.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + s.tempPath + ": " + AvText(rc);
        s_.reset();
        return false;
    }
    if ((rc = avformat_write_header(s.format, nullptr)) < 0) {
        error = "cannot write " + s.tempPath + ": " + AvText(rc);
        std::string tmp = s.tempPath;
        s_.reset();
        std::remove(tmp.c_str());
        return false;
    }
    s.headerWritten = true;
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = width;
    s.frame->height = height;
    if ((rc = av_frame_get_buffer(s.frame, 0)) < 0) {
        error = "out of memory starting a clip";
        return false;
    }
    return true;
}

// Takes a picture of any positive size and stretches it to the clip's size without keeping its
// shape. The frame's time follows from its place in the order of calls: at 30 frames a second, the
// one numbered 45 is shown at 1.5 s.
bool VideoEncoder::Add(const Image& image, std::string& error)
{
    if (!s_) {
        error = "the clip is not open";
        return false;
    }
    State& s = *s_;
    if (image.channels != 4 || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * 4) {
        error = "a clip frame must be an RGBA picture";
        return false;
    }
    // The scaler is tied to the source size, so it is rebuilt only when that changes.
    if (!s.scale || s.sourceW != image.width || s.sourceH != image.height) {
        sws_freeContext(s.scale);
        s.scale = sws_getContext(image.width, image.height, AV_PIX_FMT_RGBA, s.codec->width, s.codec->height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
        s.sourceW = image.width;
        s.sourceH = image.height;
    }
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a buffer of its own if so, instead of overwriting that picture.
    if (!s.scale || av_frame_make_writable(s.frame) < 0) {
        error = "cannot convert a clip frame";
        return false;
    }
    const uint8_t* src[1] = {image.pixels.data()};
    int stride[1] = {image.width * 4};
    sws_scale(s.scale, src, stride, 0, image.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.next++;
    return s.Drain(s.frame, error);
}

bool VideoEncoder::Close(std::string& error)
{
    if (!s_) {
        error = "the clip is not open";
        return false;
    }
    State& s = *s_;
    bool ok = s.Drain(nullptr, error);
    // Runs even after a failed flush, but the flush's error is the one kept.
    int rc = av_write_trailer(s.format);
    if (ok && rc < 0) {
        error = "cannot finish " + s.tempPath + ": " + AvText(rc);
        ok = false;
    }
    // Both paths are copied out because the reset destroys them, and the file must be closed
    // before it is moved or removed.
    std::string tmp = s.tempPath, path = s.path;
    s_.reset(); // closes the file
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + tmp + " to " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace gh
