// Preloaded into the program by bench/app/canopy_frames.sh and level_load.sh:
// writes the time of every glXSwapBuffers, one a line, to the file named by
// SDS_SWAP_TIMES, then swaps as usual: nanoseconds of the monotonic clock,
// then of the real-time clock (the one scripts read), then, when
// SDS_SWAP_TIMES_LOG names a file, that file's size in bytes (else -1): it tells
// which lines of the program's log came before the picture. The program
// itself is left as it is.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace
{
using SwapFn = void (*)(Display*, GLXDrawable);

int OpenLog()
{
    const char* path = std::getenv("SDS_SWAP_TIMES");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
}
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const SwapFn swap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const int log = OpenLog();
    swap(display, drawable);
    if (log < 0)
        return;
    static const char* const watched = std::getenv("SDS_SWAP_TIMES_LOG");
    timespec now{}, real{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long bytes = -1;
    struct stat status{};
    if (watched && stat(watched, &status) == 0)
        bytes = static_cast<long long>(status.st_size);
    char line[80];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                     static_cast<long long>(real.tv_sec) * 1000000000LL + real.tv_nsec, bytes);
    // One write a line keeps the file whole however the program ends.
    if (write(log, line, static_cast<size_t>(length)) < 0)
        return;
}
