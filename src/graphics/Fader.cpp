/*
 * StartFade connects Step to the frame event. Step ramps alpha from 0 to 1 over the out time, runs
 * the callback at full cover, then ramps alpha back toward 0 over the in time, disconnects and
 * hides the cover. The time between steps comes from the clock in milliseconds. RunBlockingFade
 * and MakeWorkingPause drive a fade without any frame event.
 */
#include "graphics/Fader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/Exception.h"
#include "core/WallClock.h"
#include "core/services/IEventMgr.h"

namespace sds {

// An empty clock falls back to the wall clock, so m_Clock can always be called.
CFader::CFader(const CClock& clock) : m_Clock(clock ? clock : CClock(&GetWallClockMs))
{
    m_Stamp = m_Clock();
}

CFader::~CFader()
{
    m_Callback = nullptr;
    m_FrameConnection.disconnect();
}

void CFader::Shutdown()
{
    m_Callback = nullptr;
    m_FrameConnection.disconnect();
    // The cover is hidden through a virtual function of the derived class, so this must run while
    // that class still exists; the base destructor cannot reach it.
    ShowCover(false);
}

void CFader::SetAlpha(float alpha)
{
    m_Alpha = alpha;
    ApplyAlpha(alpha);
}

void CFader::StartFade(float outTime, float inTime, const CCallback& callback)
{
    m_OutRemaining = m_OutTotal = outTime;
    m_InRemaining = m_InTotal = inTime;
    m_Callback = callback;
    ShowCover(true);
    m_Stamp = m_Clock();
    IEventMgr* events = IEventMgr::GetSingleton();
    SDS_ASSERT(events && "The fader needs the event manager");
    // Replacing the connection ends the step of a fade still running.
    m_FrameConnection = events->ConnectFrameEvent(IEventMgr::EFrameSubscriber::Fader,
                                                  [this](const CFrameEvent& event) { Step(event); });
    // With no out time, the screen counts as covered at once and the callback runs now; Step then
    // goes straight to the in phase.
    if (outTime <= 0.0f)
        RunCallback();
}

void CFader::StopFade()
{
    // When no fade is running, nothing is stopped and no callback runs.
    if (!m_FrameConnection.connected())
        return;
    m_OutRemaining = m_OutTotal = m_InRemaining = m_InTotal = 0.0f;
    m_FrameConnection.disconnect();
    ShowCover(false);
    // A stopped fade still runs its pending callback, after the cover has been hidden.
    RunCallback();
}

void CFader::Step(const CFrameEvent&)
{
    const std::uint64_t now = m_Clock();
    // Seconds since the last step; for example, 16 ms gives 0.016.
    const float dt = static_cast<float>(now - m_Stamp) / 1000.0f;
    if (m_OutRemaining > 0.0f) {
        m_OutRemaining -= dt;
        if (m_OutRemaining <= 0.0f) {
            SetAlpha(1.0f);
            RunCallback();
            // The stamp is taken again after the callback, so the time the callback took is not
            // counted against the in phase.
            m_Stamp = m_Clock();
            return;
        }
        // For example, an out total of 2 s with 0.5 s left gives alpha 0.75.
        SetAlpha(m_OutTotal > 0.0f ? 1.0f - m_OutRemaining / m_OutTotal : 0.0f);
    } else if (m_InRemaining > 0.0f) {
        // Alpha comes from the time left before this step's dt is taken off; for example, an in
        // total of 2 s with 0.5 s left gives 0.25.
        SetAlpha(m_InTotal > 0.0f ? m_InRemaining / m_InTotal : 0.0f);
        m_InRemaining -= dt;
        if (m_InRemaining <= 0.0f) {
            m_FrameConnection.disconnect();
            ShowCover(false);
        }
    }
    m_Stamp = now;
}

void CFader::RunCallback()
{
    if (!m_Callback)
        return;
    // Moved out first: the callback may start the next fade.
    CCallback callback = std::move(m_Callback);
    // A moved-from std::function is left in an unspecified state, so the member is emptied before
    // the call, and a callback that starts a new fade can store its own callback.
    m_Callback = nullptr;
    callback();
}

void RunBlockingFade(IFader& fader, float seconds, const std::function<void()>& draw,
                     const std::function<std::uint64_t()>& clock, const std::function<void(std::uint64_t)>& sleep)
{
    // A fade drawn as fast as the renderer goes looks no smoother and holds
    // up whatever waits for it.
    const std::uint64_t frameMs = 33;
    // Negative seconds count as none, and rounding up makes the last deadline reach the fade's
    // end; for example, 0.0105 s gives 11 ms.
    const auto fadeMs = static_cast<std::uint64_t>(std::ceil(std::max(seconds, 0.0f) * 1000.0f));
    fader.SetVisible(true);
    const std::uint64_t start = clock();
    // With 0 seconds or fewer, the loop never runs and the cover is only shown and hidden.
    for (std::uint64_t now = start; static_cast<float>(now - start) / 1000.0f < seconds; now = clock()) {
        fader.SetAlpha(static_cast<float>(now - start) / 1000.0f / seconds);
        draw();
        // The next picture is due 33 ms later but no later than the fade's end; for example, with
        // start 0, a 100 ms fade and now at 90, next is 100.
        const std::uint64_t next = std::min(now + frameMs, start + fadeMs);
        const std::uint64_t drawn = clock();
        // When drawing has already run past the deadline, no sleep is taken.
        if (drawn < next)
            sleep(next - drawn);
    }
    fader.SetVisible(false);
}

std::function<void(std::uint64_t)> MakeWorkingPause(const std::function<bool()>& step,
                                                    const std::function<std::uint64_t()>& clock,
                                                    const std::function<void(std::uint64_t)>& sleep)
{
    // Shared, so every copy of the pause sees when the work is done; an empty step counts as done
    // from the start.
    auto done = std::make_shared<bool>(!step);
    return [step, clock, sleep, done](std::uint64_t ms) {
        const std::uint64_t until = clock() + ms;
        // A step that has started is never cut short, so a long step can run past the pause's end.
        while (!*done && clock() < until)
            *done = !step();
        const std::uint64_t now = clock();
        if (now < until)
            sleep(until - now);
    };
}

} // namespace sds
