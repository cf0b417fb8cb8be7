// SIGTERM and SIGINT end the program within a second wherever it is: the
// engine takes them in its loop; out of it (starting, ending) they end the
// program by the signal.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/QuitSignals.h"

using namespace sds;

namespace {

// How the child that receives `signal` ends: its exit code, or 1000 + the
// signal that ended it. `inLoop` runs it in the engine's loop, which takes
// the request after `takeAfter`.
int EndOfChild(int signal, bool inLoop, std::chrono::milliseconds takeAfter)
{
    const pid_t child = fork();
    if (child == 0) {
        const CQuitSignals signals(100);
        CQuitSignals::SetFrameLoopRunning(inLoop);
        ::raise(signal);
        std::this_thread::sleep_for(takeAfter);
        if (CQuitSignals::GetReceived() == signal)
            CQuitSignals::Take();
        CQuitSignals::SetFrameLoopRunning(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 1000 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(QuitSignals, OutOfTheEnginesLoopASignalEndsTheProgramItself)
{
    for (int signal : {SIGTERM, SIGINT}) {
        // Held a second out of the loop (a start): ended by the signal.
        EXPECT_EQ(1000 + signal, EndOfChild(signal, false, std::chrono::milliseconds(1000))) << signal;
        // In the loop the engine takes it, however long its frame, and ends normally.
        EXPECT_EQ(0, EndOfChild(signal, true, std::chrono::milliseconds(1000))) << signal;
    }
}

} // namespace
