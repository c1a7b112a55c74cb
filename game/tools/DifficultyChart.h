// The difficulty report's chart: for each level list, the handicapped bot's win rate and median time per
// level, drawn in memory with our own shapes and text (the text laid out and rasterised as the
// renderer does it), with labelled axes, so a headless run can write it.
#pragma once
#include "engine/core/Image.h"
#include "game/tools/DifficultyReport.h"
#include <vector>

namespace gh::game {

// One picture of both lists, one above the other; boss levels are marked.
Image DrawDifficultyChart(const std::vector<DifficultyReport::Row>& rows);

} // namespace gh::game
