#version 330 core
// Outline passes: the mesh in one colour, pushed out along its smoothed normals by some pixels.
layout(location=0) in vec3 aPos;
layout(location=4) in float aBone;
layout(location=5) in vec3 aSmooth;
uniform mat4 uModel;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
uniform float uExtrudePixels; // 0: no push
uniform vec2 uTargetSize;
void main() {
#ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = uModel;
#endif
    vec4 w = m * vec4(aPos, 1.0);
    vec4 clip = uViewProj * w;
    if (uExtrudePixels > 0.0) {
        vec3 sn = normalize(mat3(m) * aSmooth);
        vec4 clipN = uViewProj * vec4(w.xyz + sn * 0.01, 1.0);
        vec2 dir = clipN.xy / clipN.w - clip.xy / clip.w;
        float len = length(dir);
        if (len > 1e-6) clip.xy += (dir / len) * (2.0 * uExtrudePixels / uTargetSize) * clip.w;
    }
    gl_Position = clip;
}
