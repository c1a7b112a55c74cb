/*
 * Keeps the shared cores of a world's tweens in one list, steps them once per Update, and applies
 * control calls to those matching an id or a target. The bulk calls run through ForEach, which
 * works on a copy of the list so callbacks may add tweens meanwhile. A killed core can stay listed
 * until the end of an Update, so lookups test the flag too. Cores inside a sequence are neither
 * stepped nor found here.
 */
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace gh {

Tweens::~Tweens()
{
    // Callbacks may hold handles to these cores; make them read as dead.
    for (auto& t : tweens_) t->killed = true;
}

void Tweens::Add(std::shared_ptr<detail::TweenCore> core) { tweens_.push_back(std::move(core)); }

void Tweens::Update(World& w)
{
    // Tweens made by callbacks while stepping wait for the next frame.
    auto list = tweens_;
    // The copy shares ownership, so no core is freed while it is stepped. Flags are read when a
    // core's turn comes, so one killed by an earlier callback in this pass is skipped.
    for (auto& c : list) {
        if (c->killed || c->inSequence || c->paused || c->complete) continue;
        // A tween made earlier this frame waits too: the delta covers time before it existed and
        // would jump it ahead.
        if (c->createdFrame == w.time.frameCount) continue;
        // Tested before stepping, so a tween never writes to a target that is gone.
        if (c->targetGone()) {
            c->killed = true;
            continue;
        }
        detail::StepCore(*c, c->unscaled ? w.time.unscaledDeltaTime : w.time.deltaTime);
    }
    // Targets may have gone during the callbacks above, hence the second test. Completed tweens
    // that are not killed stay listed, so Restart by id can still find them.
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& c) {
        if (c->targetGone()) c->killed = true;
        return c->killed || c->inSequence;
    });
}

// Runs fn on a handle to each live match and returns the number reached, paused and completed ones
// included.
template <class Pred, class Fn>
int Tweens::ForEach(Pred pred, Fn fn)
{
    auto list = tweens_;
    int n = 0;
    for (auto& c : list)
        if (!c->killed && !c->inSequence && pred(*c)) {
            Tween t(c);
            fn(t);
            ++n;
        }
    return n;
}

namespace {
// An empty id matches nothing, so Kill with an empty id does not sweep up every unnamed tween.
auto ById(std::string_view id) { return [id](const detail::TweenCore& c) { return !id.empty() && c.id == id; }; }
auto ByTarget(const Object& o) { return [h = o.handle().get()](const detail::TweenCore& c) { return c.target.get() == h; }; }
} // namespace

int Tweens::Kill(std::string_view id, bool complete) { return ForEach(ById(id), [&](Tween& t) { t.Kill(complete); }); }
int Tweens::Kill(const Object& target, bool complete) { return ForEach(ByTarget(target), [&](Tween& t) { t.Kill(complete); }); }
int Tweens::Kill(const Transform& target, bool complete) { return Kill(static_cast<const Object&>(target.gameObject()), complete); }
int Tweens::KillAll(bool complete) { return ForEach([](const detail::TweenCore&) { return true; }, [&](Tween& t) { t.Kill(complete); }); }
int Tweens::Pause(std::string_view id) { return ForEach(ById(id), [](Tween& t) { t.Pause(); }); }
int Tweens::Pause(const Object& target) { return ForEach(ByTarget(target), [](Tween& t) { t.Pause(); }); }
int Tweens::Pause(const Transform& target) { return Pause(static_cast<const Object&>(target.gameObject())); }
int Tweens::Play(std::string_view id) { return ForEach(ById(id), [](Tween& t) { t.Play(); }); }
int Tweens::Play(const Object& target) { return ForEach(ByTarget(target), [](Tween& t) { t.Play(); }); }
int Tweens::Play(const Transform& target) { return Play(static_cast<const Object&>(target.gameObject())); }
int Tweens::Restart(std::string_view id) { return ForEach(ById(id), [](Tween& t) { t.Restart(); }); }
int Tweens::Complete(std::string_view id) { return ForEach(ById(id), [](Tween& t) { t.Complete(); }); }
int Tweens::Complete(const Object& target) { return ForEach(ByTarget(target), [](Tween& t) { t.Complete(); }); }

// Stricter than TweensWithId: a paused or completed tween is still returned there but does not
// count as tweening.
bool Tweens::IsTweening(std::string_view id) const
{
    for (auto& c : tweens_)
        if (!c->killed && !c->inSequence && !c->paused && !c->complete && ById(id)(*c)) return true;
    return false;
}

bool Tweens::IsTweening(const Object& target) const
{
    for (auto& c : tweens_)
        if (!c->killed && !c->inSequence && !c->paused && !c->complete && ByTarget(target)(*c)) return true;
    return false;
}

std::vector<Tween> Tweens::TweensOf(const Object& target) const
{
    std::vector<Tween> out;
    for (auto& c : tweens_)
        if (!c->killed && !c->inSequence && ByTarget(target)(*c)) out.emplace_back(c);
    return out;
}

std::vector<Tween> Tweens::TweensWithId(std::string_view id) const
{
    std::vector<Tween> out;
    for (auto& c : tweens_)
        if (!c->killed && !c->inSequence && ById(id)(*c)) out.emplace_back(c);
    return out;
}

size_t Tweens::activeCount() const
{
    size_t n = 0;
    for (auto& c : tweens_)
        if (!c->killed && !c->inSequence) ++n;
    return n;
}

} // namespace gh
