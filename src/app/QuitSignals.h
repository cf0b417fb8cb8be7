#pragma once

#include <csignal>
#include <memory>

namespace sds {

// SIGINT and SIGTERM as a request to end the program the way closing its
// window does: the engine ends the frame loop on its next frame, and the
// settings and profiles are written as on any normal end. A second signal
// before that ends the program at once, as it would without this.
class CQuitSignals
{
public:
    // Installs the handlers; the destructor puts the earlier ones back and
    // forgets a signal that came. With `takeWithinMilliseconds` above 0, a
    // request that comes, or stays untaken, while the frame loop is not
    // running (the program is starting or ending) ends the program by the
    // signal, as if it had no handler, once that time has passed out of the
    // loop: a user's end is never held. In the loop the engine takes it on
    // its next frame, and loads poll it.
    explicit CQuitSignals(int takeWithinMilliseconds = 0);
    ~CQuitSignals();
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

    // The signal that asked the program to end, 0 while none has.
    static int GetReceived();
    // The frame loop has seen the request and ends the program itself.
    static void Take();
    // Whether the frame loop is running.
    static void SetFrameLoopRunning(bool running);

private:
    class CWatch;
    struct sigaction m_OldInterrupt;
    struct sigaction m_OldTerminate;
    std::unique_ptr<CWatch> m_Watch;
};

} // namespace sds
