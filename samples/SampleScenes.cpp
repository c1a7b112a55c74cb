/*
 * Adds the pose, showcase and physics demo scenes to the start-up scene table.
 */
#include "samples/SampleScenes.h"

namespace gh {

void RegisterPoseDemoScene();
void RegisterShowcaseScenes();
void RegisterPhysicsScenes();

void RegisterSampleScenes()
{
    RegisterPoseDemoScene();
    RegisterShowcaseScenes();
    RegisterPhysicsScenes();
}

} // namespace gh
