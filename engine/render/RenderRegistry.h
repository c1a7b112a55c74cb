// Every enabled camera, light, renderer and outline of a world, in the order they were enabled.
#pragma once
#include "engine/core/Subsystem.h"
#include <algorithm>
#include <vector>

namespace gh {

class World;
class Camera;
class Light;
class Renderer;
class Outline;

// Holds plain pointers and owns nothing, so a component must remove itself before it is destroyed;
// Renderer and Outline do so in OnDisable().
class RenderRegistry : public Subsystem {
public:
    explicit RenderRegistry(World&) {}
    void Add(Camera* c) { AddTo(cameras, c); }
    void Add(Light* l) { AddTo(lights, l); }
    void Add(Renderer* r) { AddTo(renderers, r); }
    void Add(Outline* o) { AddTo(outlines, o); }
    // Removing an entry that is not listed does nothing, and the others keep their order.
    void Remove(Camera* c) { std::erase(cameras, c); }
    void Remove(Light* l) { std::erase(lights, l); }
    void Remove(Renderer* r) { std::erase(renderers, r); }
    void Remove(Outline* o) { std::erase(outlines, o); }

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Renderer*> renderers;
    std::vector<Outline*> outlines;

private:
    template <class T>
    static void AddTo(std::vector<T*>& v, T* x)
    {
        // The search makes a repeated Add() harmless: the entry keeps its first place and is not
        // handled twice.
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    }
};

} // namespace gh
