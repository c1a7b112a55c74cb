// The shipped content: every template loads cleanly, and every level of both level groups loads with
// every template it names, holds enemies, and can be won in principle: each enemy walks to the player,
// can be seen by the gun from the player's roof, or sits by a hazard (an explosive, a breakable building).
#include "PlayWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/play/DemolishBuildingPart.h"
#include "game/play/EnemySpawner.h"
#include "game/play/Explosion.h"
#include "game/core/LevelGroup.h"
#include "game/play/EnemyVariants.h"
#include "game/play/LevelCoin.h"
#include "game/play/LevelKey.h"
#include "game/play/Bullet.h"
#include "game/play/Gun.h"
#include "game/play/Player.h"
#include "engine/render/MeshRenderer.h"
#include <set>
#include <filesystem>
#include <gtest/gtest.h>

namespace gh::game::test {
namespace {

std::vector<std::string> Errors(const LogCapture& log)
{
    std::vector<std::string> out;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

TEST(ShippedContent, EveryTemplateLoadsWithoutAnError)
{
    PlayWorld w(false);
    const std::filesystem::path root = std::filesystem::path(GRAVHAND_SOURCE_DIR) / "content";
    int loaded = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "templates")) {
        if (e.path().extension() != ".json") continue;
        std::string name = std::filesystem::relative(e.path(), root).replace_extension().generic_string();
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_NE(w.world().Sub<TemplateLibrary>().Get(name), nullptr) << w.world().Sub<TemplateLibrary>().lastError();
        EXPECT_EQ(Errors(log), std::vector<std::string>{});
        ++loaded;
    }
    EXPECT_GT(loaded, 40);
}

// Whether the gun on the player's roof sees `target` with nothing fixed in the way.
bool InSight(World& world, Vector3 from, Vector3 target, const GameObject* self)
{
    Vector3 d = target - from;
    float distance = Magnitude(d);
    if (distance > 35) return false;
    for (const RaycastHit& hit : Physics::RaycastAll(world, Ray(from, d), distance - 0.4f, kAllLayers, QueryTriggerInteraction::Ignore)) {
        if (!hit.collider || hit.collider->attachedRigidbody()) continue; // bodies move, break or are what is aimed at
        if (self && hit.collider->transform().IsChildOf(self->transform())) continue;
        return false;
    }
    return true;
}

// A hazard that can finish an enemy that stands still out of sight: a blast beside it or a building under it.
bool ByAHazard(Level& level, World& world, Vector3 at)
{
    for (Explosive* e : level.gameObject().GetComponentsInChildren<Explosive>(true))
        if (Distance(e->transform().position(), at) < 2.0f) return true;
    RaycastHit hit;
    if (Physics::Raycast(world, at + Vector3(0, 0.3f, 0), Vec3::down, hit, 1.0f, kAllLayers, QueryTriggerInteraction::Ignore))
        if (hit.collider && hit.collider->gameObject().GetComponent<DemolishBuildingPart>()) return true;
    return false;
}

bool Walks(const Enemy& e)
{
    if (e.runSpeed > 0) return true;
    auto* change = e.gameObject().GetComponent<EnemyChange>();
    return change && change->runSpeed > 0;
}

TEST(ShippedContent, EveryLevelOfBothGroupsLoadsAndCanBeWon)
{
    PlayWorld w(false);
    World& world = w.world();
    const Vector3 eye = Camera::main(world)->transform().position();
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        LogCapture loadLog;
        auto* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
        ASSERT_NE(g, nullptr) << group;
        EXPECT_EQ(Errors(loadLog), std::vector<std::string>{}) << group << ": every template a level names exists";
        EXPECT_EQ(g->levels.size(), 50u) << group;
        for (size_t i = 0; i < g->levels.size(); ++i) {
            ASSERT_TRUE(g->levels[i]) << group << " level " << i + 1;
            SCOPED_TRACE(std::string(group) + " " + std::to_string(i + 1) + " " + g->levels[i]->LevelName);
            Level* level = Instantiate(*g->levels[i]);
            ASSERT_NE(level, nullptr);
            Physics::SyncTransforms(world);
            EXPECT_GT(level->totalEnemies, 0);
            for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(true)) {
                Vector3 chest = e->transform().position() + Vector3(0, 1.1f, 0);
                EXPECT_TRUE(Walks(*e) || InSight(world, eye, chest, &e->gameObject()) || ByAHazard(*level, world, e->transform().position()))
                    << e->gameObject().name << " at " << chest.x << ", " << chest.y << ", " << chest.z;
            }
            for (SpecialEnemy* s : level->gameObject().GetComponentsInChildren<SpecialEnemy>(true))
                EXPECT_TRUE(InSight(world, eye, s->transform().position(), &s->gameObject())) << s->gameObject().name << " is out of throwing reach";
            for (EnemySpawner* s : level->gameObject().GetComponentsInChildren<EnemySpawner>(true)) {
                ASSERT_TRUE(s->enemyPrefab) << s->gameObject().name << " has no enemy to spawn";
                Vector3 at = s->transform().position() + Vector3(0, 1.1f, 0);
                EXPECT_TRUE(Walks(*s->enemyPrefab) || InSight(world, eye, at, nullptr)) << s->gameObject().name;
            }
            world.Destroy(level->gameObject());
            w.Frames(1);
        }
    }
}

