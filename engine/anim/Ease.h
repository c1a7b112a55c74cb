// Easing curves: map the elapsed fraction of an animation (0..1) to the travelled fraction.
#pragma once
#include "engine/reflect/Codecs.h"

namespace gh {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// `overshoot` is the back curves' overshoot (1.70158 gives about 10 %); for the elastic curves it is the
// amplitude (at least 1) and `period` the oscillation period as a fraction of the duration.
float EaseValue(Ease ease, float t, float overshoot = 1.70158f, float period = 0.3f);

} // namespace gh

GH_ENUM_NAMES(gh::Ease, {{gh::Ease::Linear, "Linear"},
                         {gh::Ease::InSine, "InSine"}, {gh::Ease::OutSine, "OutSine"}, {gh::Ease::InOutSine, "InOutSine"},
                         {gh::Ease::InQuad, "InQuad"}, {gh::Ease::OutQuad, "OutQuad"}, {gh::Ease::InOutQuad, "InOutQuad"},
                         {gh::Ease::InCubic, "InCubic"}, {gh::Ease::OutCubic, "OutCubic"}, {gh::Ease::InOutCubic, "InOutCubic"},
                         {gh::Ease::InQuart, "InQuart"}, {gh::Ease::OutQuart, "OutQuart"}, {gh::Ease::InOutQuart, "InOutQuart"},
                         {gh::Ease::InQuint, "InQuint"}, {gh::Ease::OutQuint, "OutQuint"}, {gh::Ease::InOutQuint, "InOutQuint"},
                         {gh::Ease::InExpo, "InExpo"}, {gh::Ease::OutExpo, "OutExpo"}, {gh::Ease::InOutExpo, "InOutExpo"},
                         {gh::Ease::InCirc, "InCirc"}, {gh::Ease::OutCirc, "OutCirc"}, {gh::Ease::InOutCirc, "InOutCirc"},
                         {gh::Ease::InElastic, "InElastic"}, {gh::Ease::OutElastic, "OutElastic"}, {gh::Ease::InOutElastic, "InOutElastic"},
                         {gh::Ease::InBack, "InBack"}, {gh::Ease::OutBack, "OutBack"}, {gh::Ease::InOutBack, "InOutBack"},
                         {gh::Ease::InBounce, "InBounce"}, {gh::Ease::OutBounce, "OutBounce"}, {gh::Ease::InOutBounce, "InOutBounce"}});
