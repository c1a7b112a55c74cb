// What a world starts with besides its content: the code-built scenes by name, the reader of scene
// files, the caller of operations that data names, and the reader of layer names. The layers above core
// fill the start-up setup once (RegisterEngineTypes() and the game's and samples' registrations); each
// World copies it when it is made and owns that copy, so what one world (a test, a tool) changes there no
// other world sees.
#pragma once
#include "engine/core/EventList.h"
#include <functional>
#include <map>
#include <string>

namespace gh {

class Layers;
class Scene;
class World;

struct WorldSetup {
    using SceneBuilder = std::function<void(World&, Scene&)>;
    // Builds `name` into `scene` from data; false with `error` when there is no such scene or it is broken.
    using SceneLoader = std::function<bool(World&, Scene&, const std::string& name, std::string& error)>;
    // Checks, before anything is unloaded, that the loader could build `name`.
    using SceneProbe = std::function<bool(World&, const std::string& name, std::string& error)>;
    // Runs one call named in data ("GameManager.OpenShop" on an object).
    using WiredCaller = std::function<void(const EventListBase::WiredCall&)>;
    // Fills a world's layer names from its content folder.
    using LayerNamesReader = std::function<void(Layers&, const std::string& contentDir)>;

    std::map<std::string, SceneBuilder> scenes;
    SceneLoader sceneLoader;
    SceneProbe sceneProbe;
    WiredCaller callWired;
    LayerNamesReader readLayerNames;
    // The content folder of a world whose options name none; the program finds it at start-up.
    std::string contentDir;

    // The setup every world is made with unless its options name another. Written at start-up, before
    // the first world; a world made earlier keeps what it copied.
    static WorldSetup& Startup();
};

} // namespace gh
