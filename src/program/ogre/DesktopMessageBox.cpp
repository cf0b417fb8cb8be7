/*
 * Shows a failure as an "xmessage" box in a process of its own. FindProgram looks along PATH for
 * the program, and WrapLines breaks the text into lines of at most 90 characters.
 * DesktopMessageBoxCommand builds the argument list only when DISPLAY is set and the program is
 * found. ShowDesktopMessageBox spawns that command without waiting for it.
 */
#include "program/ogre/DesktopMessageBox.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace wrappers {

namespace {

const std::string::size_type BOX_LINE_WIDTH = 90;

// The program's full path along PATH; empty when there is none.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // Without PATH, the two usual system folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::string::size_type start = 0;
    // The bound is <= so that a trailing empty entry, as in "a:", is still tried; an empty entry
    // stands for the current folder.
    while (start <= folders.size()) {
        const std::string::size_type end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

} // namespace

std::string WrapLines(const std::string& text, std::string::size_type width)
{
    std::string wrapped;
    std::string::size_type lineStart = 0;
    while (lineStart <= text.size()) {
        const std::string::size_type newline = text.find('\n', lineStart);
        std::string line = text.substr(lineStart, newline == std::string::npos ? std::string::npos : newline - lineStart);
        while (line.size() > width) {
            // With width 5, "abc defgh" is cut at the blank at 3: "abc" is written, the blank is
            // dropped, and "defgh" (5 characters) stays whole. A blank at 0 would leave an empty
            // line and the same text, so the line is cut hard at the width instead.
            std::string::size_type cut = line.rfind(' ', width);
            const bool atBlank = cut != std::string::npos && cut > 0;
            if (!atBlank)
                cut = width;
            wrapped += line.substr(0, cut) + '\n';
            line.erase(0, atBlank ? cut + 1 : cut);
        }
        wrapped += line;
        if (newline == std::string::npos)
            break;
        wrapped += '\n';
        lineStart = newline + 1;
    }
    return wrapped;
}

std::vector<std::string> DesktopMessageBoxCommand(const std::string& caption, const std::string& text)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return {};
    const std::string program = FindProgram("xmessage");
    if (program.empty())
        return {};
    return {program, "-center", "-title", caption, "-buttons", "OK:0", "-default", "OK", WrapLines(text, BOX_LINE_WIDTH)};
}

bool ShowDesktopMessageBox(const std::string& caption, const std::string& text)
{
    std::vector<std::string> arguments = DesktopMessageBoxCommand(caption, text);
    if (arguments.empty())
        return false;
    std::vector<char*> argv;
    // The pointers reach into `arguments`, which lives unchanged until the spawn has copied them.
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // Not waited for: the box outlives the program, whose exit code stays its own.
    pid_t child = 0;
    return posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
}

} // namespace wrappers
