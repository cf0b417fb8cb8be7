#include "mods/CollisionJudge.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "mods/ForceFieldsCollisionJudge.h"
#include "mods/JudgeRecord.h"
#include "mods/PhyEnabledMod.h"
#include "physics/IPhyJumper.h"

namespace sds {

namespace {

IJudgedJumper::ELanding TargetOf(const xml::CNodePtr& element)
{
    // Only "Landing" lands normally; "PLF" and everything else is a crash landing.
    return element->GetAttribute("State", "Crash") == "Landing" ? IJudgedJumper::LANDING_NORMAL
                                                                : IJudgedJumper::LANDING_CRASH;
}

// A limit of the table the verdict compares with, `count` finite numbers, at
// least 0 when `atLeastZero`: a nan compares false with every speed and
// would judge every landing alike in silence. The file is named first, so
// that the level that needs it says so after it.
CVector ReadLimits(const xml::CNodePtr& element, const std::string& name, int count, bool atLeastZero)
{
    const std::string text = element->GetAttribute(name)->GetValue();
    float values[3] = {0.0f, 0.0f, 0.0f};
    bool usable = ReadSeparatedFloats(text, values, count) == count;
    for (int i = 0; i < count; ++i)
        usable = usable && std::isfinite(values[i]) && (!atLeastZero || values[i] >= 0.0f);
    if (!usable) {
        const std::string source = element->GetSourceName();
        const std::string kind = count == 1 ? "a number" : std::to_string(count) + " numbers";
        throw xml::CLoadException("Could not load " + (source.empty() ? element->GetPath() : source),
                                  PathInFile(*element) + " \"" + name + "\" is '" + text + "'; it must be " + kind +
                                      (atLeastZero ? " of at least 0" : ""));
    }
    return CVector(values[0], values[1], values[2]);
}

} // namespace

CCollisionJudge::CLandingType::CLandingType(const xml::CNodePtr& element, IJudgedJumper& jumper,
                                            const CSoundKeeper& keeper)
    : CEntry(element, "Landing", jumper, TargetOf(element), keeper),
      m_MaxVelocity(element->HasAttribute("MaxVelocity") ? ReadLimits(element, "MaxVelocity", 2, true) : CVector::ZERO)
{
}

CCollisionJudge::CCrash::CCrash(const xml::CNodePtr& element, IJudgedJumper& jumper, const CSoundKeeper& keeper)
    : CEntry(element, "Crash", jumper, TargetOf(element), keeper),
      m_MaxSpeed(ReadLimits(element, "MaxSpeed", 1, true).x)
{
}

CCollisionJudge::CCollisionJudge(IJudgedJumper& jumper, const xml::CNodePtr& table, const CSoundKeeper& keeper)
    : m_Jumper(jumper), m_MaxLean(ReadLimits(table, "MaxLean", 3, false))
{
    xml::ForEachChild(*table, "Landing", [&](const xml::CNodePtr& landing) {
        m_Landings.push_back(std::make_shared<CLandingType>(landing, jumper, keeper));
    });
    xml::ForEachChild(*table, "Crash", [&](const xml::CNodePtr& crash) {
        m_Crashes.push_back(std::make_shared<CCrash>(crash, jumper, keeper));
    });
    // Every touch-down that no "Landing" takes falls to a crash row; without
    // one the jumper would lie on the ground with no verdict for good.
    if (m_Crashes.empty()) {
        const std::string source = table->GetSourceName();
        throw CException("The landing table " + (source.empty() ? table->GetPath() : source) +
                         " has no \"Crash\" row, so a landing too fast for every \"Landing\" row would get no verdict.");
    }
    // Registered last: a table that fails to read leaves no callback behind.
    m_Jumper.GetPhyJumper()->SetCollisionCallback(
        [this](const physics::IPhyCollisionEvent& event) { OnCollision(event); });
}

CCollisionJudge::~CCollisionJudge()
{
    m_Jumper.GetPhyJumper()->SetCollisionCallback(nullptr);
}

void CCollisionJudge::Update(const CTiming&)
{
    if (m_Result)
        return;
    const CVector bodyPos = m_Jumper.GetPhyJumper()->GetPos();
    // A body under the terrain has met the hillside where it came in: it is
    // judged there, not after seconds out of sight at the lowest ground.
    const bool belowLevel = IsBelowLevelGround(bodyPos);
    const std::optional<CVector> terrain = belowLevel ? std::nullopt : TerrainAbove(bodyPos);
    if (!belowLevel && !terrain)
        return;
    const CVector v = m_Jumper.GetPhyJumper()->GetVelocity();
    const float speed = v.Length();
    std::ostringstream line;
    line << (terrain ? "Under the terrain" : "Below the ground") << " at " << bodyPos.y << " m with HSpeed="
         << std::sqrt(v.x * v.x + v.z * v.z) << "; VSpeed=" << std::fabs(v.y) << "; Speed=" << speed;
    ILogMgr::GetSingleton()->LogMessage(line.str());
    Judge(CrashFor(speed), speed, terrain ? *terrain : bodyPos, bodyPos);
}

void CCollisionJudge::OnCollision(const physics::IPhyCollisionEvent& event)
{
    if (m_Result)
        return;
    // As the body met the ground: the step has already stopped it, and a
    // frame's first velocity is as many steps older as the frame spans.
    const CVector v = m_Jumper.GetPhyJumper()->GetVelocityBeforeStep();
    const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
    const float vertical = std::fabs(v.y);
    const float speed = v.Length();
    const CVector bodyPos = m_Jumper.GetPhyJumper()->GetPos();
    const CVector lean = event.m_Point - bodyPos;

    std::ostringstream line;
    line << "Collision with HSpeed=" << horizontal << "; VSpeed=" << vertical << "; Speed=" << speed
         << "; Lean=" << lean.x << "," << lean.y << "," << lean.z;
    ILogMgr::GetSingleton()->LogMessage(line.str());

    // A touch that far to any side is a fall, whichever side; the height stays signed:
    // the contact must lie low enough under the body.
    const bool leaning = std::fabs(lean.x) > m_MaxLean.x || std::fabs(lean.z) > m_MaxLean.z || lean.y > m_MaxLean.y;
    if (!leaning) {
        for (const std::shared_ptr<CLandingType>& landing : m_Landings) {
            if (landing->m_MaxVelocity.x > horizontal && landing->m_MaxVelocity.y > vertical) {
                Judge(landing, speed, event.m_Point, bodyPos);
                return;
            }
        }
    }
    Judge(CrashFor(speed), speed, event.m_Point, bodyPos);
}

std::shared_ptr<CCollisionJudge::CCrash> CCollisionJudge::CrashFor(float speed) const
{
    for (const std::shared_ptr<CCrash>& candidate : m_Crashes)
        if (candidate->m_MaxSpeed > speed)
            return candidate;
    return m_Crashes.back();
}

void CCollisionJudge::Judge(const std::shared_ptr<CEntry>& entry, float speed, const CVector& point,
                            const CVector& bodyPos)
{
    m_Result = entry;
    entry->Apply(speed, point, bodyPos);
}

xml::CNodePtr CCollisionJudge::GetCollisionInfo()
{
    if (!m_Result)
        return MakeUnfinishedInfo();
    const CVector target = LevelTargetPos();
    const CVector point = GetLandingValue();
    const CVector apart(target.x - point.x, 0.0f, target.z - point.z);

    xml::CNodePtr record(new xml::CNode("CollisionInfo", false));
    AddRecordItem(record, "Distance to target on landing", ToString(apart.Length()))
        ->AddAttribute("Units", "Distance");
    AddRecordItem(record, "Landing type", m_Result->GetType());
    AddRecordItem(record, "Landing speed", ToString(m_Result->GetSpeed()))
        ->AddAttribute("Units", "Speed");
    AddRecordItem(record, "Landing message", m_Result->GetMessage());
    return record;
}

CCollisionJudgeFactory MakeCollisionJudgeFactory(const ICollisionJudge::CSoundKeeper& keeper,
                                                 const std::function<std::string()>& sceneName)
{
    return [keeper, sceneName](const std::string& edition, IJudgedJumper& jumper,
                               const xml::CNodePtr& table) -> std::shared_ptr<ICollisionJudge> {
        if (edition != "DovuvUvozeVozediza")
            return std::make_shared<CCollisionJudge>(jumper, table, keeper);
        // Its table names the materials of the level's physics world.
        const CPhyEnabledMod* physics = CPhyEnabledMod::GetSingleton();
        if (!physics) {
            ILogMgr::GetSingleton()->LogError("No physics world: the jump has no force-field judge");
            return nullptr;
        }
        return std::make_shared<DovuvUvozeVozediza::CForceFieldsCollisionJudge>(
            jumper, table, physics->GetPhyMgr(), keeper, sceneName ? sceneName() : std::string());
    };
}

} // namespace sds
