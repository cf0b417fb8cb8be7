// Run beside bench/app/canopy_frames.sh on a core of its own: watches the
// machine's pauses (support/MachinePauses.h) for the given seconds, prints
// how many lasted over 20 ms and the longest, and, given a file, writes each
// pause of over 2 ms there as its start and end in nanoseconds of the
// monotonic clock, so that frames in a pause can be told apart.
//   bench_stall_probe <seconds> [pause file]
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "support/MachinePauses.h"

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (!(seconds > 0.0)) {
        std::fprintf(stderr, "usage: bench_stall_probe <seconds> [pause file]\n");
        return 1;
    }
    CMachinePauses watch(sched_getcpu());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    watch.Stop();

    FILE* file = argc > 2 ? std::fopen(argv[2], "w") : nullptr;
    int over20 = 0;
    double longest = 0.0;
    for (const CMachinePauses::CPause& pause : watch.Pauses()) {
        over20 += pause.Ms() > 20.0;
        longest = std::max(longest, pause.Ms());
        if (file)
            std::fprintf(file, "%lld %lld\n",
                         static_cast<long long>(std::chrono::nanoseconds(pause.m_From.time_since_epoch()).count()),
                         static_cast<long long>(std::chrono::nanoseconds(pause.m_To.time_since_epoch()).count()));
    }
    if (file)
        std::fclose(file);
    std::printf("machine pauses over 20 ms: %d, the longest %.1f ms\n", over20, longest);
    return 0;
}
