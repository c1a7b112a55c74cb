/*
 * Gives the renderer one set of calls over WebGL 2 and desktop GL 3.3, with the differing bodies
 * picked at compile time.
 */
#include "engine/render/internal/GlApi.h"

namespace gh::gl {

#ifdef __EMSCRIPTEN__

const char* ShaderPreamble()
{
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}
// Without a border colour here, lookups past the edge repeat the edge texel.
void ClampToFarBorder()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
bool CanCountPixels() { return false; }
GLenum PixelCountQuery() { return GL_ANY_SAMPLES_PASSED; }
// The result only tells whether any sample passed; it is not a count.
uint64_t PixelCountResult(GLuint query)
{
    GLuint n = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &n);
    return n;
}
// A browser frame must never block: the fence is only let go.
void WaitAndDelete(GLsync fence) { glDeleteSync(fence); }

#else

const char* ShaderPreamble() { return "#version 330 core\n"; }
void ClampToFarBorder()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Depth 1 is the farthest, so nothing outside the map counts as nearer.
    const float far[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
}
bool CanCountPixels() { return true; }
GLenum PixelCountQuery() { return GL_SAMPLES_PASSED; }
uint64_t PixelCountResult(GLuint query)
{
    GLuint64 n = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &n);
    return n;
}
void WaitAndDelete(GLsync fence)
{
    // Flushing makes sure the fence reaches the GPU; the wait ends after two seconds at most, and
    // the fence is deleted either way.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(2'000'000'000));
    glDeleteSync(fence);
}

#endif

void FinishDrawing()
{
    glFinish();
#ifdef __EMSCRIPTEN__
    // Reading a pixel back forces the wait, since browsers may treat glFinish as a mere flush.
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#endif
}

void DrawNoColour()
{
    // These settings belong to the bound framebuffer, so bind the depth-only one first.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

} // namespace gh::gl
