// The gun through the real pointer, physics and game core: press, pull, hold, charge, throw and drop.
#include "PlayWorld.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Haptics.h"
#include "game/play/Grabbable.h"
#include "game/play/GunMath.h"
#include "engine/render/MeshRenderer.h"
#include <gtest/gtest.h>
#include <map>

namespace gh::game::test {
namespace {

// Drives the gun as a player would, with presses, moves and releases at screen positions, and then
// reads the gun's state and the bodies it acted on. A typical test places a target, lets frames
// pass, presses where ScreenOf shows it, steps the world until the grab or the arrival, releases,
// and steps again, because the outcome of a release is read after physics has run. PlayWorld is
// built afresh for each test, and for each screen shape or charge case, so no grab or ability
// level carries over. The shield's look is judged apart from the gun, by a small software
// rasteriser.
GameObject* PlaceCrate(PlayWorld& w, Vector3 at)
{
    GameObject* crate = w.Place("templates/kit/crate", at);
    w.Frames(2);
    return crate;
}

TEST(GravityGun, ReleaseWithNothingHeldReturnsToIdle)
{
    PlayWorld w;
    int grabs = 0;
    w.gun->OnGrab.AddListener([&] { ++grabs; });
    Screen& screen = w.world().Sub<Screen>();
    w.Press({0.5f * float(screen.width), 0.98f * float(screen.height)}); // empty sky
    w.Frames(5);
    EXPECT_TRUE(w.gun->isAttracting);
    EXPECT_FALSE(w.gun->target);
    w.Release();
    w.Frames(3);
    EXPECT_FALSE(w.gun->isAttracting);
    EXPECT_FALSE(w.gun->target);
    EXPECT_FALSE(w.gun->fullyCharged);
    // A grab time of -1 stands for no grab; a real one holds the world time at which the grab
    // began.
    EXPECT_EQ(w.gun->grabTime, -1);
    // Nothing was thrown, so the launch flag waits for the next press.
    EXPECT_TRUE(w.gun->isLaunching);
    EXPECT_EQ(grabs, 0);
    if (w.gun->chargeFX) {
        EXPECT_FALSE(w.gun->chargeFX->activeSelf());
    }
}

TEST(GravityGun, ReleaseBeforeArrivalDropsWithGravityAndNoImpulse)
{
    PlayWorld w;
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 9});
    auto* grab = crate->GetComponent<Grabbable>();
    auto* body = crate->GetComponent<Rigidbody>();
    w.Press(w.ScreenOf(crate->transform().position()));
    // One step is enough to take hold of the crate but not to bring it in from 9 units away, so
    // the release below comes in the middle of the pull.
    w.FixedSteps(1);
    ASSERT_EQ(w.gun->target.get(), crate);
    EXPECT_TRUE(grab->isGrabbed);
    // The gun switches gravity off while it holds a body, so the release has to switch it on again
    // or the crate would hang in the air.
    EXPECT_FALSE(body->useGravity);
    Vector3 released = crate->transform().position();
    w.Release();
    w.FixedSteps(1);
    EXPECT_FALSE(grab->isGrabbed);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(w.gun->target);
    w.Seconds(1.0f);
    Vector3 now = crate->transform().position();
    // Depth is compared with the place of release: up to 0.6 of drift is let through, a throw
    // would carry it much farther in a second.
    EXPECT_NEAR(now.z, released.z, 0.6f) << "a dropped object falls, it is not thrown";
    EXPECT_LT(now.y, released.y);
}

