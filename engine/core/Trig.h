// Trigonometry that gives the same bits on every compiler, standard library and machine.
//
// The C libraries' float functions round differently in the last place (the desktop's and the
// browser's disagree on about one sine in a hundred), and one such bit grows into another game within
// seconds of physics. These use only operations IEEE rounds exactly (+ - * /, square root, floor,
// remainder) in double precision, then round once to float:
//   sin, cos, tan : x less the nearest multiple k of pi/2 (pi/2 in three parts, the first two of 30
//                   bits, so k times them is exact for |x| < 10^7; larger x first take the exact
//                   remainder of 2 pi in double), then Taylor series on |r| <= pi/4 to the term below 2^-60
//   atan          : |x| > 1 through pi/2 - atan(1/x), then atan(x) = pi/6 + atan((x sqrt3 - 1)/(x + sqrt3))
//                   above tan(pi/12), then the Taylor series on |t| <= tan(pi/12)
//   atan2         : atan of y/x put in its quadrant, with the C library's answers for zeros and infinities
//   asin, acos    : atan2 over sqrt((1 - x)(1 + x))
// Below |x| = 10^7 the results are the nearest float but for the rarest ties; above, sin, cos and tan
// are off by about 10^-16 |x| (where a float's own step is 1 or more).
// They also stand in for the C library's float functions of these names (Trig.cpp), so the standard
// library, glm and the physics library give these same bits. This file is compiled with
// -ffp-contract=off: a fused multiply-add, where a machine has one, would round differently.
#pragma once

namespace gh {

float Sin(float x);
float Cos(float x);
float Tan(float x);
void SinCos(float x, float& sin, float& cos);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);

} // namespace gh
