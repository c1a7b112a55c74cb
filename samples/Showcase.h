// A reusable lit scene for the renderer's tests, its benchmark and `gravhand --scene RenderShowcase`:
// ground, props, mannequins, the hand in front of the camera, two lights and a sky gradient.
#pragma once
#include <string>

namespace gh {

class World;
class Scene;
class GameObject;

struct ShowcaseOptions {
    int props = 12;
    int mannequins = 2;
    bool hand = true;
    bool uiCamera = true;
    // Screen texts drawn by the UI camera: a title and Latin, Japanese and Korean lines, then filler
    // lines up to this count.
    int textLines = 4;
    int particleSystems = 2;
};

// Builds into the active scene of `world`; returns the main camera's object.
GameObject* BuildShowcase(World& world, const ShowcaseOptions& options = {});
// The art kit up close: the hand in its four poses, a mannequin and a few props.
GameObject* BuildArtGallery(World& world);

} // namespace gh
