// The demo scenes, reached by `gravhand --scene NAME`: "posedemo", "RenderShowcase", "ArtGallery",
// "PhysicsCrates", "PhysicsRagdolls". Registered once at start-up, after the game's types.
#pragma once

namespace gh {

void RegisterSampleScenes();

} // namespace gh
