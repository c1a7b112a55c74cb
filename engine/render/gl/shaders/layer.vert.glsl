#version 330 core
// The retained UI layer's tiles, given in pixels of the target.
layout(location=0) in vec2 aPos;
uniform vec2 uTargetSize;
void main() {
    gl_Position = vec4(aPos / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
