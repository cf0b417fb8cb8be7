/*
 * Keeps the time budget for one script's calls within a frame. Start opens a frame, BeginCall and
 * EndCall bracket each call, and IsSpent is polled while a call runs. Wall time is summed first.
 * Once it passes a quarter of the limit plus the exempt time, CountProcessorTime switches the
 * budget to the thread's processor clock for the rest of the frame. StopsForGood remembers the
 * frame of each overrun and compares it with the previous one.
 */
#include "core/script/ScriptBudget.h"

#include <algorithm>

#include <time.h>

namespace sds {

namespace {

std::string Milliseconds(CScriptBudget::CClock::duration time)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(time).count()) + " ms";
}

} // namespace

// Definitions of the constexpr statics, which an odr-use needs before C++17.
constexpr std::chrono::milliseconds CScriptBudget::kSceneFrameLimit;
constexpr std::uint64_t CScriptBudget::kOverrunFrames;

std::chrono::nanoseconds CScriptBudget::ThreadTime()
{
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts only this thread's processor time, not time it waited.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CScriptBudget::CScriptBudget(CClock::duration limit, const std::string& whose)
    : m_Limit(limit),
      m_ProcessorAtStart(ThreadTime()),
      m_Message("script stopped: it ran for more than " + Milliseconds(limit) + " in one frame, the most " + whose +
                " may take")
{
}

void CScriptBudget::Start()
{
    ++m_Frame;
    m_WallSpent = CClock::duration::zero();
    m_Exempt = CClock::duration::zero();
    m_ByProcessor = false;
    m_ProcessorSpent = std::chrono::nanoseconds::zero();
    m_ProcessorAtStart = ThreadTime();
    // A frame that begins during a call charges that call only from the new frame's start.
    if (m_InCall)
        m_ProcessorAtCallStart = m_ProcessorAtStart;
}

void CScriptBudget::BeginCall()
{
    m_InCall = true;
    // Before the switch, BeginCall reads no clock, so cheap calls cost no system call.
    if (m_ByProcessor)
        m_ProcessorAtCallStart = ThreadTime();
}

void CScriptBudget::EndCall(CClock::duration wall)
{
    m_InCall = false;
    if (m_ByProcessor) {
        m_ProcessorSpent += ThreadTime() - m_ProcessorAtCallStart;
        return;
    }
    m_WallSpent += wall;
    // With a 20 ms limit and no exempt time, the switch comes once the calls' wall time exceeds 5
    // ms.
    if (m_WallSpent > m_Limit / 4 + m_Exempt)
        CountProcessorTime(CClock::duration::zero());
}

bool CScriptBudget::IsSpent(CClock::duration running)
{
    if (!m_ByProcessor) {
        if (m_WallSpent + running <= m_Limit / 4 + m_Exempt)
            return false;
        CountProcessorTime(running);
    }
    std::chrono::nanoseconds spent = m_ProcessorSpent;
    if (m_InCall)
        spent += ThreadTime() - m_ProcessorAtCallStart;
    // After the switch, the whole limit (plus exempt time) applies to processor time.
    return spent > m_Limit + m_Exempt;
}

bool CScriptBudget::StopsForGood()
{
    if (m_Overrun != m_Frame) {
        // An overrun at frame 10 followed by one at frame 50 stops the script for good (40 ≤ 60).
        // One at frame 80 instead does not, and becomes the new reference. A first overrun never
        // stops it for good, and asking again in the same frame returns the cached answer.
        m_ForGood = m_Overrun != 0 && m_Frame - m_Overrun <= kOverrunFrames;
        m_Overrun = m_Frame;
    }
    return m_ForGood;
}

// What the calls have spent so far is kept: no more than their wall time,
// nor than all the thread ran since the start, which is read only now.
void CScriptBudget::CountProcessorTime(CClock::duration running)
{
    m_ByProcessor = true;
    const std::chrono::nanoseconds now = ThreadTime();
    const std::chrono::nanoseconds wall = m_WallSpent;
    // With 6 ms of wall time but 9 ms of thread time since Start (physics included), 6 ms is kept.
    m_ProcessorSpent = std::min(wall, now - m_ProcessorAtStart);
    if (m_InCall) {
        // The running call's share is counted from its start by the processor clock from here on.
        const std::chrono::nanoseconds ran = std::min<std::chrono::nanoseconds>(running, now - m_ProcessorAtStart);
        // The running call's share is taken out of the earlier total and its start moved back by
        // `ran`, so it is counted once, by the processor clock.
        m_ProcessorSpent = std::min<std::chrono::nanoseconds>(m_ProcessorSpent, now - m_ProcessorAtStart - ran);
        m_ProcessorAtCallStart = now - ran;
    }
}

} // namespace sds
