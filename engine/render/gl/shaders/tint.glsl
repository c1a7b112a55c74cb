// A translucent colour laid over everything drawn before it (a screen's backdrop), worked into each
// draw instead of a full-screen pass of its own. uTint: the colour times its alpha, and the alpha (0:
// none, which leaves the colour exactly as it was). uTintK says how much of the colour a draw adds for
// its blending: x + y times its alpha (1, 0 when it replaces or blends by alpha; 0, 0 when it adds;
// 0, 1 when its colour is already multiplied by its alpha). What the target would clamp is clamped first.
uniform vec4 uTint;
uniform vec2 uTintK;
vec4 Tinted(vec4 c) {
    if (uTint.a == 0.0) return c;
    float a = clamp(c.a, 0.0, 1.0);
    return vec4(clamp(c.rgb, 0.0, 1.0) * (1.0 - uTint.a) + uTint.rgb * (uTintK.x + uTintK.y * a), c.a);
}
