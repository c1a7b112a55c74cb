// The GL the renderer speaks: OpenGL 3.3 core through epoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in
// the browser. The few calls the two do not share go through the helpers below, so the passes are
// written once.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <cstdint>

namespace gh::gl {

// The first lines of every shader: the dialect's #version and, for ES, default precisions.
const char* ShaderPreamble();
// Samples outside a depth texture read as the far plane (lit). ES has no border colour: it clamps to
// the edge, and the shaders test the range themselves (see lit.frag.glsl).
void ClampToFarBorder();
// A framebuffer with no colour attachment.
void DrawNoColour();
// Whether occlusion queries can count pixels (ES only answers "any or none").
bool CanCountPixels();
GLenum PixelCountQuery();
uint64_t PixelCountResult(GLuint query);
// Returns once the drawing asked for so far is done (frame timing). WebGL's finish does not wait for
// the GPU, so there a one-pixel read stands in for it.
void FinishDrawing();
// Waits for a fence where a wait may block; where it must not (the browser), only drops it.
void WaitAndDelete(GLsync fence);

} // namespace gh::gl
