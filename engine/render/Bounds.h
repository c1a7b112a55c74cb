// Axis-aligned boxes and rays for culling, picking and the cameras' projection helpers: the engine's
// shared types.
#pragma once
#include "engine/core/Bounds.h"
#include "engine/core/Ray.h"
