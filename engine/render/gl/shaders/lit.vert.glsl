#version 330 core
// Lit meshes. Meshes are flat-shaded, so ambient, directional light, the rim and fog are worked out
// per vertex: that is exact per face (the rim and fog nearly so) and keeps the per-pixel work, what
// costs most on a software rasteriser, to a shadow tap, a texture read and point lights. Features are
// compiled in per draw (SKINNED, UNLIT, TEXTURE, SHADOWS, FOG, POINT_LIGHTS n) rather than branched
// on at run time; the rim, vertex work only, is skipped for a smoothness of 0 (every variant kept
// costs the driver memory and a compile at load).
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aUv;
layout(location=4) in float aBone;
uniform mat4 uModel;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uMainDir;
uniform vec3 uMainColor; // black when there is no main light
uniform int uFillCount;
uniform vec3 uFillDir[2];
uniform vec3 uFillColor[2];
uniform vec3 uEye;
uniform bool uDoubleSided;
uniform float uSmoothness;
#ifdef FOG
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProj;
uniform float uShadowBias;
uniform float uShadowStrength;
uniform vec3 uShadowFadeCenter;
uniform float uShadowDistance;
out vec4 vShadowPos; // xy: shadow map position, z: depth to compare, w: fade towards no shadow
#endif

#if defined(TEXTURE) || defined(POINT_LIGHTS)
#define PER_PIXEL
#endif

#ifdef PER_PIXEL
out vec4 vBase;      // vertex colour times material colour
out vec3 vLight;     // all light but the main one
out vec3 vDirect;    // the main light, before shadowing
out float vFog;
out vec2 vUv;
#ifdef POINT_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
#else
out vec4 vLit;       // the finished colour in full light
#ifdef SHADOWS
out vec3 vShadowed;  // the finished colour in full shadow
#endif
#endif

// A soft shoulder above 0.8 keeps bright lit faces from washing out to white; then emission and fog.
vec3 Finish(vec3 c, float fog) {
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
    c += uEmission;
#ifdef FOG
    c = mix(c, uFogColor, fog);
#endif
    return c;
}

void main() {
#ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = uModel;
#endif
    vec4 w = m * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(m) * aNormal);
    vec4 base = aColor * uColor;
    float fog = 0.0;
#ifdef FOG
    fog = clamp((distance(w.xyz, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
#ifdef UNLIT
    vec3 light = vec3(1.0);
    vec3 direct = vec3(0.0);
#else
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uFillCount; ++i) {
        float d = dot(n, -uFillDir[i]);
        light += uFillColor[i] * (uDoubleSided ? abs(d) : max(d, 0.0));
    }
    float ndl = dot(n, -uMainDir);
    vec3 direct = uMainColor * (uDoubleSided ? abs(ndl) : max(ndl, 0.0));
    if (uSmoothness > 0.0) {
        vec3 v = normalize(uEye - w.xyz);
        float nv = dot(n, v);
        if (uDoubleSided) nv = abs(nv);
        light += pow(1.0 - max(nv, 0.0), 3.0) * uSmoothness * 0.5;
    }
#endif
#ifdef SHADOWS
    vec4 lp = uLightViewProj * w;
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    float slope = 1.0 - clamp(dot(n, -uMainDir), 0.0, 1.0);
    float bias = uShadowBias * (0.002 + 0.004 * slope);
    // Fade out towards the shadow distance so the edge of the shadowed area never shows as a line.
    float fade = clamp((distance(w.xyz, uShadowFadeCenter) - uShadowDistance * 0.85) / (uShadowDistance * 0.15), 0.0, 1.0);
    vShadowPos = vec4(p.xy, min(p.z - bias, 1.0), fade);
#endif
#ifdef PER_PIXEL
    vBase = base;
    vLight = light;
    vDirect = direct;
    vFog = fog;
    vUv = aUv;
#ifdef POINT_LIGHTS
    vWorld = w.xyz;
    vNormal = n;
#endif
#else
    vLit = vec4(Finish(base.rgb * (light + direct), fog), base.a);
#ifdef SHADOWS
    vShadowed = Finish(base.rgb * (light + direct * (1.0 - uShadowStrength)), fog);
#endif
#endif
    gl_Position = uViewProj * w;
}
