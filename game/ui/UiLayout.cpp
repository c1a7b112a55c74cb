/*
 * Turns screen sizes, anchor offsets and a settings text into layout numbers, without touching any
 * world or component, so each result depends on the arguments alone.
 */
#include "game/ui/UiLayout.h"
#include <cstdio>
#include <cstring>

namespace gh::game {

Vector3 AnchoredPosition(const Vector3& current, const Vector3& topRight, const Vector3& bottomLeft, const AnchorOffsets& a)
{
    Vector3 p = current;
    // Comes first so that a top or bottom offset can overwrite it.
    if (a.verticalCenter != -1) p.y = topRight.y * 0.5f - a.verticalCenter;
    if (a.top != -1) p.y = topRight.y - a.top;
    else if (a.bottom != -1) p.y = bottomLeft.y + a.bottom;
    if (a.left != -1) p.x = bottomLeft.x + a.left;
    else if (a.right != -1) p.x = topRight.x - a.right;
    return p;
}

ViewRect ForceAspectRect(float screenWidth, float screenHeight)
{
    // Single precision throughout, as the cameras compute it.
    float target = 16.0f / 9.0f;
    // For 720×1280 this is 0.5625 / 1.7778 = 0.316: the view takes that share of the height and
    // starts at y = 0.342.
    float a = (screenWidth / screenHeight) / target;
    ViewRect r;
    if (a < 1.0f) {
        r.x = 0;
        r.y = (1.0f - a) * 0.5f;
        r.width = 1;
        r.height = a;
    } else {
        float w = 1.0f / a;
        r.x = (1.0f - w) * 0.5f;
        r.y = 0;
        r.width = w;
        r.height = 1;
    }
    return r;
}

float FitOrthographicSize(float screenWidth, float screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) return kReferenceOrthographicSize;
    float aspect = screenWidth / screenHeight;
    // A 1080×2400 screen has an aspect of 0.45 against 0.5625, so the size grows from 10 to 12.5.
    float referenceAspect = kReferenceWidth / kReferenceHeight;
    // Narrower than the reference: grow the height until the reference width fits.
    if (aspect < referenceAspect) return kReferenceOrthographicSize * referenceAspect / aspect;
    return kReferenceOrthographicSize;
}

bool ParseSafeInsets(const char* text, SafeInsets& out)
{
    if (!text || !*text) return false;
    float v[4] = {0, 0, 0, 0};
    int consumed = 0;
    int n = std::sscanf(text, "%f,%f%n", &v[0], &v[1], &consumed);
    if (n != 2) return false;
    const char* rest = text + consumed;
    if (*rest) {
        int more = 0;
        // The end position is set only when both numbers were read, so the count has to be tested
        // before it is used as an index.
        if (std::sscanf(rest, ",%f,%f%n", &v[2], &v[3], &more) != 2 || rest[more] != '\0') return false;
    }
    for (float f : v)
        if (!(f >= 0 && f < 100000)) return false;
    out = SafeInsets{v[0], v[1], v[2], v[3]};
    return true;
}

} // namespace gh::game
