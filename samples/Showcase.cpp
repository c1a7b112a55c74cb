/*
 * Fills a world with two demo scenes made in code: a landscape that exercises fog, shadows, an
 * outline, particles and text, and a closer gallery of hands and props. Each sets the sky, places
 * a main camera and lights, spawns ArtKit meshes and returns the main camera's object.
 * ShowcaseOptions sets how much the landscape holds, and its props draw from the world's random
 * generator, so their layout depends on that generator's state on entry. In the landscape, a
 * second camera draws the UI layer that the main camera leaves out.
 */
#include "samples/Showcase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "game/art/ArtKit.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/text/TextRenderer.h"

namespace gh {

GameObject* BuildShowcase(World& world, const ShowcaseOptions& o)
{
    RenderSettings& rs = world.Sub<RenderSettings>();
    rs.skyTop = Rgb(98, 178, 255);
    rs.skyBottom = Rgb(214, 236, 255);
    rs.ambientSky = Rgb(120, 132, 165);
    rs.ambientGround = Rgb(95, 85, 85);
    rs.fog = true;
    // Matching the lower sky colour lets distant objects fade into the horizon; it must follow the
    // assignment of `skyBottom`.
    rs.fogColor = rs.skyBottom;
    rs.fogStartDistance = 25;
    rs.fogEndDistance = 90;

    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition(Vector3(0, 3.0f, -5.5f));
    camObj->transform().SetEulerAngles(Vector3(18, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 60;
    // Well past the fog's end at 90, so objects are already lost in fog before the far plane cuts
    // them.
    cam->farClipPlane = 200;
    const int uiLayer = world.layers().NameToLayer("UI");
    // Without a UI layer the index is negative, and shifting by it would be undefined, so the
    // camera then draws every layer.
    cam->cullingMask = uiLayer < 0 ? ~0u : ~(1u << uiLayer); // everything but the UI layer

    GameObject* sun = world.CreateObject("MainLight");
    sun->transform().SetEulerAngles(Vector3(52, -35, 0));
    auto* sunLight = sun->AddComponent<Light>();
    sunLight->color = Rgb(255, 244, 228);
    sunLight->intensity = 0.8f;
    sunLight->shadows = LightShadows::Hard;
    sunLight->shadowStrength = 0.75f;

    // A dim, cool fill turned almost opposite the sun (yaw 150 against -35), so sides facing away
    // from the sun are not flat dark.
    GameObject* bounce = world.CreateObject("BounceLight");
    bounce->transform().SetEulerAngles(Vector3(-20, 150, 0));
    auto* bounceLight = bounce->AddComponent<Light>();
    bounceLight->color = Rgb(190, 210, 255);
    bounceLight->intensity = 0.3f;

    // Ground: a checker of grass tiles, a stone path down the middle.
    for (int x = -3; x <= 3; ++x)
        for (int z = -1; z <= 8; ++z) {
            bool path = x == 0;
            // Parity picks the shade. For negative sums the remainder can be -1, which still
            // counts as odd: x = -3, z = 0 gives grass, and x = -3, z = 1 gives grassDark.
            Color top = path ? Palette::stone : ((x + z) % 2 ? Palette::grass : Palette::grassDark);
            GameObject* tile = ArtKit::SpawnMesh(world, "Ground", ArtKit::GroundTile({4, 4}, top), Vector3(float(x) * 4, 0, float(z) * 4));
            tile->GetComponent<MeshRenderer>()->castShadows = false; // nothing lies below it
        }

    // Props in a loose arrangement around the path.
    Random& rnd = world.random;
    for (int i = 0; i < o.props; ++i) {
        float side = (i % 2) ? 1.0f : -1.0f;
        // Two separate initialisers fix the order of the draws; as arguments of one call their
        // order would be unspecified and the layout could change between compilers. The rotation
        // below is the third draw for each prop, so adding props at the end leaves the earlier
        // ones in place.
        float across = rnd.Range(0.0f, 3.5f), along = rnd.Range(0.0f, 1.0f);
        // Props alternate left and right, and each pair moves 2.2 further along. Prop 5 is on the
        // right, 1.8 to 5.3 from the centre line, with z between 5.9 and 6.9.
        Vector3 p(side * (1.8f + across), 0, 1.5f + float(i / 2) * 2.2f + along);
        GameObject* go = nullptr;
        // The kind follows the same index as the side, so crates stand on the left and barrels and
        // walls on the right. The default takes remainder 3, so `go` is assigned in every case.
        switch (i % 4) {
        case 0: go = ArtKit::SpawnMesh(world, "Crate", ArtKit::Crate(1.0f), p); break;
        case 1: go = ArtKit::SpawnMesh(world, "Barrel", ArtKit::Barrel(), p); break;
        case 2: go = ArtKit::SpawnMesh(world, "Crate", ArtKit::Crate(0.7f), p); break;
        default: go = ArtKit::SpawnMesh(world, "Wall", ArtKit::Wall({3, 1.6f, 0.3f}), p); break;
        }
        go->transform().SetEulerAngles(Vector3(0, rnd.Range(-30.0f, 30.0f), 0));
    }
    ArtKit::SpawnMesh(world, "Building", ArtKit::Building({5, 6, 4}, Rgb(250, 214, 170)), Vector3(-6.5f, 0, 16));
    ArtKit::SpawnMesh(world, "Building", ArtKit::Building({4, 4, 4}, Rgb(190, 226, 250), 1), Vector3(6.5f, 0, 14));
    ArtKit::SpawnMesh(world, "Stairs", ArtKit::Stairs(5, {2.5f, 1.2f, 2.0f}), Vector3(0, 0, 12));
    ArtKit::SpawnMesh(world, "Railing", ArtKit::Railing(4, 1), Vector3(-3.5f, 0, 10));

    for (int i = 0; i < o.mannequins; ++i) {
        auto rig = ArtKit::BuildMannequin(world);
        // Pairs spread outwards from the path: x is -0.6, 0.6, -1.5, 1.5 for the first four.
        float x = (i % 2 ? 1.0f : -1.0f) * (0.6f + 0.9f * float(i / 2));
        rig.root->transform().SetPosition(Vector3(x, 0, 5.0f + float(i) * 1.7f));
        // A yaw of 180 faces them back towards the camera; the extra 20 degrees either way keeps
        // them from standing identically.
        rig.root->transform().SetEulerAngles(Vector3(0, 180 + (i % 2 ? -20.0f : 20.0f), 0));
        if (GameObject* arm = rig.Part("UpperArmR")) arm->transform().SetLocalEulerAngles(Vector3(-30, 0, 25));
        if (GameObject* arm = rig.Part("UpperArmL")) arm->transform().SetLocalEulerAngles(Vector3(10, 0, -15));
        if (GameObject* arm = rig.Part("LowerArmR")) arm->transform().SetLocalEulerAngles(Vector3(-50, 0, 0));
        if (GameObject* leg = rig.Part("UpperLegL")) leg->transform().SetLocalEulerAngles(Vector3(-15, 0, 0));
        if (GameObject* leg = rig.Part("LowerLegL")) leg->transform().SetLocalEulerAngles(Vector3(25, 0, 0));
    }
    // One crate shows the grab highlight.
    GameObject* held = ArtKit::SpawnMesh(world, "HeldCrate", ArtKit::Crate(0.8f), Vector3(0.9f, 1.6f, 3.0f));
    held->transform().SetEulerAngles(Vector3(15, 30, 10));
    auto* outline = held->AddComponent<Outline>();
    outline->color = Color(9.932f, 8.684f, 3.952f, 1);
    outline->width = 6;

    // Sparkles round the held crate, a warm point light in it, and dust by the first mannequin.
    GameObject* sparks = world.CreateObject("Sparks", &held->transform());
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.75f;
    ps->startSpeed = {0.4f, 1.2f};
    ps->startSize = {0.08f, 0.2f};
    ps->startLifetime = {0.6f, 1.2f};
    ps->startColor = Color(1.0f, 0.9f, 0.4f, 1);
    ps->startColorB = Color(1.0f, 0.6f, 0.2f, 1);
    ps->rateOverTime = 40;
    ps->additive = true;
    // Runs the system one second ahead so the first frame already shows particles; at 40 a second
    // an empty start would be visible in a screenshot.
    ps->Simulate(1.0f);
    // The option counts systems in order: 0 stops both sparks and dust, 1 leaves the sparks, 2
    // leaves both, and more adds smoke. The objects are created in any case, and the glow does not
    // depend on it.
    if (o.particleSystems < 1) ps->Stop(true);
    auto* glow = world.CreateObject("Glow", &held->transform())->AddComponent<Light>();
    glow->type = LightType::Point;
    glow->color = Rgb(255, 200, 90);
    glow->intensity = 1.2f;
    glow->range = 3.0f;
    GameObject* dust = world.CreateObject("Dust");
    // The x and z of mannequin 0 (-0.6 and 5.0); move the two together.
    dust->transform().SetPosition(Vector3(-0.6f, 0.05f, 5.0f));
    // Pitched so that the object's +Z axis points straight up.
    dust->transform().SetEulerAngles(Vector3(-90, 0, 0));
    auto* dps = dust->AddComponent<ParticleSystem>();
    dps->shapeAngle = 60;
    dps->startSpeed = {0.5f, 1.5f};
    dps->startSize = {0.2f, 0.45f};
    dps->startLifetime = {0.8f, 1.6f};
    dps->startColor = Color(0.95f, 0.92f, 0.85f, 0.8f);
    dps->startColorB = Color(0.85f, 0.8f, 0.7f, 0.6f);
    dps->sizeOverLifetime = {0.6f, 1.6f};
    dps->gravityModifier = 0.1f;
    dps->rateOverTime = 25;
    dps->Simulate(1.5f);
    if (o.particleSystems < 2) dps->Stop(true);
    // Starts at 2 because sparks and dust are the first two. Five columns 1.5 apart fill each row:
    // system 2 lands at x = 0, z = 6, and system 5 starts the next row at x = -3, z = 8.
    for (int i = 2; i < o.particleSystems; ++i) {
        GameObject* fx = world.CreateObject("Smoke");
        fx->transform().SetPosition(Vector3(float(i % 5) * 1.5f - 3.0f, 0.1f, 6.0f + float(i / 5) * 2.0f));
        fx->transform().SetEulerAngles(Vector3(-90, 0, 0));
        auto* s = fx->AddComponent<ParticleSystem>();
        s->startSpeed = {0.5f, 1.2f};
        s->startSize = {0.2f, 0.4f};
        s->startColor = Color(0.9f, 0.9f, 0.9f, 0.6f);
        s->sizeOverLifetime = {0.5f, 2.0f};
        s->rateOverTime = 30;
        s->Simulate(1.0f);
    }

    if (o.hand) {
        // Parented to the camera, so the local offsets below keep it at the lower right of the
        // view wherever the camera goes.
        auto hand = ArtKit::BuildHand(world, &camObj->transform());
        hand.root->transform().SetLocalPosition(Vector3(0.3f, -0.62f, 1.55f));
        hand.root->transform().SetLocalEulerAngles(Vector3(-30, -25, -60));
        ArtKit::ApplyHandPose(*hand.root, "Point");
    }
    // The layer must exist, since its index is shifted into a mask and assigned to the texts.
    if (o.uiCamera && uiLayer >= 0) {
        GameObject* ui = world.CreateObject("UICamera");
        ui->tag = "UICamera";
        ui->transform().SetPosition(Vector3(0, 0, -10));
        auto* uic = ui->AddComponent<Camera>();
        uic->orthographic = true;
        uic->orthographicSize = 10;
        // Clearing depth alone keeps the main camera's picture underneath, and the higher `depth`
        // below makes this camera draw after it.
        uic->clearFlags = CameraClearFlags::Depth;
        uic->cullingMask = 1u << uiLayer;
        uic->depth = 10;
        const char* samples[] = {"GRAVHAND", "Level 12  -  Grab and throw!", "レベル 12  つかんで投げろ！", "레벨 12  잡고 던져라!"};
        // Half the visible width on a 720 by 1280 screen: 10 * 720 / 1280 = 5.625 units.
        float half = uic->orthographicSize * 720.0f / 1280.0f;
        for (int i = 0; i < o.textLines; ++i) {
            GameObject* t = world.CreateObject("Text", &ui->transform());
            t->layer = uiLayer;
            auto* tr = t->AddComponent<TextRenderer>();
            // The bound matches the number of samples, so the index stays inside the array.
            if (i < 4) {
                tr->text = samples[i];
                tr->fontSize = i == 0 ? 1.5f : 0.62f;
                tr->bold = i == 0;
                tr->color = i == 0 ? Color(1, 1, 1, 1) : Color(1, 0.97f, 0.9f, 1);
                tr->outlineWidth = 0.12f;
                tr->outlineColor = Rgb(40, 60, 110);
                // The title is at y = 8 and the other samples at 6.45, 5.5 and 4.55. The local z
                // of 10 cancels the camera's -10, putting the text at world z = 0.
                t->transform().SetLocalPosition(Vector3(0, 8.0f - (i == 0 ? 0.0f : 0.6f + 0.95f * float(i)), 10));
            } else {
                tr->text = "Line " + std::to_string(i + 1) + ": enemies left 3 / 5, coins 120";
                tr->fontSize = 0.32f;
                tr->alignment = TextAlignment::Left;
                tr->shadowOffset = Vector2(0.06f, -0.06f);
                // Starts 0.4 in from the left edge, at x = -5.225, and steps down 0.45 a line from
                // 3.6. The view ends at y = -10, so about 30 of these lines fit.
                t->transform().SetLocalPosition(Vector3(-half + 0.4f, 3.6f - 0.45f * float(i - 4), 10));
                tr->boxSize = Vector2(2 * half - 0.8f, 0);
            }
        }
    }
    return camObj;
}

// Sets only the sky colours; fog and ambient light keep whatever values the world already has.
GameObject* BuildArtGallery(World& world)
{
    RenderSettings& rs = world.Sub<RenderSettings>();
    rs.skyTop = Rgb(98, 178, 255);
    rs.skyBottom = Rgb(214, 236, 255);
    GameObject* camObj = world.CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition(Vector3(0, 1.3f, -2.4f));
    camObj->transform().SetEulerAngles(Vector3(12, 0, 0));
    camObj->AddComponent<Camera>()->fieldOfView = 50;
    GameObject* sun = world.CreateObject("MainLight");
    sun->transform().SetEulerAngles(Vector3(52, -35, 0));
    auto* l = sun->AddComponent<Light>();
    l->intensity = 0.8f;
    l->shadows = LightShadows::Hard;
    l->shadowStrength = 0.75f;
    GameObject* bounce = world.CreateObject("BounceLight");
    bounce->transform().SetEulerAngles(Vector3(-20, 150, 0));
    bounce->AddComponent<Light>()->intensity = 0.3f;
    ArtKit::SpawnMesh(world, "Ground", ArtKit::GroundTile({8, 8}), Vector3(0, 0, 2));
    const char* poses[] = {"Idle", "Point", "ThumbUp", "OK"};
    for (int i = 0; i < 4; ++i) {
        auto hand = ArtKit::BuildHand(world);
        // Spaces the hands evenly about the centre, at x = -0.75, -0.25, 0.25 and 0.75, level with
        // the camera. The loop count must match the length of `poses`.
        hand.root->transform().SetPosition(Vector3(-0.75f + 0.5f * float(i), 1.3f, 0.7f));
        hand.root->transform().SetEulerAngles(Vector3(-25, -150, 0));
        ArtKit::ApplyHandPose(*hand.root, poses[i]);
    }
    auto rig = ArtKit::BuildMannequin(world);
    rig.root->transform().SetPosition(Vector3(-0.9f, 0, 2.2f));
    rig.root->transform().SetEulerAngles(Vector3(0, 160, 0));
    ArtKit::SpawnMesh(world, "Crate", ArtKit::Crate(0.6f), Vector3(0.2f, 0, 1.6f))->transform().SetEulerAngles(Vector3(0, 20, 0));
    ArtKit::SpawnMesh(world, "Barrel", ArtKit::Barrel(0.3f, 0.8f), Vector3(0.9f, 0, 1.8f));
    ArtKit::SpawnMesh(world, "Hoop", ArtKit::Hoop(0.35f), Vector3(0.4f, 0.5f, 1.0f));
    return camObj;
}

void RegisterShowcaseScenes()
{
    // Built with the default options; other amounts need a direct call to BuildShowcase.
    WorldSetup::Startup().scenes["RenderShowcase"] = [](World& w, Scene&) { BuildShowcase(w); };
    WorldSetup::Startup().scenes["ArtGallery"] = [](World& w, Scene&) { BuildArtGallery(w); };
}

} // namespace gh
