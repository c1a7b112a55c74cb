// The game's start-up registration: its reflected types, its props and sounds in the engine's
// libraries, and its code-built scenes. A program calls it once, after RegisterEngineTypes and before
// it makes a world; calling it again changes nothing.
#pragma once

namespace gh {

void RegisterGameTypes();

} // namespace gh
