#pragma once

#include <functional>
#include <optional>

#include "core/Vector.h"
#include "jumper/ILandingCamera.h"

namespace sds {

// Puts the camera where a "Camera" element says at touch-down: "Pos" and
// "LookAt" are set before and again after the switch to the mode named by
// "Type", so that they hold in the new mode; without "Type" the mode stays.
// Without a "Pos" the camera first comes to the jumper along the wind, at the
// distance it had: the canopy falls downwind, and the landing view, which
// takes its side from where the camera was (its right), then frames him
// across the wind, beside the canopy instead of behind it. Of the two ends it
// takes the one whose side is behind him, away from where the canopy falls.
// Does nothing while there is no camera.
class CLandingCamera : public ILandingCamera
{
public:
    struct CJumperInWind
    {
        CVector Pos;
        CVector Wind;     // m/s
        CVector Velocity; // the jumper's as he touches down, m/s
    };
    // The landed jumper and the wind where he is; nothing without a jumper.
    typedef std::function<std::optional<CJumperInWind>()> CJumperInWindFunc;

    explicit CLandingCamera(CJumperInWindFunc jumperInWind = CJumperInWindFunc());

    void SetLandingCamera(const xml::CNodePtr& camera) override;

private:
    CJumperInWindFunc m_JumperInWind;
};

} // namespace sds
