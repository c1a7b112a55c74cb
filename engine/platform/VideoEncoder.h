// Writes RGBA pictures as an MP4 clip (MPEG-4 part 2, a codec every build of the decoding libraries
// carries), for clips the game generates itself. The file appears whole or not at all.
#pragma once
#include "engine/core/Image.h"
#include <memory>
#include <string>

namespace gh {

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Width and height are rounded down to even numbers; false with a message when the encoder cannot start.
    bool Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error);
    // Adds one picture; an image of another size is scaled.
    bool Add(const Image& frame, std::string& error);
    // Finishes the file and moves it into place.
    bool Close(std::string& error);

private:
    struct State;
    std::unique_ptr<State> s_;
};

} // namespace gh
