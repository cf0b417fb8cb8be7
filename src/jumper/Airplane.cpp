#include "jumper/Airplane.h"

#include <algorithm>
#include <cmath>

#include "core/Helpers.h"
#include "core/Quaternion.h"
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
// A trainee may wait in the door as long as he likes. Flown straight on, the
// aircraft took him out of every scene: after hours the jump's path and its
// record held places no scene holds, which the jump player and the profile
// refuse. Past this, across from where it started and flying away, the
// aircraft turns back over the zone: the shipped one turns 650 m past the
// target, on a circle of 480 m, and stays within the camera's limits.
const float kCourseReach = 1500.0f; // m
const float kTurnDegreesPerSecond = 6.0f;
const float kDegreesToTurnBack = 180.0f;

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
    m_Start = Required(*config, "Altitude");
    m_GfxObj->SetPos(m_Start);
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
    const CVector pos = m_GfxObj->GetPos();
    const CVector away(pos.x - m_Start.x, 0.0f, pos.z - m_Start.z);
    if (m_DegreesToTurn <= 0.0f && away.Length() > kCourseReach &&
        away.Dot(CVector(m_Direction.x, 0.0f, m_Direction.z)) > 0.0f)
        m_DegreesToTurn = kDegreesToTurnBack;
    if (m_DegreesToTurn > 0.0f && timing.m_Elapsed > 0.0f) {
        const float degrees = std::min(m_DegreesToTurn, kTurnDegreesPerSecond * timing.m_Elapsed);
        m_DegreesToTurn -= degrees;
        CQuaternion turn;
        turn.FromAngleAxis(degrees * static_cast<float>(M_PI) / 180.0f, CVector::UNIT_Y);
        m_Direction = turn * m_Direction;
        // The jumper in the door turns with it.
        m_GfxObj->Yaw(degrees);
    }
    m_GfxObj->SetPos(pos + m_Direction * (m_Speed * timing.m_Elapsed));
    m_GfxObj->UpdateTransform();
    if (m_EngineSound)
        m_EngineSound->SetPosition(m_GfxObj->GetPos());
}

} // namespace sds
