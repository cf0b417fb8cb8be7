/*
 * Pads each frame to a minimum time on a caller-given clock, sleeping in bounded slices and then
 * spinning, and stops waiting once a quit signal is received.
 */
#include "app/FrameLimiter.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/QuitSignals.h"

namespace sds {

CFrameLimiter::CTimer CFrameLimiter::SystemTimer()
{
    CTimer timer;
    timer.Now = [] {
        using namespace std::chrono;
        return static_cast<std::uint64_t>(
            duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    };
    timer.Sleep = [](std::uint64_t microseconds) {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    };
    return timer;
}

// Example: 1/60 s becomes 16666 µs after truncation, -1 becomes 0, and 7200 becomes 3600.
// m_LastTick starts here, so the first frame is timed from construction.
CFrameLimiter::CFrameLimiter(float minFrameTime, const CTimer& timer)
    : m_Timer(timer), m_MinFrameTime(minFrameTime > 0.0f ? std::min(minFrameTime, LongestFrameSeconds) : 0.0f),
      m_MinFrameMicroseconds(static_cast<std::uint64_t>(m_MinFrameTime * 1e6f)), m_LastTick(m_Timer.Now())
{
}

void CFrameLimiter::EndFrame(std::uint64_t minMicroseconds)
{
    // With 16666 µs due and 4000 µs of work done, it sleeps about 12466 µs and spins the last 200.
    const std::uint64_t frameMicroseconds = std::max(minMicroseconds, m_MinFrameMicroseconds);
    if (frameMicroseconds > 0) {
        const std::uint64_t due = m_LastTick + frameMicroseconds;
        std::uint64_t now = m_Timer.Now();
        // In slices that a request to end cuts short: a limit of a frame a
        // minute held SIGTERM off for two frames.
        while (now < due && due - now > SpinMicroseconds && !CQuitSignals::GetReceived()) {
            m_Timer.Sleep(std::min(due - now - SpinMicroseconds, SleepSliceMicroseconds));
            now = m_Timer.Now();
        }
        // Using `<=` makes the frame last strictly longer than its minimum.
        while (now <= due && !CQuitSignals::GetReceived())
            now = m_Timer.Now();
    }
    m_LastTick = m_Timer.Now();
}

} // namespace sds
