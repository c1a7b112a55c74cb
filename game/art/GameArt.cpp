/*
 * Puts the game's props into the engine's shape library under fixed names, each with a small
 * function that turns the library's size vector and count into the arguments of an ArtKit builder.
 * RegisterGameArt runs the shapes first and then the sounds.
 */
#include "game/art/GameArt.h"
#include "engine/render/ShapeLibrary.h"
#include "game/art/ArtKit.h"

namespace gh {
namespace {
// A size component of zero or less means "not given" and takes the default, so a caller can set
// the width alone and keep the usual height.
float Or(float v, float d) { return v > 0 ? v : d; }
int OrI(int v, int d) { return v > 0 ? v : d; }
} // namespace

void RegisterGameShapes()
{
    ShapeLibrary::Register("crate", [](const Vector3& s, int) { return ArtKit::Crate(Or(s.x, 1)); });
    // The x size is a diameter while Barrel takes a radius: the default 0.8 gives 0.4.
    ShapeLibrary::Register("barrel", [](const Vector3& s, int) { return ArtKit::Barrel(Or(s.x, 0.8f) * 0.5f, Or(s.y, 1.1f)); });
    ShapeLibrary::Register("plank", [](const Vector3& s, int) { return ArtKit::Plank(Vector3(Or(s.x, 2), Or(s.y, 0.1f), Or(s.z, 0.3f))); });
    ShapeLibrary::Register("wall", [](const Vector3& s, int) { return ArtKit::Wall(Vector3(Or(s.x, 4), Or(s.y, 2.5f), Or(s.z, 0.3f))); });
    ShapeLibrary::Register("ground_tile", [](const Vector3& s, int) { return ArtKit::GroundTile(Vector2(Or(s.x, 4), Or(s.z, 4))); });
    ShapeLibrary::Register("railing", [](const Vector3& s, int) { return ArtKit::Railing(Or(s.x, 3), Or(s.y, 1)); });
    ShapeLibrary::Register("stairs", [](const Vector3& s, int n) {
        return ArtKit::Stairs(OrI(n, 5), Vector3(Or(s.x, 2), Or(s.y, 1.5f), Or(s.z, 2.5f)));
    });
    ShapeLibrary::Register("building", [](const Vector3& s, int n) {
        // The count goes through as the seed without OrI, since 0 is a valid seed.
        return ArtKit::Building(Vector3(Or(s.x, 4), Or(s.y, 5), Or(s.z, 4)), Palette::wall, n);
    });
    ShapeLibrary::Register("shield", [](const Vector3& s, int) {
        return ArtKit::Shield(Vector3(Or(s.x, 0.7f), Or(s.y, 0.95f), Or(s.z, 0.06f)));
    });
    ShapeLibrary::Register("hoop", [](const Vector3& s, int) { return ArtKit::Hoop(Or(s.x, 1) * 0.5f); });
}

void RegisterGameArt()
{
    RegisterGameShapes();
    RegisterGameSounds();
}

} // namespace gh
