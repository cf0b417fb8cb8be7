#include "gui/menus/JumpStart.h"

#include <cmath>

namespace sds {
namespace GuiStates {

CJumpStart StartOnFinal(const CVector& target, float distance, float altitude, const CVector& wind)
{
    CVector downwind(wind.x, 0.0f, wind.z);
    if (!downwind.IsFinite() || downwind.Length() < 1e-6f)
        downwind = CVector(-1.0f, 0.0f, 0.0f);
    downwind.Normalize();

    CJumpStart start;
    start.Position = CVector(target.x + downwind.x * distance, altitude, target.z + downwind.z * distance);
    // The body faces +x unturned; a turn by `yaw` about +y faces (cos, 0, -sin).
    const float yaw = std::atan2(downwind.z, -downwind.x);
    start.Orientation.FromAngleAxis(yaw, CVector(0.0f, 1.0f, 0.0f));
    return start;
}

} // namespace GuiStates
} // namespace sds
