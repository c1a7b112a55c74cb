#version 330 core
// The effects picture holds its items' colour already multiplied by their coverage, at half the
// view's size: filtered up and laid over the view as it is.
uniform sampler2D uLayer;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uLayer, vUv);
}