// A tap on a button of the play HUD (the bomb) belongs to the button: the gun neither casts its beam nor
// grabs what is behind it, and the same press off the button grabs as before.
TEST(GravityGun, APressOnAScreenButtonCastsNoBeam)
{
    PlayWorld w;
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 9});
    Vector2 at = w.ScreenOf(crate->transform().position());
    GameObject* uiCam = w.world().CreateObject("UICamera");
    uiCam->tag = "UICamera";
    uiCam->transform().SetPosition({1000, 0, -10}); // far from the level
    auto* camera = uiCam->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 10;
    // Finds the spot in the UI camera's own space that appears at the pressed pixel. The camera
    // stands at z = -10, so a depth of 10 lands on the plane z = 0, where the button is put.
    Vector3 onScreen = camera->ScreenToWorldPoint({at.x, at.y, 10});
    GameObject* button = w.world().CreateObject("Button");
    button->transform().SetPosition({onScreen.x, onScreen.y, 0});
    button->AddComponent<BoxCollider2D>()->size = {2, 2};
    w.Frames(1);

    w.Press(at);
    w.FixedSteps(3);
    EXPECT_FALSE(w.gun->isAttracting);
    EXPECT_FALSE(w.gun->target);
    // The first press has to end before the second can count as a new one.
    w.Release();
    w.FixedSteps(2);

    // Only the button goes and the UI camera stays, so the second press shows that it was the
    // button that held the gun back, not the camera.
    w.world().Destroy(*button);
    w.Frames(1);
    w.Press(at);
    w.FixedSteps(1);
    EXPECT_EQ(w.gun->target.get(), crate) << "off the button the same press grabs";
    w.Release();
}

TEST(GravityGun, ArrivedObjectIsThrownAlongTheHand)
{
    PlayWorld w;
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 6});
    auto* body = crate->GetComponent<Rigidbody>();
    w.Press(w.ScreenOf(crate->transform().position()));
    ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 3));
    // Read before the release, while the hand still has the pose it throws from. The throw goes
    // against the float point's forward axis, hence the minus.
    Vector3 d = -w.gun->FloatPoint->transform().forward();
    w.Release();
    w.FixedSteps(1);
    Vector3 v = body->velocity();
    // An impulse changes velocity by itself divided by the mass, so a heavier crate leaves more
    // slowly.
    Vector3 expected = GunThrow::Impulse(d, w.gun->LaunchSpeed) / body->mass;
    EXPECT_GT(glm::dot(Normalized(v), Normalized(expected)), 0.95f);
    EXPECT_NEAR(Magnitude(v), Magnitude(expected), 0.15f * Magnitude(expected));
    EXPECT_EQ(crate->GetComponent<KillInstantly>(), nullptr) << "an uncharged throw kills nothing outright";
}

// One row of the charge table: two ability levels, how long to hold, and whether the gun should be
// charged by then. The hold is counted from the grab, not from the press.
struct ChargeCase {
    int force;
    int speed;
    float holdSeconds;
    bool charged;
};

// A held enemy (arms up, the tallest kind) hangs under the HUD's bar and stays inside the picture on
// every screen shape, and is still thrown once it has arrived.
TEST(GravityGun, AHeldEnemyStaysUnderTheHudOnEveryScreenShape)
{
    struct Shape {
        const char* name;
        int width, height;
    };
    for (Shape s : {Shape{"9:16", 720, 1280}, Shape{"9:19.5", 1080, 2340}, Shape{"3:4", 960, 1280}}) {
        SCOPED_TRACE(s.name);
        PlayWorld w;
        // Set before anything is aimed, because the screen positions used for the press depend on
        // the size.
        w.world().Sub<Screen>().SetSize(s.width, s.height);
        Enemy* e = w.PlaceEnemy({0, 0.2f, 7}, "enemy_brute");
        ASSERT_NE(e, nullptr);
        w.Frames(3);
        w.Press(w.ScreenOf(e->transform().position() + Vector3(0, 1.0f, 0)));
        ASSERT_TRUE(w.RunUntil([&] { return w.Arrived(); }, 4));
        w.Seconds(1.0f); // the held pose has settled
        ASSERT_TRUE(w.gun->target);
        // Looks for the renderer that reaches highest and keeps its centre, so the point projected
        // below lies at the top of the body and not above its root.
        float top = -1e9f;
        Vector3 at(0);
        for (Renderer* r : e->gameObject().GetComponentsInChildren<Renderer>())
            if (r->bounds().max().y > top) {
                top = r->bounds().max().y;
                at = r->bounds().center;
            }
        // Viewport height runs from 0 at the bottom to 1 at the top, so the enemy's highest point
        // must stay below the limit, with 0.02 to spare.
        Vector3 v = w.cam->WorldToViewportPoint(Vector3(at.x, top, at.z));
        EXPECT_LE(v.y, GravityGunPointer::kHeldTopViewport + 0.02f) << "the held enemy reaches into the HUD";
        EXPECT_TRUE(w.Arrived());
        // Fetched while the enemy is still held, since letting go clears the gun's target.
        Rigidbody* body = w.gun->targetBody.get();
        ASSERT_NE(body, nullptr);
        w.Release();
        w.FixedSteps(2);
        EXPECT_GT(Magnitude(body->velocity()), 3.0f) << "an arrived enemy is thrown";
    }
}

