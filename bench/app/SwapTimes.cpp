// Preloaded into the program by the scripts of bench/app: writes a line for
// every glXSwapBuffers to the file named by SDS_SWAP_TIMES, then swaps as
// usual. The program itself is left as it is. A line holds:
//   1. nanoseconds of the monotonic clock;
//   2. nanoseconds of the real-time clock (the one scripts read);
//   3. when SDS_SWAP_TIMES_LOG names a file, that file's size in bytes (else
//      -1): it tells which lines of the program's log came before the picture;
//   4. when SDS_SWAP_TIMES_ROW gives a row of the window (0 at the top), a
//      hash of that row's pixels in the picture (else -): a change tells that
//      something on it moved, a loading bar say;
//   5. the picture's file, or -: when SDS_SWAP_PICTURES names a folder, the
//      pictures from the first one after the log took in the text of
//      SDS_SWAP_PICTURES_AFTER (at most SDS_SWAP_PICTURES_MAX, default 120)
//      are written there as binary PPM files, numbered from 1;
//   6. with the picture written, its mean brightness (0 to 255), else -.
// Reading a picture back costs a few milliseconds; only what is asked for is read.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef GL_PIXEL_PACK_BUFFER
#define GL_PIXEL_PACK_BUFFER 0x88EB
#define GL_PIXEL_PACK_BUFFER_BINDING 0x88ED
#endif

namespace
{
using SwapFn = void (*)(Display*, GLXDrawable);
using BindBufferFn = void (*)(GLenum, GLuint);

int OpenLog()
{
    const char* path = std::getenv("SDS_SWAP_TIMES");
    return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
}

int EnvInt(const char* name, int otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : otherwise;
}

// Reads a part of the back buffer, the one about to be shown, as RGB rows from
// the bottom up, leaving the program's GL state as it was.
void ReadBack(int x, int y, int width, int height, std::vector<unsigned char>& pixels)
{
    static const auto bindBuffer = reinterpret_cast<BindBufferFn>(glXGetProcAddress(
        reinterpret_cast<const GLubyte*>("glBindBuffer")));
    GLint readBuffer = 0, alignment = 0, rowLength = 0, skipRows = 0, skipPixels = 0, packBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    if (bindBuffer)
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    if (packBuffer)
        bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    pixels.resize(static_cast<std::size_t>(width) * height * 3);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    if (packBuffer)
        bindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
}

// Whether the log has taken in the text by now; reads only what it has not read before.
bool LogHas(const char* log, const char* text)
{
    static bool seen = false;
    static off_t offset = 0;
    static std::string tail;
    if (seen)
        return true;
    const int fd = open(log, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (ssize_t got; (got = pread(fd, buffer, sizeof buffer, offset)) > 0;) {
        offset += got;
        tail.append(buffer, static_cast<std::size_t>(got));
        if (tail.find(text) != std::string::npos) {
            seen = true;
            break;
        }
        // Keep enough for the text to straddle two reads.
        const std::size_t keep = std::strlen(text);
        if (tail.size() > keep)
            tail.erase(0, tail.size() - keep);
    }
    close(fd);
    return seen;
}

// FNV-1a.
std::uint64_t Hash(const std::vector<unsigned char>& bytes)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 1099511628211ULL;
    return hash;
}

// The mean of the three channels over the picture.
double MeanBrightness(const std::vector<unsigned char>& pixels)
{
    unsigned long long sum = 0;
    for (unsigned char value : pixels)
        sum += value;
    return pixels.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(pixels.size());
}

std::string WritePicture(const char* folder, int number, int width, int height,
                         const std::vector<unsigned char>& pixels)
{
    const std::string path = std::string(folder) + "/" + std::to_string(number) + ".ppm";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return "-";
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    bool written = write(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
    // GL gives the rows from the bottom up.
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; written && y >= 0; --y)
        written = write(fd, pixels.data() + y * row, row) == static_cast<ssize_t>(row);
    close(fd);
    return written ? path : "-";
}
}

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const SwapFn swap = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static const int log = OpenLog();
    if (log < 0) {
        swap(display, drawable);
        return;
    }
    static const char* const watched = std::getenv("SDS_SWAP_TIMES_LOG");
    static const int row = EnvInt("SDS_SWAP_TIMES_ROW", -1);
    static const char* const pictures = std::getenv("SDS_SWAP_PICTURES");
    static const char* const after = std::getenv("SDS_SWAP_PICTURES_AFTER");
    static const int most = EnvInt("SDS_SWAP_PICTURES_MAX", 120);
    static int written = 0;
    static std::vector<unsigned char> pixels;

    unsigned width = 0, height = 0;
    if (row >= 0 || pictures) {
        glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
        glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    }
    char hash[24] = "-";
    if (row >= 0 && static_cast<unsigned>(row) < height) {
        ReadBack(0, static_cast<int>(height) - 1 - row, static_cast<int>(width), 1, pixels);
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(pixels)));
    }
    std::string picture = "-";
    char brightness[16] = "-";
    if (pictures && watched && after && written < most && width && height && LogHas(watched, after)) {
        ReadBack(0, 0, static_cast<int>(width), static_cast<int>(height), pixels);
        picture = WritePicture(pictures, ++written, static_cast<int>(width), static_cast<int>(height), pixels);
        std::snprintf(brightness, sizeof brightness, "%.1f", MeanBrightness(pixels));
    }

    swap(display, drawable);
    timespec now{}, real{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long bytes = -1;
    struct stat status{};
    if (watched && stat(watched, &status) == 0)
        bytes = static_cast<long long>(status.st_size);
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%lld %lld %lld %s %s %s\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                     static_cast<long long>(real.tv_sec) * 1000000000LL + real.tv_nsec, bytes,
                                     hash, picture.c_str(), brightness);
    // One write a line keeps the file whole however the program ends.
    if (length > 0 && length < static_cast<int>(sizeof line) && write(log, line, static_cast<size_t>(length)) < 0)
        return;
}
