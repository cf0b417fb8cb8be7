#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sds {

// The time that the program's calls into one script may take together in a
// frame. A script that has used it up is stopped (see CScriptMgr::SetBudget).
//
// The wall clock is cheap to read and counts first. On a busy machine it also
// counts time in which the thread did not run at all; so once the wall clock
// says a quarter of the budget is spent, the thread's own processor time
// counts, which costs a system call to read: what the calls spent by then is
// kept, as no more than their wall time and no more than all the thread ran
// in the frame. Switching early keeps that estimate small: the thread's time
// in the frame holds the physics steps run between the calls as well.
class CScriptBudget
{
public:
    typedef std::chrono::steady_clock CClock;

    // What the script of a scene's force field may take in a frame: it is
    // asked for every particle, and the frame must go on.
    static constexpr std::chrono::milliseconds kSceneFrameLimit{20};

    // `whose` names the scripts in the message of a stop ("a scene's script").
    explicit CScriptBudget(CClock::duration limit = kSceneFrameLimit, const std::string& whose = "a scene's script");

    // A new frame: nothing is spent.
    void Start();
    // A call of the program into the script begins, or ended after `wall`.
    void BeginCall();
    void EndCall(CClock::duration wall);
    // Time a call spent having new memory mapped: the program's, not the
    // script's, however it grows its tables; so is the collection that such
    // growth brings (CScriptLimits::HoldCollector).
    void Exempt(CClock::duration time) { m_Exempt += time; }
    // True when the calls have used the budget up, with `running` of the call
    // going on. Cheap while the wall clock keeps within the limit.
    bool IsSpent(CClock::duration running = CClock::duration::zero());

    // The budget was found spent in this frame and the script's call stopped.
    // True when the script is to be stopped for good: it spent the budget in
    // another of the last kOverrunFrames frames as well. One frame alone is
    // not enough: on a busy machine (a host holding the thread while its
    // processor clock runs on) twenty light calls of a wind script were once
    // charged with 20 ms. A script too slow for the frame spends it again at once.
    bool StopsForGood();
    static constexpr std::uint64_t kOverrunFrames = 60;
    // True in a frame found spent (StopsForGood asked) for the rest of it.
    bool IsOverrun() const { return m_Overrun != 0 && m_Overrun == m_Frame; }

    CClock::duration GetLimit() const { return m_Limit; }
    // Processor time of the calling thread (a system call).
    static std::chrono::nanoseconds ThreadTime();
    // Counts the frames: each Start is one.
    std::uint64_t GetFrame() const { return m_Frame; }
    // The error text of a script stopped by this budget.
    const std::string& GetMessage() const { return m_Message; }

private:
    void CountProcessorTime(CClock::duration running);

    CClock::duration m_Limit;
    std::uint64_t m_Frame = 0;
    // The last frame found spent (0: none), and whether it stopped the script for good.
    std::uint64_t m_Overrun = 0;
    bool m_ForGood = false;
    CClock::duration m_WallSpent{};
    CClock::duration m_Exempt{};
    bool m_InCall = false;
    // Counting processor time, and what the calls spent of it.
    bool m_ByProcessor = false;
    std::chrono::nanoseconds m_ProcessorSpent{};
    std::chrono::nanoseconds m_ProcessorAtStart{};
    std::chrono::nanoseconds m_ProcessorAtCallStart{};
    std::string m_Message;
};

} // namespace sds