TEST(GravityGun, ChargeTimingsFollowTheAbilityLevels)
{
    // The rows sit on both sides of the moment of full charge. The times noted beside them fit
    // 0.065 s off for each speed level: 2.5 s at 0, 2.5 - 0.325 = 2.175 s at 5, and 1.85 s at 10.
    const ChargeCase cases[] = {
        {0, 0, 3.0f, false},  // no charge ability: never charges
        {0, 10, 3.0f, false},
        {1, 0, 2.4f, false},  // released just before 2.5 s: uncharged
        {1, 0, 2.7f, true},
        {1, 10, 1.75f, false},
        {1, 10, 2.0f, true},  // 1.85 s at speed 10
        {10, 5, 2.3f, true},  // 2.175 s at speed 5
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE("force " + std::to_string(c.force) + ", speed " + std::to_string(c.speed) + ", hold " +
                     std::to_string(c.holdSeconds));
        PlayWorld w;
        w.gm->chargeAbilityForce = c.force;
        w.gm->chargeAbilitySpeed = c.speed;
        GameObject* crate = PlaceCrate(w, {0, 0.4f, 4});
        w.Press(w.ScreenOf(crate->transform().position()));
        w.FixedSteps(1);
        ASSERT_EQ(w.gun->target.get(), crate);
        float grabbedAt = w.gun->grabTime;
        w.Seconds(0.4f);
        EXPECT_FALSE(w.gun->chargeFX->activeSelf()) << "nothing shows before 0.55 s";
        // Waits on the gun's own grab time, so the 0.4 s already spent are part of the hold. The
        // limit of 5 s lies beyond the longest hold in the table.
        w.RunUntil([&] { return w.world().time.time - grabbedAt >= c.holdSeconds; }, 5);
        EXPECT_EQ(w.gun->fullyCharged, c.charged);
        // Without the ability there is no effect to measure, and once charged the growing scale no
        // longer applies, so only a charge under way is compared.
        if (c.force >= 1 && !c.charged) {
            EXPECT_TRUE(w.gun->chargeFX->activeSelf());
            float s = GunCharge::EffectScale(w.world().time.time - grabbedAt);
            EXPECT_NEAR(w.gun->chargeFX->transform().localScale().x, s, 0.02f);
        }
        w.Release();
        w.FixedSteps(1);
        EXPECT_EQ(crate->GetComponent<KillInstantly>() != nullptr, c.charged);
        EXPECT_FALSE(w.gun->chargeFX->activeSelf());
        if (c.charged) {
            // Goes 0.1 s past the marker's life, so that it has run out when it is looked for.
            w.Seconds(2.1f);
            EXPECT_EQ(crate->GetComponent<KillInstantly>(), nullptr) << "the charged marker lasts 2 s";
        }
    }
}

TEST(GravityGun, AimPointNeverLeavesItsBox)
{
    PlayWorld w;
    Screen& screen = w.world().Sub<Screen>();
    const float W = float(screen.width), H = float(screen.height);
    // Far beyond the screen towards each of its four corners, so every side of the box is pushed
    // against.
    const Vector2 drags[] = {{W * 3, H * 3}, {-W * 2, -H * 2}, {W * 3, -H * 2}, {-W * 2, H * 3}};
    for (Vector2 to : drags) {
        w.Press({0.5f * W, 0.98f * H});
        w.FixedSteps(1);
        w.MoveTo(to);
        w.Frames(2);
        // The box is checked for a beam that holds nothing, which is why the press starts in the
        // empty sky.
        ASSERT_FALSE(w.gun->target);
        Vector3 p = w.gun->EndTarget->transform().position();
        EXPECT_GE(p.x, -1.6f - 1e-3f);
        EXPECT_LE(p.x, 1.6f + 1e-3f);
        EXPECT_GE(p.y, 0.25f - 1e-3f);
        EXPECT_LE(p.y, 5.5f + 1e-3f);
        w.Release();
        w.Frames(2);
    }
}

