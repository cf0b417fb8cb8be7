/*
 * Holds a jumper's graphic deployment sub-states and starts them at the pilot chute. The
 * constructor builds each state that is handed another after that one: inflate before extract
 * canopy, extract canopy before extract D-bag, catch air before deploy pilot chute. Every state
 * shares this control and the jumper's container; two take the body animations passed in.
 */
#include "jumper/DeploymentControl.h"

#include "graphics/IGfxMgr.h"
#include "jumper/CatchAir.h"
#include "jumper/DeployPilotChute.h"
#include "jumper/ExtractCanopy.h"
#include "jumper/ExtractDBag.h"
#include "jumper/InflateCanopy.h"
#include "jumper/Jumper.h"
#include "jumper/SliderDown.h"
#include "physics/IDeploymentState.h"
#include "physics/IPhyJumper.h"

namespace sds::JumperStates {

CDeploymentControl::CDeploymentControl(CJumper* jumper, const CAnimationPtr& idleFreeFall,
                                       const CAnimationPtr& grabRisers)
    : m_Jumper(jumper), m_Container(jumper->GetContainer())
{
    // Nothing is read from it yet, but a jumper without it is misconfigured.
    jumper->GetConfig()->GetChild("JumperStates")->GetChild("Deployment");
    m_SliderDown = std::make_shared<CSliderDown>(this, m_Container, grabRisers);
    m_InflateCanopy = std::make_shared<CInflateCanopy>(this, m_Container);
    m_ExtractCanopy = std::make_shared<CExtractCanopy>(this, m_Container, m_InflateCanopy);
    m_ExtractDBag = std::make_shared<CExtractDBag>(this, m_Container, idleFreeFall, grabRisers, m_ExtractCanopy);
    m_CatchAir = std::make_shared<CCatchAir>(this, m_Container);
    m_DeployPilotChute = std::make_shared<CDeployPilotChute>(this, m_Container, m_CatchAir);
}

CDeploymentControl::~CDeploymentControl() = default;

void CDeploymentControl::OnStart()
{
    ChangeState(m_DeployPilotChute.get());
}

void CDeploymentControl::NextPhysicalStage()
{
    // Each call moves the physical deployment one stage on.
    m_Jumper->GetPhyJumper()->GetDeploymentState()->NextStage();
}

void CDeploymentControl::RefreshScene()
{
    // Refreshes transforms from the scene root down, so reparented objects take their new world
    // poses.
    IGfxMgr::GetSingleton()->GetRootObject()->UpdateTransform();
}

} // namespace sds::JumperStates
