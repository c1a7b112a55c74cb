/*
 * Turns pointer pixels into aim points, with the same drag terms behind both the beam's cast point
 * and the hand's follow point.
 */
#include "game/play/GunMath.h"

namespace gh::game::GunAim {

Drag DragTerms(Vector2 p, Vector2 s, float width, float height)
{
    Drag d;
    // With width 1000, a press at x = 400 dragged to 500 gives dx = -50, so CastPoint returns 550:
    // the start plus 1.5 times the drag.
    d.dx = 1.5f * (s.x - p.x) - (s.x - 0.5f * width);
    d.dy = 2.5f * (s.y - p.y) - 0.5f * (s.y - 0.5f * height);
    return d;
}

Vector2 CastPoint(Vector2 p, Vector2 s, float width, float height, bool pressStep)
{
    if (pressStep) return p;
    Drag d = DragTerms(p, s, width, height);
    return {0.5f * width - d.dx, 0.55f * height - d.dy};
}

Vector2 FollowPoint(const Drag& d, Vector2 offset, float width, float height)
{
    return {0.5f * width + offset.x - d.dx, 0.55f * height + offset.y - d.dy};
}

Vector3 ClampAimPoint(Vector3 p)
{
    p.y = std::clamp(p.y, 0.25f, 5.5f);
    p.x = std::clamp(p.x, -1.6f, 1.6f);
    return p;
}

Vector2 GrabDirectOffset(Vector2 p, int width, int height)
{
    return {(p.x - float(width / 2)) * 0.5f, (p.y - float(height / 2)) * 0.5f};
}

} // namespace gh::game::GunAim
