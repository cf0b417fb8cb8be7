/*
 * Holds what the scripted wind regions of one world share: a time budget that BeginCall restarts
 * on each new frame, a memory cap, and the list of live regions. SwitchOffWhenSpent names those
 * regions when the budget stops them for good. Regions call BeginCall before each script call and
 * pass their failure reasons to SwitchOffWhenSpent.
 */
#include "physics/WindScripts.h"

#include <algorithm>

#include "core/ILogMgr.h"
#include "core/services/IConsole.h"
#include "physics/PhyMgr.h"
#include "physics/ScriptWindRegion.h"

namespace physics {

// Namespace-scope definition of the static constant, which is needed before C++17 if the constant
// is odr-used.
constexpr std::size_t CWindScripts::kSceneMemoryLimit;

CWindScripts::CWindScripts(sds::CScriptBudget::CClock::duration budget, std::size_t memory)
    : m_Budget(std::make_shared<sds::CScriptBudget>(budget)),
      m_Memory(std::make_shared<sds::CScriptMemory>(memory)),
      m_Frame(CPhyMgr::GetFrameCount())
{
}

void CWindScripts::Add(const CScriptWindRegion* region)
{
    m_Regions.push_back(region);
}

void CWindScripts::Remove(const CScriptWindRegion* region)
{
    // Erase-remove drops every copy of the pointer; a pointer that is absent changes nothing.
    m_Regions.erase(std::remove(m_Regions.begin(), m_Regions.end(), region), m_Regions.end());
}

bool CWindScripts::BeginCall()
{
    const std::uint64_t frame = CPhyMgr::GetFrameCount();
    // The budget restarts only when the frame count has moved. All physics steps within one frame
    // draw on the same budget.
    if (frame != m_Frame) {
        m_Frame = frame;
        m_Budget->Start();
    }
    // The rest of a spent frame goes without them: each call would only be refused.
    return !m_Budget->IsOverrun();
}

bool CWindScripts::SwitchOffWhenSpent(const std::string& reason)
{
    // The spent budget is recognised only by exact match with the budget's message; any other
    // failure stays the region's own.
    if (reason != m_Budget->GetMessage())
        return false;
    // If the scripts are already off, or the budget only ends this frame, nothing is reported. It
    // still returns true, so the caller does not mark itself failed.
    if (m_SwitchedOff || !m_Budget->StopsForGood())
        return true;
    // Named are those still blowing: the others said why they stopped.
    std::string names;
    for (const CScriptWindRegion* region : m_Regions)
        if (!region->HasFailed())
            names += (names.empty() ? "" : ", ") + region->Describe();
    m_SwitchedOff = true;
    const std::string line =
        "Wind regions " + names + ": their scripts ran for more than " +
        std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(m_Budget->GetLimit()).count()) +
        " ms together in one frame, the most a scene's scripts may take; they blow no wind "
        "from now on";
    if (const CPhyMgr* world = CPhyMgr::GetSingleton())
        world->LogError(line);
    else if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogError(line);
    if (sds::IConsole* console = sds::IConsole::GetSingleton())
        console->Print("The force fields are switched off: their scripts are too slow for the frame rate.", true);
    return true;
}

} // namespace physics
