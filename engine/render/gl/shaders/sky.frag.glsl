#version 330 core
in float vT;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    float t = clamp(vT, 0.0, 1.0);
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, t), 1.0);
}
