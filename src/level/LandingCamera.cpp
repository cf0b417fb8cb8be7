#include "level/LandingCamera.h"

#include <algorithm>
#include <utility>

#include "app/EventNames.h"
#include "core/ScenePosition.h"
#include "graphics/ICamera.h"
#include "graphics/IGfxMgr.h"

namespace sds {

namespace {

void PlaceCamera(ICamera& camera, const xml::CNode& element)
{
    if (element.HasAttribute("Pos"))
        camera.SetPos(ReadScenePosition(element, "Pos", CVector::ZERO));
    if (element.HasAttribute("LookAt"))
        camera.LookAt(ReadScenePosition(element, "LookAt", CVector::ZERO));
}

// Below this the wind hardly carries the canopy anywhere, m/s.
constexpr float kLeastWind = 0.5f;
// The least level distance from the jumper the camera comes from, m: right
// over him it would come from no side.
constexpr float kLeastDistance = 5.0f;

} // namespace

CLandingCamera::CLandingCamera(CJumperInWindFunc jumperInWind) : m_JumperInWind(std::move(jumperInWind)) {}

void CLandingCamera::SetLandingCamera(const xml::CNodePtr& element)
{
    ICamera* camera = IGfxMgr::GetSingleton()->GetCamera();
    if (!camera || !element)
        return;
    PlaceCamera(*camera, *element);
    if (element->HasAttribute("Type") && !element->HasAttribute("Pos") && m_JumperInWind) {
        if (const std::optional<CJumperInWind> jumper = m_JumperInWind()) {
            CVector along(jumper->Wind.x, 0.0f, jumper->Wind.z);
            if (along.IsFinite() && along.Length() > kLeastWind) {
                along.Normalize();
                // The landing view frames him from the right of the way the
                // camera came to him. The canopy flies on over him the way he
                // flew and falls ahead of him, across the wind after a
                // crosswind landing: the camera comes along the wind from the
                // end that puts that side behind him.
                const CVector right(-along.z, 0.0f, along.x);
                if (right.Dot(jumper->Velocity) > 0.0f)
                    along = -along;
                const CVector from = camera->GetPos();
                const float distance =
                    std::max(kLeastDistance, CVector(from.x - jumper->Pos.x, 0.0f, from.z - jumper->Pos.z).Length());
                camera->SetPos(CVector(jumper->Pos.x, from.y, jumper->Pos.z) - along * distance);
            }
        }
    }
    // A force-field scene's camera gives only where it stands: the mode stays.
    if (!element->HasAttribute("Type"))
        return;
    camera->SetMode(GetEventCode(element->GetAttribute("Type")->GetValue()));
    PlaceCamera(*camera, *element);
}

} // namespace sds
