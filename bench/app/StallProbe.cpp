// Run beside bench/app/canopy_frames.sh on a core of its own: reads the
// monotonic clock in a tight loop for the given seconds and reports the gaps
// over 20 ms, in which the machine ran nothing of this process. A virtual
// machine that stops all its cores at once shows such gaps here and in the
// program's frames alike, so they tell the machine's pauses from the program's.
//   bench_stall_probe <seconds>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace
{
double NowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}
} // namespace

int main(int argc, char** argv)
{
    const double span = argc > 1 ? std::atof(argv[1]) * 1e3 : 0.0;
    if (!(span > 0.0)) {
        std::fprintf(stderr, "usage: bench_stall_probe <seconds>\n");
        return 1;
    }
    const double gapMs = 20.0;
    const double start = NowMs();
    double last = start;
    double longest = 0.0;
    int gaps = 0;
    for (double now = start; now - start < span; now = NowMs()) {
        const double gap = now - last;
        if (gap > gapMs)
            ++gaps;
        if (gap > longest)
            longest = gap;
        last = now;
    }
    std::printf("machine pauses over %.0f ms: %d, the longest %.1f ms\n", gapMs, gaps, longest);
    return 0;
}
