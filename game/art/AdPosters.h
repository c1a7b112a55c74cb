// Posters for the in-world advert units, drawn by our own code: bright made-up products on gradients,
// one per index so neighbouring boards differ.
#pragma once
#include "engine/render/DrawList.h"
#include <memory>

namespace gh::game::AdPosters {
// A 256x128 RGBA poster; the same index gives the same picture.
std::shared_ptr<Image> Make(int index);
int count();
} // namespace gh::game::AdPosters
