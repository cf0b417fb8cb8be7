#include "jumper/Airplane.h"

#include "core/Helpers.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "jumper/GfxObjectConfig.h"
#include "sound/ISoundTemplate.h"
#include "sound/LoadSoundTemplate.h"

namespace sds {

namespace {

// Far beyond any aircraft's: a course of 1e30 m/s took the aircraft, and the
// jumper in its door, beyond any place of a scene within a frame.
const float kFastestAircraft = 1000.0f; // m/s

// A required place or direction: three finite numbers a scene can hold.
CVector Required(const xml::CNode& element, const char* name)
{
    element.GetAttribute(name);
    return ReadScenePosition(element, name, CVector::ZERO);
}

} // namespace

CAirplane::CAirplane(const xml::CNodePtr& config)
    : CVisObj(CreateGfxObject(config->GetChild("Mesh"), CGfxObjPtr())),
      m_Speed(ReadNumberInRange(*config->GetChild("Movement"), "Speed", 0.0f, kFastestAircraft)),
      m_Direction(Required(*config->GetChild("Movement"), "Direction"))
{
    // The speed is along the direction as given, whose length counts too.
    if (m_Direction.Length() * m_Speed > kFastestAircraft)
        throw xml::CBadValueException(PathInFile(*config->GetChild("Movement")) + " flies at " +
                                      ToString(m_Direction.Length() * m_Speed) + " m/s (\"Speed\" times the length " +
                                      "of \"Direction\"); an aircraft flies at most " + ToString(kFastestAircraft) +
                                      " m/s");
    m_GfxObj->SetPos(Required(*config, "Altitude"));
    m_EngineSound = LoadSoundTemplate(config->GetChild("SndEngine"))->CreateSound(CVector::ZERO, CVector::ZERO);
}

CAirplane::~CAirplane()
{
    // A looping engine would go on sounding from a source nobody holds.
    if (m_EngineSound)
        m_EngineSound->Stop();
    m_EngineSound.reset();
    m_GfxObj.reset();
}

void CAirplane::Update(const CTiming& timing)
{
    m_GfxObj->SetPos(m_GfxObj->GetPos() + m_Direction * (m_Speed * timing.m_Elapsed));
    m_GfxObj->UpdateTransform();
    if (m_EngineSound)
        m_EngineSound->SetPosition(m_GfxObj->GetPos());
}

} // namespace sds
