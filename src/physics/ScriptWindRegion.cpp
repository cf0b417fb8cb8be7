/*
 * Runs a wind region's air velocity through a user script. The constructor and Load pass the
 * region's shape and radius points to the script as globals and run the "Function" text. Update
 * sets the time globals and calls the script's optional "Update". GetWind either returns the
 * cached constant wind or asks "CalculateForce" at the point. Every script call first goes through
 * the shared CWindScripts' BeginCall, which renews or refuses the frame's time budget. Any
 * exception goes to Fail, which reports once and may pass a spent-budget reason on to switch off
 * all the world's scripts. A non-finite answer gives no wind, and an oversized answer is cut to
 * the largest strength.
 */
#include "physics/ScriptWindRegion.h"

#include <algorithm>
#include <cmath>

#include "core/ILogMgr.h"
#include "core/services/IConsole.h"
#include "physics/PhyMgr.h"

namespace physics {

namespace {

// Searched for anywhere in the script text. If it is present after a clean run, m_Constant is set,
// and the wind is asked only at the box centre, once per Update, instead of at each queried point.
const char* const kConstantMarker = "-- CONSTANT_FUNCTION --";

// True only when no component is NaN or infinite; a single bad component makes the whole vector
// non-finite.
bool IsFinite(const sds::CVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An error goes to the physics world's log when there is one, otherwise to the global log. While
// quitting it is only logged as a plain message.
void LogError(const std::string& text)
{
    // Scripts stopped because the program is ending failed through no fault of theirs.
    if (sds::CScriptMgr::IsQuitting()) {
        if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
            log->LogMessage(text);
        return;
    }
    if (const CPhyMgr* world = CPhyMgr::GetSingleton())
        world->LogError(text);
    else if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogError(text);
}

// Names of the script functions that Update and CalculateForce look up and call.
const std::string kUpdate = "Update";
const std::string kCalculateForce = "CalculateForce";

// What a failure of the script says: why the script failed or was stopped.
std::string Reason(const std::exception& e)
{
    // A script exception carries its own reason, such as the spent budget's message that
    // SwitchOffWhenSpent compares word for word. Any other exception falls back to what().
    if (const auto* script = dynamic_cast<const sds::CScriptException*>(&e))
        return script->GetReason();
    return e.what();
}

} // namespace

// The region joins the shared list before its script first runs, and the destructor takes it out
// again, so SwitchOffWhenSpent only walks live regions. The base constructor has already read the
// box and placed the trigger.
CScriptWindRegion::CScriptWindRegion(const xml::CNodePtr& node, float maxWindStrength,
                                     std::shared_ptr<CWindScripts> scripts)
    : CWindRegion(node),
      m_Scripts(std::move(scripts)),
      m_Script("dofile", m_Scripts->GetMemory()),
      m_MaxWindStrength(maxWindStrength)
{
    m_Scripts->Add(this);
    // The state is given the one shared budget object, so time spent here counts against all of
    // the world's scripts in the frame.
    m_Script.SetBudget(m_Scripts->GetBudget());
    ReadScript(node);
}

CScriptWindRegion::~CScriptWindRegion()
{
    m_Scripts->Remove(this);
}

// The base region is re-read first, so m_Box is current before ReadScript may compute a constant
// wind at its centre.
void CScriptWindRegion::Load(const xml::CNodePtr& node)
{
    CWindRegion::Load(node);
    ReadScript(node);
}

void CScriptWindRegion::ReadScript(const xml::CNodePtr& node)
{
    // Each RadiusN global is the distance from the centre. For example, centre (0,0,0) and
    // Radius1Pos (3,4,0) give Radius1 = 5.
    const sds::CVector centre = node->GetChild("Shape")->GetAttribute("Position")->GetValue<sds::CVector>();
    sds::CVector positions[3];
    const char* const ids[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        const xml::CNodePtr radius = node->GetChildById("Radius", ids[i], "Name,Id");
        positions[i] = radius->GetAttribute("Position")->GetValue<sds::CVector>();
    }
    const std::string text = node->GetChild("Function")->GetValue();
    // A reload clears the region's own failure and report flags so the new text starts afresh. A
    // shared switch-off still holds through HasFailed.
    m_Failed = false;
    m_Constant = false;
    m_ReportedNonFinite = false;
    // Loading has a budget of its own.
    m_Scripts->GetBudget()->Start();
    try {
        m_Script.SetGlobals({{"FieldCenter", centre},
                             {"Radius1Pos", positions[0]},
                             {"Radius1", (positions[0] - centre).Length()},
                             {"Radius2Pos", positions[1]},
                             {"Radius2", (positions[1] - centre).Length()},
                             {"Radius3Pos", positions[2]},
                             {"Radius3", (positions[2] - centre).Length()}});
        m_Script.RunScript(text);
    } catch (const std::exception& e) {
        // A script too slow to load is its own fault, not the scene's.
        Fail(Reason(e), false);
        // Returning here skips the marker check, so a failed script never counts as constant.
        return;
    }
    // The marker is honoured only after the text ran without error. The first constant wind is
    // computed at once, so GetWind has a value before the first Update.
    m_Constant = text.find(kConstantMarker) != std::string::npos;
    if (m_Constant)
        ComputeConstantWind();
}

// Reports at most once per region. With sceneWide, a reason equal to the spent budget's message is
// handed to CWindScripts, which switches off or pauses all the scripts and reports for them, so
// this region is not marked failed by itself. Otherwise the region is marked failed and logged.
// Unless the program is quitting, it is also announced on the console, with the scene name when
// one is found.
void CScriptWindRegion::Fail(const std::string& text, bool sceneWide)
{
    if (m_Failed || (sceneWide && m_Scripts->SwitchOffWhenSpent(text)))
        return;
    m_Failed = true;
    LogError("Wind region " + Describe() + ": its script failed and it blows no wind from now on: " + text);
    if (sds::CScriptMgr::IsQuitting())
        return;
    if (sds::IConsole* console = sds::IConsole::GetSingleton()) {
        const std::string scene = SceneName();
        console->Print("The force field " + Describe() + (scene.empty() ? "" : " of the scene '" + scene + "'") +
                           " is switched off: " + text,
                       true);
    }
}

// Walks up through the XML parents to the nearest "scene" element that has a "FullName" attribute.
std::string CScriptWindRegion::SceneName() const
{
    for (const xml::CNode* node = GetNode().get(); node; node = node->GetParent())
        if (node->GetName() == "scene" && node->HasAttribute("FullName"))
            return node->GetAttribute("FullName")->GetValue();
    return std::string();
}

// A missing node counts as unnamed; the fallback position is the centre of m_Box.
std::string CScriptWindRegion::Describe() const
{
    const xml::CNodePtr node = GetNode();
    if (node && node->HasAttribute("Name"))
        return "'" + node->GetAttribute("Name")->GetValue() + "'";
    return "at " + sds::VectorToString(m_Box.GetCenter());
}

// Nothing runs once the region has failed, or while BeginCall refuses the rest of a spent frame.
// The time globals are set before the optional Update so that it can read them. A constant region
// then asks again at the centre, so its cached wind follows whatever Update changed.
void CScriptWindRegion::Update(const sds::CTiming& timing)
{
    if (HasFailed() || !m_Scripts->BeginCall())
        return;
    try {
        m_Script.SetGlobals({{"Time", timing.m_Global}, {"DeltaTime", timing.m_Elapsed}});
        // Wind scripts need not have an "Update" of their own.
        if (m_Script.HasFunction(kUpdate))
            m_Script.CallFunction(kUpdate);
    } catch (const std::exception& e) {
        // Uses the default sceneWide, so a spent budget met here can switch off every script in
        // the world.
        Fail(Reason(e));
        return;
    }
    if (m_Constant)
        ComputeConstantWind();
}

sds::CVector CScriptWindRegion::CalculateForce(const sds::CVector& position)
{
    // Gives zero, not the last answer, once the script is off or the frame's budget is spent.
    if (HasFailed() || !m_Scripts->BeginCall())
        return sds::CVector::ZERO;
    sds::CVector force;
    try {
        // Velocity and Acceleration are always passed as zero; only Pos varies between calls.
        force = m_Script.CallVectorFunction(kCalculateForce, {{"Pos", position},
                                                              {"Velocity", sds::CVector::ZERO},
                                                              {"Acceleration", sds::CVector::ZERO}});
    } catch (const std::exception& e) {
        // A result that is not a CVector, among others.
        Fail(Reason(e));
        return sds::CVector::ZERO;
    }
    if (!IsFinite(force)) {
        // Often one point where the formula divides by zero: no wind there.
        if (!m_ReportedNonFinite)
            LogError("Wind region script gave the wind " + sds::VectorToString(force) + " at " +
                     sds::VectorToString(position) + "; none is blown there");
        // Set after the first report, so a script that is non-finite at many points logs once
        // until the next ReadScript.
        m_ReportedNonFinite = true;
        return sds::CVector::ZERO;
    }
    // A force whose squares overflow has a length of infinity, and Normalize
    // would make it nothing: its direction is taken from it scaled down first.
    const bool beyondFloat = !std::isfinite(force.Length());
    if (beyondFloat)
        force = force / std::max({std::fabs(force.x), std::fabs(force.y), std::fabs(force.z)});
    if (beyondFloat || force.Length() > m_MaxWindStrength) {
        force.Normalize();
        force *= m_MaxWindStrength;
    }
    return force;
}

void CScriptWindRegion::ComputeConstantWind()
{
    // Goes through the budget-gated CalculateForce, so a refused call caches zero wind until a
    // later Update succeeds.
    const sds::CVector wind = CalculateForce(m_Box.GetCenter());
    m_Speed = wind.Length();
    m_Direction = wind;
    m_Direction.Normalize();
}

// A point outside the box blows nothing and needs no script call. A constant region never calls
// the script here, so it costs one call per Update.
sds::CVector CScriptWindRegion::GetWind(const sds::CVector& position)
{
    if (!Contains(position) || HasFailed())
        return sds::CVector::ZERO;
    if (m_Constant)
        return m_Direction * m_Speed;
    return CalculateForce(position);
}

} // namespace physics
