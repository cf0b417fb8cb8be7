#include "mods/ForceFieldsCollisionJudge.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/XmlFile.h"
#include "mods/JudgeRecord.h"
#include "physics/IPhyJumper.h"
#include "physics/IPhyMgr.h"

namespace sds {
namespace DovuvUvozeVozediza {

namespace {

const char* const kBodyMaterial = "JumperBody";
const char* const kBoundaryMaterial = "Boundary";
// A body slower than this, m/s, for that long, s, after touching ground no row
// names lies there: even a full flare in a headwind descends faster.
const float kStillSpeed = 0.5f;
const float kStillTime = 3.0f;

// Why the jump's record could not keep the text (a control character, bytes
// that are not UTF-8), as its writer says; empty when it can.
std::string WhyRecordCannotKeep(const std::string& text)
{
    xml::CNode item("Info", false);
    item.SetValue(text);
    std::ostringstream out;
    try {
        xml::WriteNode(out, item, "");
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

} // namespace

CForceFieldsCollisionJudge::CEndType::CEndType(const xml::CNodePtr& element, IJudgedJumper& jumper,
                                               const CSoundKeeper& keeper)
    : CEntry(element, "End", jumper, IJudgedJumper::LANDING_TELEPORT, keeper)
{
}

CForceFieldsCollisionJudge::CForceFieldsCollisionJudge(IJudgedJumper& jumper, const xml::CNodePtr& table,
                                                       const physics::IPhyMgr& world, const CSoundKeeper& keeper,
                                                       const std::string& scene)
    : m_Script("dofile"), m_Jumper(jumper), m_TableName(table->GetSourceName()),
      m_Scene(scene)
{
    xml::ForEachChild(*table, "Landing",
                      [&](const xml::CNodePtr& element) { ReadEndType(element, world, keeper); });
    const std::uint16_t body = world.GetMaterialIndex(kBodyMaterial);
    const std::uint16_t boundary = world.GetMaterialIndex(kBoundaryMaterial);
    const auto touch = m_EndTypes.find(CMaterialPair(std::min(body, boundary), std::max(body, boundary)));
    if (touch != m_EndTypes.end())
        m_BoundaryTouch = touch->second;
    // Registered last: a table that fails to read leaves no callback behind.
    m_Jumper.GetPhyJumper()->SetCollisionCallback(
        [this](const physics::IPhyCollisionEvent& event) { OnCollision(event); });
}

CForceFieldsCollisionJudge::~CForceFieldsCollisionJudge()
{
    m_Jumper.GetPhyJumper()->SetCollisionCallback(nullptr);
}

void CForceFieldsCollisionJudge::ReadEndType(const xml::CNodePtr& element, const physics::IPhyMgr& world,
                                             const CSoundKeeper& keeper)
{
    const std::vector<std::string> first = SplitString(element->GetAttribute("MaterialOne")->GetValue(), ",");
    const std::vector<std::string> second = SplitString(element->GetAttribute("MaterialTwo")->GetValue(), ",");
    const auto endType = std::make_shared<CEndType>(element, m_Jumper, keeper);
    // Rows need a "Name" only to tell duplicates apart; without one the type does.
    const std::string rowName = element->GetAttribute("Name", element->GetAttribute("Type")->GetValue());

    ILogMgr* log = ILogMgr::GetSingleton();
    for (const std::string& one : first) {
        for (const std::string& two : second) {
            const std::uint16_t a = world.GetMaterialIndex(one);
            const std::uint16_t b = world.GetMaterialIndex(two);
            // Index 0 is the default material of the ground: a misspelt name would end every jump there.
            if (a == 0 || b == 0) {
                log->LogWarning("Force-field contact " + rowName + ": unknown material '" + (a == 0 ? one : two) +
                                "', the pair " + one + " " + two + " is skipped");
                continue;
            }
            const CMaterialPair key(std::min(a, b), std::max(a, b));
            if (m_EndTypes.count(key))
                log->LogWarning("Duplicated collision to landing type mapping: " + one + " " + two + " " + rowName);
            m_EndTypes[key] = endType;
        }
    }
}

void CForceFieldsCollisionJudge::Update(const CTiming& timing)
{
    if (m_Result)
        return;
    const CVector bodyPos = m_Jumper.GetPhyJumper()->GetPos();
    if (IsBelowLevelGround(bodyPos)) {
        JudgeLeftTheScene("Below the ground", bodyPos);
        return;
    }
    // Slower than any canopy descends: the body lies on what it touched.
    const bool still = m_Jumper.GetPhyJumper()->GetVelocity().Length() < kStillSpeed;
    m_StillFor = m_TouchedUnjudged && still ? m_StillFor + timing.m_Elapsed : 0.0f;
    if (m_StillFor >= kStillTime)
        JudgeLeftTheScene("At rest on ground no contact row names", bodyPos);
}

void CForceFieldsCollisionJudge::JudgeLeftTheScene(const std::string& why, const CVector& bodyPos)
{
    const float speed = m_Jumper.GetPhyJumper()->GetVelocity().Length();
    ILogMgr::GetSingleton()->LogMessage(why + " at " + ToString(bodyPos.y) + " m with Speed=" + ToString(speed));
    if (!m_BoundaryTouch) {
        // No row scores it: the jump still ends where the body is.
        ILogMgr::GetSingleton()->LogWarning(std::string("No force-field contact row names ") + kBodyMaterial +
                                            " and " + kBoundaryMaterial + "; the jump ends unscored");
        const xml::CNodePtr row(new xml::CNode("Landing", false));
        row->AddAttribute("Type", "BelowGround");
        m_Result = std::make_shared<CEndType>(row, m_Jumper, CSoundKeeper());
        m_Result->Apply(speed, bodyPos, bodyPos);
        return;
    }
    m_Result = m_BoundaryTouch;
    const xml::CNodePtr& element = m_BoundaryTouch->GetNode();
    if (element->HasChild("Function"))
        Score(*m_BoundaryTouch, element->GetChild("Function"), speed, bodyPos, bodyPos);
    m_BoundaryTouch->Apply(speed, bodyPos, bodyPos);
}

void CForceFieldsCollisionJudge::OnCollision(const physics::IPhyCollisionEvent& event)
{
    if (m_Result)
        return;
    // As the body met the contact, not as the step or the frame left it.
    const float speed = m_Jumper.GetPhyJumper()->GetVelocityBeforeStep().Length();
    const CVector bodyPos = m_Jumper.GetPhyJumper()->GetPos();
    const CMaterialPair key(std::min(event.m_FirstMaterial, event.m_SecondMaterial),
                            std::max(event.m_FirstMaterial, event.m_SecondMaterial));
    const auto found = m_EndTypes.find(key);
    if (found == m_EndTypes.end()) {
        m_TouchedUnjudged = true;
        return;
    }

    const std::shared_ptr<CEndType> endType = found->second;
    m_Result = endType;
    const xml::CNodePtr& element = endType->GetNode();
    if (element->HasChild("Function"))
        Score(*endType, element->GetChild("Function"), speed, event.m_Point, bodyPos);
    endType->Apply(speed, event.m_Point, bodyPos);
}

void CForceFieldsCollisionJudge::Score(const CEndType& endType, const xml::CNodePtr& function, float speed,
                                       const CVector& contact, const CVector& bodyPos)
{
    try {
        const CScored scored =
            RunRowFunction(m_Script, function->GetValue(), speed, contact, bodyPos, LevelTargetPos());
        m_CollisionResult = scored.m_Result;
        m_Score = scored.m_Score;
        // 0/0 and the like: shown as "-nan" and stored in the profile, no
        // sum or maximum of scores would be a number again.
        if (!std::isfinite(m_Score)) {
            ILogMgr::GetSingleton()->LogWarning(
                "The score function of the \"" + endType.GetType() + "\" row" +
                (m_TableName.empty() ? std::string() : " of " + m_TableName) + " gave " + ToString(m_Score) +
                (m_Scene.empty() ? std::string() : " in the scene \"" + m_Scene + "\"") + "; the jump scores 0");
            m_Score = 0.0f;
        }
        // A row's own comments, when it has any, replace this text as it is applied.
        if (endType.GetMessage().empty())
            m_Result->SetMessage(m_CollisionResult + " Score: " + ToString(m_Score));
    } catch (const std::exception& e) {
        ILogMgr* log = ILogMgr::GetSingleton();
        log->LogError("Could not run script: " + endType.GetNode()->GetPath());
        log->LogError(std::string("Error: ") + e.what());
    }
}

CForceFieldsCollisionJudge::CScored CForceFieldsCollisionJudge::RunRowFunction(CScriptMgr& script,
                                                                              const std::string& function,
                                                                              float speed, const CVector& contact,
                                                                              const CVector& bodyPos,
                                                                              const CVector& target)
{
    script.SetGlobals({{"Velocity", speed},
                       {"CollisionPosition", contact},
                       {"JumperPosition", bodyPos},
                       {"TargetPosition", target}});
    script.RunScript(function);
    CScored scored;
    scored.m_Result = script.GetGlobalString("CollisionResult");
    // Written into the profile with the jump: one it cannot hold would stop the program there.
    const std::string unkept = WhyRecordCannotKeep(scored.m_Result);
    if (!unkept.empty())
        throw CException("CollisionResult is a text the jump's record cannot keep (" + unkept + ")");
    scored.m_Score = script.GetGlobalFloat("Score");
    return scored;
}

xml::CNodePtr CForceFieldsCollisionJudge::GetCollisionInfo()
{
    if (!m_Result)
        return MakeUnfinishedInfo();
    const CVector apart = LevelTargetPos() - m_Result->GetContactPoint();

    xml::CNodePtr record(new xml::CNode("CollisionInfo", false));
    AddRecordItem(record, "Distance to the target center", ToString(apart.Length()))->AddAttribute("Units", "Distance");
    AddRecordItem(record, "Final speed", ToString(m_Result->GetSpeed()))->AddAttribute("Units", "Speed");
    AddRecordItem(record, "Exit message", m_Result->GetMessage());
    AddRecordItem(record, "Score", ToString(m_Score));
    AddRecordItem(record, "Result", m_CollisionResult);
    return record;
}

} // namespace DovuvUvozeVozediza
} // namespace sds
