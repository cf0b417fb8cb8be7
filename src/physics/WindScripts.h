#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMemory.h"

namespace physics {

class CScriptWindRegion;

// What the scripted wind regions of one world share: one budget of time for
// all their calls in a frame of the world, whatever its number of steps, and
// one cap on the memory of all their states. Once the budget of a frame is
// spent, every script of the world is switched off, with one log line naming
// them and a notice on screen; the flight goes on without their wind. A
// single spent frame only ends that frame's calls (CScriptBudget::StopsForGood).
class CWindScripts
{
public:
    static constexpr std::size_t kSceneMemoryLimit = 64u << 20;

    explicit CWindScripts(sds::CScriptBudget::CClock::duration budget = sds::CScriptBudget::kSceneFrameLimit,
                          std::size_t memory = kSceneMemoryLimit);

    const std::shared_ptr<sds::CScriptBudget>& GetBudget() const { return m_Budget; }
    const std::shared_ptr<sds::CScriptMemory>& GetMemory() const { return m_Memory; }

    void Add(const CScriptWindRegion* region);
    void Remove(const CScriptWindRegion* region);

    // Before a region calls its script: a new frame of the world renews the
    // budget. False for the rest of a frame whose budget was spent.
    bool BeginCall();
    bool IsSwitchedOff() const { return m_SwitchedOff; }
    // True when `reason`, why a script was stopped, is the spent budget; the
    // scripts are then switched off, or blow no wind for the rest of the frame
    // when the budget was spent in this frame alone.
    bool SwitchOffWhenSpent(const std::string& reason);

private:
    std::shared_ptr<sds::CScriptBudget> m_Budget;
    std::shared_ptr<sds::CScriptMemory> m_Memory;
    std::vector<const CScriptWindRegion*> m_Regions;
    std::uint64_t m_Frame;
    bool m_SwitchedOff = false;
};

} // namespace physics
