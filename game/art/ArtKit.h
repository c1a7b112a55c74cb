// The game's procedural art: flat-shaded props in bright colours (meshes with their colours baked
// into the vertices, so a plain white material shows them), a low-poly hand with a sleeve and finger
// bones, and a mannequin enemy whose limbs are separate objects (the ragdoll's bones).
#pragma once
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include <string>
#include <utility>
#include <vector>

namespace gh {

class World;
class GameObject;
class Transform;

namespace Palette {
inline const Color wood = Rgb(226, 164, 92);
inline const Color woodDark = Rgb(168, 106, 56);
inline const Color barrelRed = Rgb(222, 72, 58);
inline const Color metal = Rgb(78, 80, 94);
inline const Color grass = Rgb(126, 206, 112);
inline const Color grassDark = Rgb(96, 172, 90);
inline const Color stone = Rgb(206, 198, 188);
inline const Color wall = Rgb(244, 230, 206);
inline const Color roof = Rgb(236, 102, 74);
inline const Color window = Rgb(90, 140, 200);
inline const Color rail = Rgb(250, 200, 64);
inline const Color skin = Rgb(255, 204, 170);
inline const Color sleeve = Rgb(66, 120, 230);
inline const Color mannequin = Rgb(236, 236, 240);
inline const Color enemy = Rgb(236, 84, 84);
inline const Color hoop = Rgb(255, 122, 30);
inline const Color shieldFace = Rgb(56, 104, 196);
inline const Color steel = Rgb(196, 202, 214);
inline const Color leather = Rgb(120, 74, 42);
} // namespace Palette

namespace ArtKit {

// Props. Sizes in world units; each is centred on X and Z and stands on y = 0 unless said otherwise.
MeshPtr Crate(float size = 1.0f);
MeshPtr Barrel(float radius = 0.4f, float height = 1.1f, const Color& body = Palette::barrelRed);
MeshPtr Plank(const Vector3& size = {2.0f, 0.1f, 0.3f});
MeshPtr Wall(const Vector3& size = {4.0f, 2.5f, 0.3f});
MeshPtr GroundTile(const Vector2& size = {4.0f, 4.0f}, const Color& top = Palette::grass);
MeshPtr Railing(float length = 3.0f, float height = 1.0f);
MeshPtr Stairs(int steps = 5, const Vector3& size = {2.0f, 1.5f, 2.5f});
MeshPtr Building(const Vector3& size = {4.0f, 5.0f, 4.0f}, const Color& body = Palette::wall, int seed = 0);
// A carried shield of `size` (width, height, thickness) centred on the origin, its face towards +Z (away
// from the enemy carrying it): a painted face with a chevron and a boss, a steel rim proud of both
// faces, and a wooden back with straps and a grip, so it reads as a shield from any side in flight.
MeshPtr Shield(const Vector3& size = {0.7f, 0.95f, 0.06f});
// The basket: an orange ring lying flat (centred on the origin) with its net posts hanging below.
MeshPtr Hoop(float radius = 0.5f);

// The hand. The rig's root faces +Z (the fingers point forward), the back of the hand is up, and the
// forearm with its sleeve reaches back along -Z. Bones, children of "Wrist": "Palm", and for each
// finger F in Thumb, Index, Middle, Ring, Pinky: F1 -> F2 -> F3. The hand casts no shadow.
// As the player's hand it reads best as a child of the camera at about (0.3, -0.62, 1.55), turned
// (-30, -25, -60): the index points up into the level, the thumb up, the palm inwards.
struct HandRig {
    GameObject* root = nullptr;
    GameObject* wrist = nullptr;
    GameObject* handMesh = nullptr;   // has the SkinnedMeshRenderer (the skin material goes here)
    GameObject* sleeveMesh = nullptr; // has the MeshRenderer of the sleeve
};
HandRig BuildHand(World& world, Transform* parent = nullptr, const Color& skin = Palette::skin, const Color& sleeve = Palette::sleeve);
// Finger bone rotations (local Euler degrees) of a named pose: "Idle", "Point", "ThumbUp", "OK".
// Empty for an unknown name.
std::vector<std::pair<std::string, Vector3>> HandPose(const std::string& pose);
// Sets the rig's bones to a pose at once; false for an unknown pose name.
bool ApplyHandPose(GameObject& handRoot, const std::string& pose);
// Bone names of the hand rig, in bind-pose order.
const std::vector<std::string>& HandBoneNames();

// The mannequin: the root sits at the feet. Part objects (each with its own MeshRenderer and a
// pivot at its joint): "Pelvis" -> "Torso" -> "Head"; "Torso" -> "UpperArmL" -> "LowerArmL" and
// the same for R; "Pelvis" -> "UpperLegL" -> "LowerLegL" and the same for R.
struct MannequinPart {
    std::string name;
    GameObject* object = nullptr;
    float radius = 0.1f;  // capsule that fits the part, along its local -Y from the pivot
    float length = 0.3f;
};
struct MannequinRig {
    GameObject* root = nullptr;
    std::vector<MannequinPart> parts;
    GameObject* Part(const std::string& name) const;
};
MannequinRig BuildMannequin(World& world, Transform* parent = nullptr, const Color& body = Palette::mannequin,
                            const Color& accent = Palette::enemy);

using gh::SpawnMesh;

} // namespace ArtKit
} // namespace gh