// The screen rectangle (pixels) the renderers under `o` take in the main camera's picture.
bool ScreenRect(const Camera& cam, GameObject& o, Vector2& lo, Vector2& hi)
{
    bool any = false;
    for (Renderer* r : o.GetComponentsInChildren<Renderer>()) {
        Bounds b = r->bounds();
        for (int c = 0; c < 8; ++c) {
            Vector3 corner(c & 1 ? b.max().x : b.min().x, c & 2 ? b.max().y : b.min().y, c & 4 ? b.max().z : b.min().z);
            Vector3 s = cam.WorldToScreenPoint(corner);
            if (s.z <= 0) continue;
            Vector2 p(s.x, s.y);
            lo = any ? glm::min(lo, p) : p;
            hi = any ? glm::max(hi, p) : p;
            any = true;
        }
    }
    return any;
}

// Coins and keys read as pickups floating in the open: in the picture at the start of a level none of
// them covers an enemy (the player has to see whom to grab).
TEST(ShippedContent, NoCoinOrKeyCoversAnEnemyAtTheStart)
{
    PlayWorld w(false);
    World& world = w.world();
    const Camera& cam = *Camera::main(world);
    std::set<const Level*> seen;
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        auto* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
        ASSERT_NE(g, nullptr) << group;
        for (const Ref<Level>& tmpl : g->levels) {
            if (!tmpl || !seen.insert(tmpl.get()).second) continue;
            Level* level = Instantiate(*tmpl);
            ASSERT_NE(level, nullptr);
            std::vector<GameObject*> pickups;
            for (LevelCoin* c : level->gameObject().GetComponentsInChildren<LevelCoin>(true)) pickups.push_back(&c->gameObject());
            for (LevelKey* k : level->gameObject().GetComponentsInChildren<LevelKey>(true)) pickups.push_back(&k->gameObject());
            for (GameObject* p : pickups) {
                Vector2 plo, phi;
                if (!ScreenRect(cam, *p, plo, phi)) continue;
                const float area = (phi.x - plo.x) * (phi.y - plo.y);
                for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(true)) {
                    Vector2 elo, ehi;
                    if (!ScreenRect(cam, e->gameObject(), elo, ehi)) continue;
                    Vector2 olo = glm::max(plo, elo), ohi = glm::min(phi, ehi);
                    float overlap = std::max(0.0f, ohi.x - olo.x) * std::max(0.0f, ohi.y - olo.y);
                    EXPECT_LT(overlap, 0.2f * area) << tmpl->LevelName << ": " << p->name << " covers " << e->gameObject().name;
                }
            }
            world.Destroy(level->gameObject());
            w.Frames(1);
        }
    }
}

// Every gun of a level can reach the player: a bullet flies BulletSpeed x its lifetime and is gone, so a
// gunman or turret placed beyond that is no threat at all (as every gunman of the first levels once was);
// and a gun fixed in the level (a turret, a helicopter's) has a clear line to the player, not a tower
// in the way to stop its bullets and hide it.
TEST(ShippedContent, EveryGunInTheLevelsCanReachThePlayer)
{
    PlayWorld w(false);
    World& world = w.world();
    const Vector3 body = Player::BodyPoint(world);
    auto reach = [](const Gun& gun) {
        const Bullet* b = gun.BulletPrefab ? gun.BulletPrefab->GetComponent<Bullet>() : nullptr;
        return b ? gun.BulletSpeed * b->MaxLifeSeconds : 0.0f;
    };
    std::set<const Level*> seen;
    int guns = 0;
    for (const char* group : {"LevelGroupA", "LevelGroupB"}) {
        auto* g = world.Sub<AssetLibrary>().Get<LevelGroup>(std::string("levels/") + group);
        ASSERT_NE(g, nullptr) << group;
        for (const Ref<Level>& tmpl : g->levels) {
            if (!tmpl || !seen.insert(tmpl.get()).second) continue;
            SCOPED_TRACE(tmpl->LevelName);
            Level* level = Instantiate(*tmpl);
            ASSERT_NE(level, nullptr);
            Physics::SyncTransforms(world);
            // Guns in the level (turrets, a helicopter's) where they are placed; a gunman's pistol at his hand.
            for (Gun* gun : level->gameObject().GetComponentsInChildren<Gun>(true)) {
                if (gun->AlwaysMiss) continue;
                Vector3 muzzle = gun->bulletSpawnPoint ? gun->bulletSpawnPoint->transform().position() : gun->transform().position();
                EXPECT_GE(reach(*gun), Distance(muzzle, body)) << gun->gameObject().name;
                const Transform* owner = gun->transform().parent();
                EXPECT_TRUE(InSight(world, muzzle, body, owner ? &owner->gameObject() : &gun->gameObject()))
                    << gun->gameObject().name << " at " << muzzle.x << ", " << muzzle.y << ", " << muzzle.z;
                ++guns;
            }
            for (Enemy* e : level->gameObject().GetComponentsInChildren<Enemy>(true)) {
                const Gun* gun = e->weaponOfChoice ? e->weaponOfChoice->gameObject().GetComponent<Gun>() : nullptr;
                if (!gun || gun->AlwaysMiss) continue;
                Vector3 hand = e->transform().position() + Vector3(0, 1.4f, 0);
                EXPECT_GE(reach(*gun), Distance(hand, body)) << e->gameObject().name;
                ++guns;
            }
            world.Destroy(level->gameObject());
            w.Frames(1);
        }
    }
    EXPECT_GT(guns, 50);
}

} // namespace
} // namespace gh::game::test
