// The text of a media library error code, for the decoder's and encoder's messages.
#pragma once
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace gh {

inline std::string AvText(int code)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

} // namespace gh
