/*
 * Imitates a social SDK in memory. Init only stores its arguments; the next Update settles whether
 * the SDK is initialised and reports completion. Until then, and for good with an empty appId,
 * ActivateApp and SetShown do nothing.
 */
#include "game/services/SocialSdk.h"
#include "game/services/AnalyticsLog.h"

namespace gh::game {

void LocalSocialSdk::Init(const std::string& locale, std::function<void()> onInitComplete, std::function<void(bool)> onHide)
{
    if (initPending_) return;
    locale_ = locale;
    onInit_ = std::move(onInitComplete);
    onHide_ = std::move(onHide);
    initPending_ = true;
}

void LocalSocialSdk::Update()
{
    if (!initPending_) return;
    initPending_ = false;
    // Without an application id the real SDK stays uninitialised; so does this one.
    initialized_ = !settings_.appId.empty();
    if (log_ && initialized_) log_->Write("social", "init", {{"locale", locale_}, {"autoLogAppEvents", settings_.autoLogAppEvents}});
    // Called even when appId is empty, so completion doesn't prove initialisation.
    if (auto cb = std::move(onInit_)) cb();
}

void LocalSocialSdk::ActivateApp()
{
    if (!initialized_) return;
    ++activations_;
    if (log_) log_->Write("social", "activate_app", nlohmann::json::object());
}

void LocalSocialSdk::SetShown(bool shown)
{
    if (initialized_ && onHide_) onHide_(shown);
}

} // namespace gh::game
