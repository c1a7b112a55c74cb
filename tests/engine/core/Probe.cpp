/*
 * Records lifecycle steps as text so that tests can check their order. The Probe callbacks append
 * the label and step name to one journal shared by the process, then call an optional hook through
 * which a test acts inside that step. IndexOf and CountOf search the same journal, and the
 * reflection blocks list the members that are reachable by name.
 */
#include "support/Probe.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>

namespace gh::test {

std::vector<std::string>& Journal()
{
    static std::vector<std::string> j;
    return j;
}

// Gives the first match only. A missing entry gives -1, which is lower than any real index.
int IndexOf(const std::string& entry)
{
    auto& j = Journal();
    auto it = std::find(j.begin(), j.end(), entry);
    return it == j.end() ? -1 : int(it - j.begin());
}

int CountOf(const std::string& entry) { return int(std::count(Journal().begin(), Journal().end(), entry)); }

void Probe::Awake()
{
    Journal().push_back(label + ".Awake");
    // Kept before the hook runs, so a test can see what the references pointed to during Awake
    // itself.
    targetAtAwake = target.get();
    partnerAtAwake = partner.get();
    if (onAwake) onAwake(*this);
}

void Probe::Start()
{
    Journal().push_back(label + ".Start");
    if (onStart) onStart(*this);
}

void Probe::Update()
{
    Journal().push_back(label + ".Update");
    if (onUpdate) onUpdate(*this);
}

void Probe::OnDisable()
{
    Journal().push_back(label + ".OnDisable");
    if (onDisable) onDisable(*this);
}

void Probe::OnDestroy()
{
    Journal().push_back(label + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
}

GH_REFLECT(Probe)
{
    t.Field("label", &Probe::label);
    t.Field("count", &Probe::count);
    t.Field("speed", &Probe::speed);
    t.Field("target", &Probe::target);
    t.Field("partner", &Probe::partner);
    t.Field("onPing", &Probe::onPing);
    t.Field("numbers", &Probe::numbers);
    t.Method("Ping", &Probe::Ping);
    t.Method("PingWith", &Probe::PingWith);
}

GH_REFLECT(TickCounter)
{
    t.Field("updates", &TickCounter::updates);
    t.Field("next", &TickCounter::next);
}

} // namespace gh::test
