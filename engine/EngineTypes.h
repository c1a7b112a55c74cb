// The engine's start-up registration: its reflected types, and the readers in the start-up world setup
// (and asset library) that let the worlds made afterwards read scenes, layer names, wired event calls
// and sound clips from content. A program calls it once before it makes a world; calling it again
// changes nothing.
#pragma once

namespace gh {

void RegisterEngineTypes();

} // namespace gh
