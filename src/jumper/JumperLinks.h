#pragma once

#include <string>

#include "core/Node.h"
#include "graphics/IGfxObj.h"
#include "jumper/ICollisionJudge.h"

namespace sds {

class CJumper;
class IInputModes;
class IJumpEndDisplay;
class ILandingCamera;

// What a jumper reaches outside its own layer; each may be absent. Without an
// aircraft the jumper stands at the door under the scene's root; without a
// judge factory, or for an edition the factory has no judge for, it gets a
// judge that never judges. The level names the trajectory after its drop zone
// and gives the height its altimeters read as zero.
struct CJumperLinks
{
    std::string TrajectoryName = "Unknown";
    float AltimeterReference = 0.0f;
    CGfxObjPtr Aircraft;
    IInputModes* InputModes = nullptr;
    IJumpEndDisplay* JumpEnd = nullptr;
    ILandingCamera* LandingCamera = nullptr;
    CCollisionJudgeFactory JudgeFactory;
};

} // namespace sds
