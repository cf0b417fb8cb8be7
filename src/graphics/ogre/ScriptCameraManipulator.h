#pragma once

#include <optional>

#include "graphics/ICameraMotionController.h"
#include "graphics/IGfxObj.h"
#include "graphics/ogre/FreeCameraManipulator.h"

namespace wrappers {

// camera_script1 to camera_script4: a motion controller moves the camera
// through its operations, starting from the origin with no turn.
class CScriptCameraManipulator : public CFreeCameraManipulator
{
public:
    CScriptCameraManipulator(COgreCamera& camera, sds::ICameraMotionController* controller,
                             const sds::CGfxObjPtr& target);

    void Update(const sds::CTiming& timing) override;
    void LookAt(const sds::CVector& point) override;
    // Looks again at the point the script last looked at.
    void Raise(float height) override;
    void Release() override;

private:
    sds::ICameraMotionController* m_pController;
    sds::CGfxObjPtr m_Target;
    std::optional<sds::CVector> m_LookedAt;
};

} // namespace wrappers
