// The renderer service of a world. Each frame it snapshots the world into FrameData and hands it to a
// backend: OpenGL when a window exists, the null backend in headless runs (same state, no pixels).
#pragma once
#include "engine/core/Subsystem.h"
#include "engine/render/FrameData.h"
#include <memory>
#include <string>

namespace gh {

class World;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Draws the frame to the screen.
    virtual void Draw(const FrameData& frame) = 0;
    // Draws the frame into an off-screen image of the given size (RGBA8, top row first).
    virtual bool DrawToImage(const FrameData& frame, int width, int height, Image& out, std::string& error) = 0;
    // Waits until the GPU has finished (for timing).
    virtual void Finish() {}
    // Counting the pixels each pass draws costs a little; off by default.
    virtual void SetCountPixels(bool) {}
    // The last frame's counters per pass (RenderPass order); null when the backend keeps none.
    virtual const PassCounters* passCounters() const { return nullptr; }
    // Overlay UI cameras keep their picture and draw it again only when one of their items changed
    // (on by default); the last frame's counts of it, null when the backend keeps none.
    virtual void SetKeepUi(bool) {}
    virtual const KeptUiCounters* keptUi() const { return nullptr; }
};

class NullBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void Draw(const FrameData&) override {}
    bool DrawToImage(const FrameData&, int, int, Image&, std::string& error) override
    {
        error = "there is no screen to capture in a headless run";
        return false;
    }
};

class GraphicsDevice : public Subsystem {
public:
    explicit GraphicsDevice(World& world);
    ~GraphicsDevice() override;
    int order() const override { return 900; } // after everything else has moved

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    bool headless() const;

    void Render(World& world) override;
    // The snapshot of the world as it stands (also used by tests).
    void BuildFrame(World& world, FrameData& out);
    const FrameData& lastFrame() const { return last_; }
    const FrameStats& stats() const { return stats_; }
    // Also count the pixels each pass draws (reported a frame late).
    void SetCountPixels(bool on) { backend_->SetCountPixels(on); }
    // Off: every UI item is drawn every frame (to compare the two).
    void SetKeepUi(bool on) { backend_->SetKeepUi(on); }

    // The current frame at `multiplier` times the screen size, RGBA8, top row first.
    bool Capture(Image& out, int multiplier, std::string& error);
    // Captures and writes a PNG; false with a message when it cannot.
    bool CaptureScreenshot(const std::string& path, int multiplier, std::string& error);

private:
    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    FrameData last_;
    bool haveFrame_ = false;
    FrameStats stats_;
};

// Writes an RGBA8 or single-channel image as PNG; false with a message when it cannot.
bool SavePng(const Image& image, const std::string& path, std::string& error);

} // namespace gh
