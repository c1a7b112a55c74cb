#include "engine/platform/FrameLoop.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <memory>
#endif

namespace gh {

#ifdef __EMSCRIPTEN__

namespace {
struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
    bool drawn = false;
};

void Step(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) {
        // The page's first drawn frame, for the figure of how long a page takes to open.
        if (!loop->drawn) EM_ASM({ Module.firstFrameMs = performance.now(); });
        loop->drawn = true;
        return;
    }
    emscripten_cancel_main_loop();
    int code = loop->finish();
    delete loop;
    emscripten_force_exit(code);
}
} // namespace

int RunFrames(std::function<bool()> frame, std::function<int()> finish)
{
    // 0 frames per second: the page's requestAnimationFrame sets the pace. The last argument unwinds
    // the caller's stack and hands control to the browser; what the frames use must live on the heap.
    emscripten_set_main_loop_arg(Step, new Loop{std::move(frame), std::move(finish)}, 0, 1);
    return 0;
}

bool FramesPacedByHost() { return true; }

#else

int RunFrames(std::function<bool()> frame, std::function<int()> finish)
{
    while (frame()) {
    }
    return finish();
}

bool FramesPacedByHost() { return false; }

#endif

} // namespace gh
