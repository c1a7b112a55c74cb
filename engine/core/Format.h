// Numbers and vectors as text for log lines and reports: one place for the printf-style formatting the
// engine and the game both need, so every vector in a log reads the same way.
#pragma once
#include "engine/core/Math.h"
#include <string>

namespace gh {

// printf's `format` filled in, any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "(1.5, -2.0)" and "(1.50, -2.00, 0.25)" with `decimals` digits after the point.
std::string ToText(const Vector2& v, int decimals = 2);
std::string ToText(const Vector3& v, int decimals = 2);
std::string ToText(float value, int decimals = 2);
// A float with up to seven significant digits ("%.7g"), and a switch, as the game's log lines write them.
std::string FormatFloat(float value);
inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

} // namespace gh
