#version 330 core
layout(location=0) in vec3 aPos;
layout(location=4) in float aBone;
uniform mat4 uModel;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uBones[32];
#endif
void main() {
#ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = uModel;
#endif
    gl_Position = uViewProj * m * vec4(aPos, 1.0);
}
