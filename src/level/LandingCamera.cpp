#include "level/LandingCamera.h"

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

} // namespace

void CLandingCamera::SetLandingCamera(const xml::CNodePtr& element)
{
    ICamera* camera = IGfxMgr::GetSingleton()->GetCamera();
    if (!camera || !element)
        return;
    PlaceCamera(*camera, *element);
    // A force-field scene's camera gives only where it stands: the mode stays.
    if (!element->HasAttribute("Type"))
        return;
    camera->SetMode(GetEventCode(element->GetAttribute("Type")->GetValue()));
    PlaceCamera(*camera, *element);
}

} // namespace sds
