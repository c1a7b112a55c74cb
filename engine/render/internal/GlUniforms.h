// Shader uniforms set from the engine's math types, and the layer test of a camera's culling mask,
// shared by the renderer's passes.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/internal/GlApi.h"
#include <cstdint>

namespace gh::gl {

inline void SetMat(GLint loc, const Matrix4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
inline void SetVec3(GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void SetVec4(GLint loc, const Vector4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }

inline bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }

} // namespace gh::gl
