#pragma once

// The machine's own pauses, for telling them from a benchmark's work: a
// thread on a core other than the caller's reads the clock in a tight loop
// and keeps each gap over a threshold, in which the machine ran nothing of
// it. A virtual machine that stops all its cores at once for up to a tenth
// of a second at times lengthens whatever was measured then, and a thread's
// processor clock counts such a stop as time run.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

class CMachinePauses
{
public:
    typedef std::chrono::steady_clock CClock;
    struct CPause
    {
        CClock::time_point m_From;
        CClock::time_point m_To;
        double Ms() const { return std::chrono::duration<double, std::milli>(m_To - m_From).count(); }
    };

    // Watches from `core`, or, with -1, from the last core of the caller's
    // allowance other than the one it runs on: a benchmark run under
    // `taskset` keeps its watcher on the cores it was given.
    explicit CMachinePauses(int core = -1, std::chrono::microseconds threshold = std::chrono::milliseconds(2))
        : m_Threshold(threshold), m_Core(core)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (m_Core < 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            const int own = sched_getcpu();
            for (int other = CPU_SETSIZE - 1; other >= 0 && m_Core < 0; --other)
                if (other != own && CPU_ISSET(other, &allowed))
                    m_Core = other;
        }
        if (m_Core < 0)
            return; // one core: nothing left to watch from
        m_Thread = std::thread([this] { Watch(); });
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(m_Core, &set);
        pthread_setaffinity_np(m_Thread.native_handle(), sizeof set, &set);
    }

    ~CMachinePauses() { Stop(); }

    void Stop()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }

    // Whether a pause overlapped the span, as far as the watch tells.
    bool Overlaps(CClock::time_point from, CClock::time_point to) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const CPause& pause : m_Pauses)
            if (pause.m_From < to && from < pause.m_To)
                return true;
        return false;
    }

    bool IsWatching() const { return m_Core >= 0; }
    int Core() const { return m_Core; }

    std::vector<CPause> Pauses() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Pauses;
    }

private:
    void Watch()
    {
        CClock::time_point last = CClock::now();
        while (!m_Stop.load(std::memory_order_relaxed)) {
            const CClock::time_point now = CClock::now();
            if (now - last > m_Threshold) {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Pauses.push_back({last, now});
            }
            last = now;
        }
    }

    const CClock::duration m_Threshold;
    int m_Core = -1;
    std::atomic<bool> m_Stop{false};
    mutable std::mutex m_Mutex;
    std::vector<CPause> m_Pauses;
    std::thread m_Thread;
};
