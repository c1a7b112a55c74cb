// Every shipped object template loads clean, and every animation in it finds what it animates: a clip
// curve or a bone that names nothing leaves a figure frozen in its rest pose, so it fails here.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "tests/game/play/PlayWorld.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

// Checks the shipped templates in two ways. The first test lists the template files on disk,
// places a live copy of each in a play world, runs it for two frames, and fails on unbound
// animation curves or on logged warnings. The second reads the enemy templates straight from the
// library and compares their fields with a table, without placing any.
std::vector<std::string> TemplateNames(const std::string& contentDir)
{
    std::vector<std::string> out;
    const std::filesystem::path root(contentDir);
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "templates")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // The name is the path below the content folder without its extension, with forward
        // slashes on every platform: templates/kit/crate.json becomes templates/kit/crate, the
        // form Place takes.
        std::filesystem::path rel = std::filesystem::relative(e.path(), root);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory iteration has no set order, so sorting keeps the order of templates the same from
    // run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the text of the lines at warning level or above, so an empty result means none, and a
// failed comparison prints the offending lines.
std::string Problems(const LogCapture& log)
{
    std::string s;
    for (const auto& l : log.lines())
        if (l.level >= LogLevel::Warning) s += "  " + l.text + "\n";
    return s;
}

TEST(TemplateContent, EveryTemplateLoadsAndEveryAnimationBinds)
{
    PlayWorld w(true, "text/locale.json"); // screens show their texts from the shipped table
    const std::vector<std::string> names = TemplateNames(w.world().contentDir());
    ASSERT_FALSE(names.empty());
    int animators = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Made anew for each template and before the copy is placed, so messages from loading are
        // caught and blamed on the right one.
        LogCapture log;
        GameObject* copy = w.Place(name, {0, 0, 12});
        ASSERT_NE(copy, nullptr) << w.world().Sub<TemplateLibrary>().lastError();
        for (Animator* a : copy->GetComponentsInChildren<Animator>(true)) {
            ++animators;
            std::string unbound;
            for (const std::string& u : a->UnboundCurves()) unbound += "  " + u + "\n";
            EXPECT_EQ(unbound, "") << "animator on \"" << a->gameObject().name << "\"";
        }
        for (Animation* a : copy->GetComponentsInChildren<Animation>(true)) {
            std::string unbound;
            for (const std::string& u : a->UnboundCurves()) unbound += "  " + u + "\n";
            EXPECT_EQ(unbound, "") << "animation on \"" << a->gameObject().name << "\"";
        }
        // The Ref turns null if the copy destroys itself, where the raw pointer would be left
        // dangling.
        Ref<GameObject> alive(copy);
        w.Frames(2);
        EXPECT_EQ(Problems(log), "") << "loading and running a copy of " << name << " logs nothing worse than information";
        // Some effects end themselves in two frames.
        if (alive) w.world().Destroy(*alive.get());
        // Lets the destruction go through before the next template is placed.
        w.Frames(1);
    }
    // Guards against the loops above passing only because they found no animators.
    EXPECT_GE(animators, 5) << "the four enemy kinds and their base each carry an animator";
}

TEST(TemplateContent, EnemyKindsShareOneBaseAndDifferOnlyInTheirOwnFields)
{
    PlayWorld w;
    struct Kind {
        const char* name;
        float runSpeed;
        int hitPoints;
        bool hat, weapon, shield;
    };
    const Kind kinds[] = {
        {"enemy_melee", 1.0f, 1, false, false, false},
        {"enemy_brute", 0.7f, 3, true, false, false},
        {"enemy_gun", 0.0f, 1, false, true, false},
        {"enemy_shield", 0.8f, 1, false, false, true},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        GameObject* t = w.world().Sub<TemplateLibrary>().Get(std::string("templates/enemies/") + k.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name, k.name);
        auto* e = t->GetComponent<Enemy>();
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->runSpeed, k.runSpeed);
        EXPECT_EQ(e->hitPoints, k.hitPoints);
        EXPECT_EQ(e->hatOfChoice.get() != nullptr, k.hat);
        EXPECT_EQ(e->weaponOfChoice.get() != nullptr, k.weapon);
        EXPECT_EQ(e->shieldOfChoice.get() != nullptr, k.shield);
        // References into the base's tree point at this template's own bones.
        ASSERT_NE(e->ragdollHeadBody.get(), nullptr);
        EXPECT_EQ(&e->ragdollHeadBody->transform(), t->transform().Find("Model/Pelvis/Torso/Head"));
        EXPECT_EQ(t->GetComponentsInChildren<Rigidbody>(true).size(), 12u) << "the root and eleven bones";
    }
}

} // namespace
} // namespace gh::game::test
