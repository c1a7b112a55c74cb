// The phone's back key, Escape on a desktop. It closes what was opened last: the newest open panel's
// way back (a button marked `BackKeyButton`, or a panel that knows how to close itself, such as the
// settings); with nothing open on the level's start screen the quit question takes it.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include <vector>

namespace gh::game {

class SimpleButton;

// Something the back key can close; a component takes this on beside its own base.
class BackHandler {
public:
    virtual ~BackHandler() = default;
    // Closes what it stands for if that is open now: true when it did.
    virtual bool OnBack() = 0;
};

class BackKey : public Subsystem {
public:
    explicit BackKey(World&) {}
    // Handlers take part while their component is enabled, the newest first.
    void Add(Component& owner, BackHandler& handler);
    void Remove(const BackHandler& handler);
    // What Escape does: the newest enabled handler that closes something wins. False when none did.
    bool Back();
    void Update(World& world) override;

private:
    struct Entry {
        Ref<Component> owner;
        BackHandler* handler;
    };
    std::vector<Entry> entries_;
};

// On a panel's close or back button: the back key presses it while it is on screen.
class BackKeyButton : public Component, public BackHandler {
public:
    void OnEnable() override;
    void OnDisable() override;
    bool OnBack() override;
};

} // namespace gh::game
