// The browser build carries no video encoder: the capture tools that write clips say so when asked.
#include "engine/platform/VideoEncoder.h"

namespace gh {

struct VideoEncoder::State {};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(const std::string& path, int, int, int, std::string& error)
{
    error = path + ": the browser build writes no video clips (the encoder is in the desktop build only)";
    return false;
}

bool VideoEncoder::Add(const Image&, std::string& error)
{
    error = "the browser build writes no video clips";
    return false;
}

bool VideoEncoder::Close(std::string& error)
{
    error = "the browser build writes no video clips";
    return false;
}

} // namespace gh
