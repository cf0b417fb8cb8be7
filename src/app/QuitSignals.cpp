#include "app/QuitSignals.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

#include <semaphore.h>
#include <unistd.h>

#include "core/script/ScriptMgr.h"

namespace sds {

namespace {

volatile std::sig_atomic_t g_Received = 0;
std::atomic<bool> g_Taken{false};
// Posted by the handler (sem_post may be called there) to wake the watch.
sem_t g_Signalled;
std::atomic<bool> g_Watched{false};
std::atomic<bool> g_FrameLoop{false};

extern "C" void OnQuitSignal(int signal)
{
    g_Received = signal;
    // The frame loop sees the request only once the frame ends: a frame held
    // in a script must end first.
    CScriptMgr::StopScriptsToQuit();
    if (g_Watched)
        sem_post(&g_Signalled);
}

} // namespace

// Waits for a signal, then for the frame loop to take it.
class CQuitSignals::CWatch
{
public:
    explicit CWatch(int milliseconds)
    {
        sem_init(&g_Signalled, 0, 0);
        g_Watched = true;
        m_Thread = std::thread([this, milliseconds] { Run(milliseconds); });
    }

    ~CWatch()
    {
        m_Stopping = true;
        g_Watched = false;
        sem_post(&g_Signalled);
        m_Thread.join();
        sem_destroy(&g_Signalled);
    }

private:
    void Run(int milliseconds)
    {
        while (sem_wait(&g_Signalled) != 0 && errno == EINTR) {
        }
        const timespec step = {0, 10 * 1000 * 1000};
        for (int waited = 0; !m_Stopping && !g_Taken && waited < milliseconds; waited += g_FrameLoop ? 0 : 10)
            nanosleep(&step, nullptr);
        if (m_Stopping || g_Taken)
            return;
        // The handler is reset by now: the signal takes its default way out.
        ::kill(::getpid(), g_Received);
    }

    std::atomic<bool> m_Stopping{false};
    std::thread m_Thread;
};

CQuitSignals::CQuitSignals(int takeWithinMilliseconds)
{
    g_Received = 0;
    g_Taken = false;
    if (takeWithinMilliseconds > 0)
        m_Watch = std::make_unique<CWatch>(takeWithinMilliseconds);
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The next signal takes the default way out, should the program hang.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, &m_OldInterrupt);
    sigaction(SIGTERM, &action, &m_OldTerminate);
}

CQuitSignals::~CQuitSignals()
{
    sigaction(SIGINT, &m_OldInterrupt, nullptr);
    sigaction(SIGTERM, &m_OldTerminate, nullptr);
    m_Watch.reset();
    g_Received = 0;
    g_Taken = false;
    CScriptMgr::ResumeScripts();
}

int CQuitSignals::GetReceived()
{
    return g_Received;
}

void CQuitSignals::Take()
{
    g_Taken = true;
}

void CQuitSignals::SetFrameLoopRunning(bool running)
{
    // A loop that ends after a request ended for it (a load stopped by it
    // ends the loop without a frame to take it): what follows is the
    // program's normal end.
    if (!running && g_Received)
        g_Taken = true;
    g_FrameLoop = running;
}

} // namespace sds
