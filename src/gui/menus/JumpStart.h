#pragma once

#include "core/Quaternion.h"
#include "core/Vector.h"

namespace sds {
namespace GuiStates {

// Where and which way a jump set up on the drop-zone menu starts.
struct CJumpStart
{
    CVector Position;
    CQuaternion Orientation;
};

// On final: `distance` metres downwind of `target` at the absolute height
// `altitude`, heading into the wind that blows along `wind`, so toward the
// target. A canopy one key cannot turn then lands into the wind whichever way
// the preset's wind blows. A wind without a level part starts the jumper on
// the negative x side, heading +x.
CJumpStart StartOnFinal(const CVector& target, float distance, float altitude, const CVector& wind);

} // namespace GuiStates
} // namespace sds
