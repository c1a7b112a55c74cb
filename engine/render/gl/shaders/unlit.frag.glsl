#version 330 core
// COVERAGE: a one-channel texture scales alpha; RGBA: the texture multiplies the colour; neither: the
// colour alone. DISCARD: items that write depth leave no depth where they are clear.
in vec2 vUv;
in vec4 vColor;
#if defined(COVERAGE) || defined(RGBA)
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef COVERAGE
    c.a *= texture(uTexture, vUv).r;
#endif
#ifdef RGBA
    c *= texture(uTexture, vUv);
#endif
#ifdef DISCARD
    if (c.a <= 0.002) discard;
#endif
    fragColor = c;
}
