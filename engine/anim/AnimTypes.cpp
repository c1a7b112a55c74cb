// The reflected types of engine/anim/, added to the type registry at start-up. A type left out
// here is unknown to content; the registration test names it.
#include "engine/reflect/TypeRegistry.h"

namespace gh {

GH_DECLARE_TYPE(Animation)
GH_DECLARE_TYPE(AnimationClipDef)
GH_DECLARE_TYPE(AnimationCurveDef)
GH_DECLARE_TYPE(AnimationEventDef)
GH_DECLARE_TYPE(AnimationKey)
GH_DECLARE_TYPE(Animator)
GH_DECLARE_TYPE(AnimatorCondition)
GH_DECLARE_TYPE(AnimatorController)
GH_DECLARE_TYPE(AnimatorParameterDef)
GH_DECLARE_TYPE(AnimatorStateDef)
GH_DECLARE_TYPE(AnimatorTransitionDef)
GH_DECLARE_TYPE(BlendChild)
GH_DECLARE_TYPE(FeedbackPlayer)
GH_DECLARE_TYPE(FeedbackStep)
GH_DECLARE_TYPE(TweenAnimation)
GH_DECLARE_TYPE(TweenPath)

void RegisterAnimTypes()
{
    RegisterAnimationType();
    RegisterAnimationClipDefType();
    RegisterAnimationCurveDefType();
    RegisterAnimationEventDefType();
    RegisterAnimationKeyType();
    RegisterAnimatorType();
    RegisterAnimatorConditionType();
    RegisterAnimatorControllerType();
    RegisterAnimatorParameterDefType();
    RegisterAnimatorStateDefType();
    RegisterAnimatorTransitionDefType();
    RegisterBlendChildType();
    RegisterFeedbackPlayerType();
    RegisterFeedbackStepType();
    RegisterTweenAnimationType();
    RegisterTweenPathType();
}

} // namespace gh
