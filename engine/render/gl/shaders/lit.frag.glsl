#version 330 core
#if defined(TEXTURE) || defined(POINT_LIGHTS)
#define PER_PIXEL
#endif
#ifdef SHADOWS
in vec4 vShadowPos;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
#ifdef PER_PIXEL
in vec4 vBase;
in vec3 vLight;
in vec3 vDirect;
in float vFog;
in vec2 vUv;
uniform vec3 uEmission;
#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
#ifdef FOG
uniform vec3 uFogColor;
#endif
#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uPointPosRange[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
#else
in vec4 vLit;
#ifdef SHADOWS
in vec3 vShadowed;
#endif
#endif
out vec4 fragColor;

#ifdef SHADOWS
// One tap of the hardware-filtered comparison (the four nearest texels); outside the map the border
// reads as lit.
float Lit() {
#ifdef GL_ES
    // No border colour here: the map clamps to its edge, so outside it is lit by this test instead.
    if (any(lessThan(vShadowPos.xy, vec2(0.0))) || any(greaterThan(vShadowPos.xy, vec2(1.0)))) return 1.0;
#endif
    return mix(texture(uShadowMap, vShadowPos.xyz), 1.0, vShadowPos.w);
}
#endif

void main() {
#ifdef PER_PIXEL
    vec4 base = vBase;
#ifdef TEXTURE
    base *= texture(uTexture, vUv);
#endif
    vec3 light = vLight;
#ifdef SHADOWS
    light += vDirect * mix(1.0, Lit(), uShadowStrength);
#else
    light += vDirect;
#endif
#ifdef POINT_LIGHTS
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
#endif
    vec3 c = base.rgb * light;
    vec3 over = max(c - 0.8, 0.0);
    c = min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
    c += uEmission;
#ifdef FOG
    c = mix(c, uFogColor, vFog);
#endif
    fragColor = vec4(c, base.a);
#else
#ifdef SHADOWS
    fragColor = vec4(mix(vShadowed, vLit.rgb, Lit()), vLit.a);
#else
    fragColor = vLit;
#endif
#endif
}