TEST(GravityGun, GrabbingAShieldedEnemyPullsItsShieldOff)
{
    PlayWorld w;
    Enemy* enemy = w.PlaceEnemy({0, 0, 6}, "enemy_shield");
    w.Frames(3);
    ASSERT_TRUE(enemy->shieldOfChoice);
    // Kept before the press, because the grab clears the enemy's own reference to its shield.
    GameObject* shield = enemy->shieldOfChoice.get();
    Vector3 standing = enemy->transform().position();
    w.Press(w.ScreenOf(standing + Vector3(0, 1.2f, 0)));
    w.FixedSteps(1);
    EXPECT_EQ(w.gun->target.get(), shield);
    EXPECT_FALSE(enemy->shieldOfChoice);
    // Once off its bearer the shield must have no parent, or it would go on following the enemy's
    // movements.
    EXPECT_EQ(shield->transform().parent(), nullptr);
    EXPECT_EQ(shield->layer, 0);
    EXPECT_GE(enemy->runSpeed, 1.0f);
    EXPECT_FALSE(enemy->isGrabbed) << "the gun leaves the enemy where it is";
    // The enemy keeps its tag, so a later press can take hold of it now that the shield is gone.
    EXPECT_TRUE(enemy->gameObject().CompareTag("CanGrab"));
    w.Release();
}

// The colours an object shows seen along `view` (orthographic, nearest surface wins), as shares of the
// cells its picture covers on a square grid.
std::map<uint32_t, float> ColourShares(GameObject& object, Vector3 view, int cells = 96)
{
    view = glm::normalize(view);
    // The cross product shrinks to nothing when the view runs along the up axis, so a steep view
    // borrows the forward axis. The slanted views used below have a y of about 0.64 and still take
    // up.
    const Vector3 right = glm::normalize(glm::cross(std::fabs(view.y) > 0.9f ? Vec3::forward : Vec3::up, view));
    const Vector3 up = glm::cross(view, right);
    struct Tri {
        Vector3 p[3];
        uint32_t colour;
    };
    std::vector<Tri> tris;
    Vector2 lo(1e9f), hi(-1e9f);
    for (Renderer* r : object.GetComponentsInChildren<Renderer>()) {
        MeshPtr m = r->drawMesh();
        const Material* mat = r->drawMaterial();
        if (!m) continue;
        const Matrix4 world = r->transform().localToWorldMatrix();
        for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
            Tri tri;
            Vector3 sum(0.0f);
            for (int k = 0; k < 3; ++k) {
                uint32_t i = m->triangles[t + size_t(k)];
                Vector3 w = Vector3(world * Vector4(m->vertices[i], 1));
                // Stores each corner as across, up and depth in the picture, so the rest of the
                // work is flat drawing with z as the distance along the view.
                tri.p[k] = Vector3(glm::dot(w, right), glm::dot(w, up), glm::dot(w, view));
                lo = glm::min(lo, Vector2(tri.p[k]));
                hi = glm::max(hi, Vector2(tri.p[k]));
                sum += Vector3(m->colors.empty() ? Color(1.0f) : m->colors[i]);
            }
            // Each triangle gets one flat colour, the mean of its corners times the material and
            // the renderer's tint, with no lighting. Adding 0.5 makes the cut to whole numbers
            // round: a channel of 0.5 becomes 128.
            Vector3 c = sum / 3.0f * Vector3(mat ? mat->color : Color(1.0f)) * Vector3(r->color) * 255.0f + 0.5f;
            tri.colour = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
            tris.push_back(tri);
        }
    }
    // Cells are square and sized by the longer side, so the object keeps its proportions and a
    // narrow one simply leaves cells empty.
    const float cell = std::max(hi.x - lo.x, hi.y - lo.y) / float(cells);
    std::vector<float> depth(size_t(cells * cells), 1e9f);
    // Marks a cell nothing has covered. Packed colours use only the low 24 bits, so none can equal
    // it.
    std::vector<uint32_t> seen(size_t(cells * cells), 0xFFFFFFFFu);
    for (const Tri& t : tris)
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x) {
                Vector2 q = lo + Vector2(float(x) + 0.5f, float(y) + 0.5f) * cell;
                Vector2 a(t.p[0]), b(t.p[1]), c(t.p[2]);
                float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                // A triangle seen edge on has no area in the picture; skipping it also avoids a
                // division by zero.
                if (std::fabs(area) < 1e-9f) continue;
                // Weights of the first two corners at the cell's centre. Dividing by the signed
                // area makes them positive inside for either winding, so faces turned away are
                // drawn as well and depth alone decides what is seen.
                float u = ((b.x - q.x) * (c.y - q.y) - (c.x - q.x) * (b.y - q.y)) / area;
                float v = ((c.x - q.x) * (a.y - q.y) - (a.x - q.x) * (c.y - q.y)) / area;
                if (u < 0 || v < 0 || u + v > 1) continue;
                float z = u * t.p[0].z + v * t.p[1].z + (1 - u - v) * t.p[2].z;
                size_t i = size_t(y * cells + x);
                if (z < depth[i]) depth[i] = z, seen[i] = t.colour;
            }
    std::map<uint32_t, float> shares;
    size_t covered = 0;
    // Shares are taken of the covered cells, so they add up to 1 whatever the outline. If nothing
    // is covered the map stays empty and nothing is divided.
    for (uint32_t c : seen) covered += c != 0xFFFFFFFFu;
    for (uint32_t c : seen)
        if (c != 0xFFFFFFFFu) shares[c] += 1.0f / float(covered);
    return shares;
}

