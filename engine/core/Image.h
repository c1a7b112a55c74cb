// A pixel buffer in memory: RGBA8 pictures (textures, video frames, captures) and one-channel coverage
// (glyph atlases). `version` goes up when the pixels change, so whoever uploads it knows to again.
#pragma once
#include <cstdint>
#include <vector>

namespace gh {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4; // 1: coverage (glyph atlas), 4: RGBA8
    std::vector<uint8_t> pixels;
    uint64_t version = 1;
};

} // namespace gh
