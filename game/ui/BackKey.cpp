#include "game/ui/BackKey.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"
#include "game/ui/SimpleButton.h"

namespace gh::game {

GH_REFLECT(BackKeyButton) {}
GH_REFLECT(QuitQuestion)
{
    t.Field("panel", &QuitQuestion::panel);
    t.Field("quitButton", &QuitQuestion::quitButton);
    t.Field("stayButton", &QuitQuestion::stayButton);
    t.Method("Ask", &QuitQuestion::Ask);
    t.Method("Stay", &QuitQuestion::Stay);
    t.Method("QuitGame", &QuitQuestion::QuitGame);
}

void BackKey::Add(Component& owner, BackHandler& handler)
{
    Remove(handler);
    entries_.push_back({Ref<Component>(&owner), &handler});
}

void BackKey::Remove(const BackHandler& handler)
{
    std::erase_if(entries_, [&](const Entry& e) { return e.handler == &handler; });
}

bool BackKey::Back()
{
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // A handler may open or close others: walk a copy, newest first.
    std::vector<Entry> order = entries_;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->owner || !it->owner->isActiveAndEnabled()) continue;
        if (it->handler->OnBack()) return true;
    }
    return false;
}

void BackKey::Update(World& world)
{
    if (world.Sub<Input>().GetKeyDown(KeyCode::Escape)) Back();
}

void BackKeyButton::OnEnable() { world().Sub<BackKey>().Add(*this, *this); }
void BackKeyButton::OnDisable() { world().Sub<BackKey>().Remove(*this); }

bool BackKeyButton::OnBack()
{
    SimpleButton* button = gameObject().GetComponent<SimpleButton>();
    if (!button || !gameObject().activeInHierarchy()) return false;
    button->OnTouch();
    return true;
}

void QuitQuestion::Awake()
{
    if (panel) panel->SetActive(false);
    if (quitButton) quitButton->onMouseDown.AddListener(this, [this] { QuitGame(); });
    if (stayButton) stayButton->onMouseDown.AddListener(this, [this] { Stay(); });
}

void QuitQuestion::OnEnable() { world().Sub<BackKey>().Add(*this, *this); }
void QuitQuestion::OnDisable() { world().Sub<BackKey>().Remove(*this); }

bool QuitQuestion::asking() const { return panel && panel->activeSelf(); }

bool QuitQuestion::OnBack()
{
    if (asking()) {
        Stay();
        return true;
    }
    // Only the start screen asks; in play, on the win or fail screen the key has nothing to close.
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->currentState() != State::Start) return false;
    Ask();
    return true;
}

void QuitQuestion::Ask()
{
    if (!panel) return;
    Log::Info("QUIT?");
    panel->SetActive(true);
}

void QuitQuestion::Stay()
{
    if (panel) panel->SetActive(false);
}

void QuitQuestion::QuitGame()
{
    Log::Info("QUIT");
    world().Quit();
}

} // namespace gh::game
