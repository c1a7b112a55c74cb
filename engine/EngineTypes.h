// The engine's start-up registration: its reflected types, and the loaders that let every world read
// scenes, layer names, wired event calls and sound clips from content. A program calls it once before
// it makes a world; calling it again changes nothing.
#pragma once

namespace gh {

void RegisterEngineTypes();

} // namespace gh
