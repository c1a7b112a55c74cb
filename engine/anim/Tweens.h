// The world's tween runner: advances every tween once a frame and finds tweens by id or target.
#pragma once
#include "engine/anim/Tween.h"
#include "engine/core/Subsystem.h"
#include <memory>
#include <string_view>
#include <vector>

namespace gh {

class Tweens : public Subsystem {
public:
    explicit Tweens(World&) {}
    ~Tweens() override;

    // The ease of tweens that set none.
    Ease defaultEase = Ease::OutQuad;

    void Update(World&) override;

    // Each returns how many tweens it reached. Targets match the object a tween is tied to
    // (for transform tweens, the transform's game object).
    int Kill(std::string_view id, bool complete = false);
    int Kill(const Object& target, bool complete = false);
    int Kill(const Transform& target, bool complete = false);
    int KillAll(bool complete = false);
    int Pause(std::string_view id);
    int Pause(const Object& target);
    int Pause(const Transform& target);
    int Play(std::string_view id);
    int Play(const Object& target);
    int Play(const Transform& target);
    int Restart(std::string_view id);
    int Complete(std::string_view id);
    int Complete(const Object& target);
    bool IsTweening(std::string_view id) const;
    bool IsTweening(const Object& target) const;
    // Live tweens (not those inside sequences).
    std::vector<Tween> TweensOf(const Object& target) const;
    std::vector<Tween> TweensWithId(std::string_view id) const;
    size_t activeCount() const;

    // Internal: a new tween joins the runner.
    void Add(std::shared_ptr<detail::TweenCore> core);

private:
    template <class Pred, class Fn>
    int ForEach(Pred pred, Fn fn);
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
};

} // namespace gh