// A shield pulled off its bearer and thrown sails past the camera, seen from the front, from behind
// and from below: from each of them it must read as a shield, not as a bare slab of one colour.
TEST(GravityGun, AShieldReadsAsAShieldFromEverySideItFliesPast)
{
    PlayWorld w;
    GameObject* shield = w.Place("templates/weapons/shield", Vec3::zero);
    ASSERT_NE(shield, nullptr);
    w.Frames(1);
    // Each view is the direction of looking, not the place looked from: the views with a positive
    // y look upwards and so see the shield from below.
    const struct {
        const char* side;
        Vector3 view;
    } views[] = {{"front", {0, 0, -1}}, {"back", {0, 0, 1}}, {"below, in front", {0, 1, -1.2f}}, {"below, behind", {0, 1, 1.2f}}};
    for (const auto& v : views) {
        std::map<uint32_t, float> shares = ColourShares(*shield, v.view);
        float most = 0;
        for (auto& [colour, share] : shares) most = std::max(most, share);
        // Also catches a shield that draws nothing, for which the largest share would be 0 and
        // pass the next check.
        EXPECT_GE(shares.size(), 3u) << v.side;
        EXPECT_LT(most, 0.8f) << v.side << ": one colour covers " << most * 100 << "% of the shield";
    }
}

TEST(GravityGun, FullChargePlaysTheLightHapticOnce)
{
    PlayWorld w;
    w.gm->chargeAbilityForce = 1;
    w.gm->haptics = true;
    auto& haptics = w.world().Sub<Haptics>();
    haptics.SetHapticsEnabled(true);
    GameObject* crate = PlaceCrate(w, {0, 0.4f, 4});
    w.Press(w.ScreenOf(crate->transform().position()));
    w.FixedSteps(1);
    // Forgets whatever the grab itself may have played, so the count covers the charging alone.
    haptics.ClearPlayed();
    // Runs on well after the charge is full, so a haptic repeated on later frames would push the
    // count above one.
    w.Seconds(3.5f);
    EXPECT_TRUE(w.gun->fullyCharged);
    EXPECT_EQ(haptics.CountPlayed(HapticPreset::LightImpact), 1);
    w.Release();
}

} // namespace
} // namespace gh::game::test
