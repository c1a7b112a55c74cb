// Key codes belong to the platform's events (the window names keys by them); input's users reach them
// from here as well.
#pragma once
#include "engine/platform/KeyCodes.h"
