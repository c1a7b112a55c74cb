// An ordered list of listeners invoked together. A listener tied to an object is skipped once that
// object is destroyed, so scenes can add listeners to long-lived lists and never remove them.
#pragma once
#include "engine/core/Object.h"
#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <vector>

namespace gh {

using ListenerId = uint64_t;

// The part of an event list that is set in data: calls of a named operation on an object
// ("call OpenShop on the GameManager"). They run before listeners added in code.
class EventListBase {
public:
    struct WiredCall {
        std::shared_ptr<ObjectHandle> target;
        std::string method; // "Type.Method"
        nlohmann::json arg;
    };
    std::vector<WiredCall> wiredCalls;

protected:
    // Each call goes through its target's world's caller (the reflection layer's, which calls an
    // operation by name); a call whose target is gone is skipped.
    void InvokeWired() const
    {
        if (!wiredCalls.empty()) InvokeWiredCalls();
    }

private:
    void InvokeWiredCalls() const;
};

template <class... Args>
class EventList : public EventListBase {
public:
    using Fn = std::function<void(Args...)>;

    // A listener with no owner stays until removed.
    ListenerId AddListener(Fn fn) { return Add(nullptr, std::move(fn)); }
    // A listener owned by `owner` is skipped once the owner is destroyed.
    ListenerId AddListener(const Object* owner, Fn fn) { return Add(owner, std::move(fn)); }
    void RemoveListener(ListenerId id)
    {
        for (auto& l : listeners_)
            if (l.id == id) l.removed = true;
        Prune();
    }
    void RemoveAllListeners()
    {
        for (auto& l : listeners_) l.removed = true;
        Prune();
    }

    void Invoke(Args... args)
    {
        InvokeWired();
        ++depth_;
        // Listeners added while invoking run from the next invoke on.
        size_t count = listeners_.size();
        for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
            Listener& l = listeners_[i];
            if (l.removed) continue;
            if (l.owned && (!l.owner || !l.owner->target)) continue;
            Fn fn = l.fn; // the list may grow while the listener runs
            fn(args...);
        }
        --depth_;
        Prune();
    }

    // Listeners that would still run.
    size_t listenerCount() const
    {
        size_t n = 0;
        for (auto& l : listeners_)
            if (!l.removed && (!l.owned || (l.owner && l.owner->target))) ++n;
        return n;
    }

private:
    struct Listener {
        ListenerId id;
        bool owned;
        bool removed = false;
        std::shared_ptr<ObjectHandle> owner;
        Fn fn;
    };

    ListenerId Add(const Object* owner, Fn fn)
    {
        // A list that is seldom invoked (a key picked up, an item upgraded) is pruned here too, or each
        // scene load would leave its listeners, and the handles they hold, behind for good.
        Prune();
        ListenerId id = nextId_++;
        listeners_.push_back(Listener{id, owner != nullptr, false, owner ? owner->handle() : nullptr, std::move(fn)});
        return id;
    }
    void Prune()
    {
        if (depth_ > 0) return;
        std::erase_if(listeners_, [](const Listener& l) { return l.removed || (l.owned && (!l.owner || !l.owner->target)); });
    }

    std::vector<Listener> listeners_;
    ListenerId nextId_ = 1;
    int depth_ = 0;
};

} // namespace gh
