/*
 * Builds camera settings from the configuration's "Manipulation" node and two user preferences;
 * every field not set here keeps its CCameraSettings default.
 */
#include "graphics/CameraSettings.h"

namespace sds {

CCameraSettings ReadCameraSettings(const xml::CNodePtr& cameraConfig, bool invertY, float lookSensitivity)
{
    CCameraSettings settings;
    settings.m_InvertFreeY = invertY;
    const xml::CNodePtr manipulation = cameraConfig->GetChild("Manipulation");
    settings.m_MoveScale = manipulation->GetAttribute("MoveScale")->GetValue<float>();
    // For example, a multiplier of 0.5 and a look sensitivity of 2 give a mouse scale of 1.
    settings.m_MouseScale =
        manipulation->GetAttribute("MouseSensitivityMultiplier")->GetValue<float>() * lookSensitivity;
    settings.m_AccelerationIncrement = manipulation->GetAttribute("AccelerationIncrement")->GetValue<float>();
    return settings;
}

} // namespace sds
