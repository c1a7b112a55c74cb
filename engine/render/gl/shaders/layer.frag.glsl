#version 330 core
// The layer holds its items' colour already multiplied by their coverage; the texel under each pixel
// is laid over the picture as it is, with no filtering.
uniform sampler2D uLayer;
in vec2 vTexel;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uLayer, ivec2(vTexel), 0);
}
