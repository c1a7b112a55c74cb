// The generated side of hand skins: texture coordinates for the hand and sleeve meshes, the pattern
// textures a skin paints over its materials (stripes, dots, gloves ...), and dressing a hand model in a
// skin. Every look is made here from colours; no image files.
#pragma once
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include <memory>
#include <string>

namespace gh {
class Mesh;
class MeshRenderer;
class SkinnedMeshRenderer;
} // namespace gh

namespace gh::game {

class HandSkin;

enum class SkinPart { Hand, Sleeve };

// Whether `pattern` names a look this file paints ("" is the plain colour and counts as known).
bool IsKnownSkinPattern(const std::string& pattern, SkinPart part);

// The pattern painted in two colours: `base` where the pattern leaves the surface alone, `paint` where it
// covers it. Null for "" or an unknown name.
std::shared_ptr<const Image> PaintSkinPattern(const std::string& pattern, SkinPart part, const Color& base, const Color& paint);

// Gives the skin's materials their pattern textures, once: the material's own colour becomes the
// texture's base colour and the material turns white so the two are not multiplied twice.
void PrepareSkinArt(HandSkin& skin);

// Texture coordinates for a hand mesh (u picks the bone, v runs from wrist to fingertips) and a sleeve
// (u goes round the arm, v along it). Left alone when the mesh has them already.
void MapHandUVs(Mesh& hand);
void MapSleeveUVs(Mesh& sleeve);

// Puts a skin on a hand model: materials (patterns prepared), texture coordinates, and renderer tints
// back to white so the skin shows its own colours. Does nothing for a missing skin or renderer.
void DressHand(HandSkin* skin, SkinnedMeshRenderer* hand, MeshRenderer* sleeve);

} // namespace gh::game
