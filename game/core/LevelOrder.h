// Which position of a level order a level index plays. Past the end, play loops over the levels from
// the fourth on, so the first three are never replayed once passed.
#pragma once
#include <cstdint>

namespace gh::game {

// Orders shorter than this cannot loop as intended (and the background rule divides by count - 4).
inline constexpr int32_t kMinLevelsInGroup = 5;

// Position in an order of `count` levels for `levelIndex`, or -1 when the order is empty. An order of
// three levels or fewer has no loop part; it then loops over all of them rather than divide by zero.
inline int32_t LevelPositionForIndex(int32_t levelIndex, int32_t count)
{
    if (count <= 0) return -1;
    if (levelIndex < 0) levelIndex = 0;
    if (levelIndex < count) return levelIndex;
    if (count <= 3) return levelIndex % count;
    return levelIndex % (count - 3) + 3;
}

// Whether the level scene shows its theme's alternative background: on every other pass through the
// loop, counted in blocks of count - 4 levels. An order of four levels or fewer has no such blocks and
// always shows the normal colours.
inline bool UsesAlternativeBackground(int32_t levelIndex, int32_t count)
{
    if (count <= 4 || levelIndex < count) return false;
    return (levelIndex / (count - 4)) % 2 == 1;
}

} // namespace gh::game
