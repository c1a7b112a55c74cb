/*
 * Paints two-colour pattern textures for hand skins and gives the hand and sleeve meshes the
 * coordinates to show them. On the hand a texture column stands for a bone, on the sleeve for a
 * slice of the way round the arm, so painters and UV mapping must agree on the column layout.
 * DressHand ties it together: it prepares the skin's materials, maps the meshes that have no
 * coordinates yet, then sets materials and white tints.
 */
#include "game/art/HandSkinArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/HandSkin.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace gh::game {

namespace {

// The hand rig's bones: wrist, palm, then three per finger (thumb, index, middle, ring, pinky).
constexpr int kHandBones = 17;
constexpr int kRows = 16;

// Which colour a texel takes: true paints it.
using Painter = std::function<bool(int column, int row, SkinPart part)>;

// Gives 0, 1 or 2 from the base to the tip of a finger, and -1 for wrist and palm. Bone 7, the
// last of the index, gives (7 - 2) % 3 = 2.
int FingerSegment(int bone) { return bone >= 2 ? (bone - 2) % 3 : -1; }

const std::pair<const char*, Painter>* FindPainter(const std::string& name)
{
    // Columns mean different things by part, so some painters branch on it. "split" paints columns
    // 0 to 7: wrist, palm, thumb and index on a hand, half the way round on a sleeve.
    static const std::pair<const char*, Painter> kPainters[] = {
        {"stripes", [](int, int r, SkinPart) { return (r / 2) % 2 == 0; }},
        {"dots", [](int c, int r, SkinPart p) { return p == SkinPart::Hand ? (c + r / 3) % 2 == 0 : (c % 4 == 1 && r % 4 == 1); }},
        {"checker", [](int c, int r, SkinPart p) { return p == SkinPart::Hand ? (c + r / 4) % 2 == 0 : (c / 4 + r / 4) % 2 == 0; }},
        {"zigzag", [](int c, int r, SkinPart) { return ((r + std::abs((c % 6) - 3)) / 2) % 2 == 0; }},
        {"split", [](int c, int, SkinPart) { return c < 8; }},
        // Hand-only looks, by bone: a glove leaves the wrist bare, a fingerless one the outer finger
        // segments, tips paint only the last segments, knuckles only the first.
        {"glove", [](int c, int, SkinPart) { return c >= 1; }},
        {"fingerless", [](int c, int, SkinPart) { return c <= 1 || FingerSegment(c) == 0; }},
        {"tips", [](int c, int, SkinPart) { return FingerSegment(c) == 2; }},
        {"knuckles", [](int c, int, SkinPart) { return FingerSegment(c) == 0; }},
    };
    for (auto& p : kPainters)
        if (name == p.first) return &p;
    return nullptr;
}

// These read the column as a bone, which has no meaning on a sleeve, so IsKnownSkinPattern refuses
// them there.
bool HandOnly(const std::string& name) { return name == "glove" || name == "fingerless" || name == "tips" || name == "knuckles"; }

// Adding 0.5 rounds to nearest instead of cutting down: 0.5 becomes 128.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

bool IsKnownSkinPattern(const std::string& pattern, SkinPart part)
{
    if (pattern.empty()) return true;
    if (!FindPainter(pattern)) return false;
    return part == SkinPart::Hand || !HandOnly(pattern);
}

std::shared_ptr<const Image> PaintSkinPattern(const std::string& pattern, SkinPart part, const Color& base, const Color& paint)
{
    // The check has to come before the lookup below, which reads through FindPainter's result
    // without testing it for null.
    if (pattern.empty() || !IsKnownSkinPattern(pattern, part)) return nullptr;
    const Painter& painter = FindPainter(pattern)->second;
    auto img = std::make_shared<Image>();
    img->width = part == SkinPart::Hand ? kHandBones : 16;
    img->height = kRows;
    img->channels = 4;
    img->pixels.resize(size_t(img->width * img->height * 4));
    for (int r = 0; r < img->height; ++r)
        for (int c = 0; c < img->width; ++c) {
            const Color& col = painter(c, r, part) ? paint : base;
            uint8_t* px = &img->pixels[size_t((r * img->width + c) * 4)];
            px[0] = Byte(col.r);
            px[1] = Byte(col.g);
            px[2] = Byte(col.b);
            px[3] = 255;
        }
    return img;
}

void PrepareSkinArt(HandSkin& skin)
{
    auto prepare = [&](Material* m, const std::string& pattern, const Color& paint, SkinPart part, const char* which) {
        // An existing texture ends it here. Without that a second call would take the white set
        // below as the base colour. It also means that when both parts share one material, the
        // hand's pattern is the one it gets.
        if (!m || pattern.empty() || m->texture) return;
        auto img = PaintSkinPattern(pattern, part, m->color, paint);
        if (!img) {
            Log::Error("skin \"" + skin.id + "\": " + which + " pattern \"" + pattern + "\" is not one the game paints; the plain colour is kept");
            return;
        }
        m->texture = img;
        m->color = Color(1.0f);
    };
    prepare(skin.handMaterial.get(), skin.handPattern, skin.handPatternColor, SkinPart::Hand, "hand");
    prepare(skin.sleeveMaterial.get(), skin.sleevePattern, skin.sleevePatternColor, SkinPart::Sleeve, "sleeve");
}

void MapHandUVs(Mesh& hand)
{
    if (!hand.uv.empty() || hand.vertices.empty()) return;
    float zMin = hand.vertices[0].z, zMax = zMin;
    for (const Vector3& v : hand.vertices) {
        zMin = std::min(zMin, v.z);
        zMax = std::max(zMax, v.z);
    }
    // The floor keeps the division below from being by zero when the mesh is flat along Z.
    float span = std::max(zMax - zMin, 1e-4f);
    hand.uv.resize(hand.vertices.size());
    for (size_t i = 0; i < hand.vertices.size(); ++i) {
        int bone = i < hand.boneIndices.size() ? hand.boneIndices[i] : 0;
        // Aims at the middle of the bone's column, so filtering does not pull in the neighbour's
        // colour: bone 5 gives 5.5 / 17, about 0.32. Vertices without a bone index use the wrist
        // column.
        float u = (float(std::min(bone, kHandBones - 1)) + 0.5f) / float(kHandBones);
        float v = std::clamp((hand.vertices[i].z - zMin) / span, 0.02f, 0.98f);
        hand.uv[i] = Vector2(u, v);
    }
    hand.MarkChanged();
}

void MapSleeveUVs(Mesh& sleeve)
{
    if (!sleeve.uv.empty() || sleeve.vertices.empty()) return;
    float zMin = sleeve.vertices[0].z, zMax = zMin;
    for (const Vector3& v : sleeve.vertices) {
        zMin = std::min(zMin, v.z);
        zMax = std::max(zMax, v.z);
    }
    float span = std::max(zMax - zMin, 1e-4f);
    sleeve.uv.resize(sleeve.vertices.size());
    for (size_t i = 0; i < sleeve.vertices.size(); ++i) {
        const Vector3& p = sleeve.vertices[i];
        // Up (+Y) maps to 0.5 and +X to 0.75, which puts the seam between 0 and 1 on the underside
        // of the arm.
        float u = std::atan2(p.x, p.y) / (2.0f * kPi) + 0.5f;
        float v = std::clamp((p.z - zMin) / span, 0.02f, 0.98f);
        sleeve.uv[i] = Vector2(std::clamp(u, 0.01f, 0.99f), v);
    }
    sleeve.MarkChanged();
}

void DressHand(HandSkin* skin, SkinnedMeshRenderer* hand, MeshRenderer* sleeve)
{
    if (!skin) return;
    // Comes before the materials are handed over, so they already carry their pattern textures.
    PrepareSkinArt(*skin);
    if (hand) {
        // The coordinates go into the shared mesh, so other renderers using that mesh get them
        // too; the mapping leaves them alone on later calls.
        if (hand->sharedMesh) MapHandUVs(*hand->sharedMesh);
        if (skin->handMaterial) hand->SetMaterial(skin->handMaterial.get());
        hand->color = Color(1.0f);
    }
    if (sleeve) {
        if (auto* filter = sleeve->gameObject().GetComponent<MeshFilter>(); filter && filter->mesh) MapSleeveUVs(*filter->mesh);
        if (skin->sleeveMaterial) sleeve->SetMaterial(skin->sleeveMaterial.get());
        sleeve->color = Color(1.0f);
    }
}

} // namespace gh::game
