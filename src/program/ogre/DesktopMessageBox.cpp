#include "program/ogre/DesktopMessageBox.h"

#include <spawn.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace wrappers {

namespace {

const std::string::size_type BOX_LINE_WIDTH = 90;

} // namespace

std::string WrapLines(const std::string& text, std::string::size_type width)
{
    std::string wrapped;
    std::string::size_type lineStart = 0;
    while (lineStart <= text.size()) {
        const std::string::size_type newline = text.find('\n', lineStart);
        std::string line = text.substr(lineStart, newline == std::string::npos ? std::string::npos : newline - lineStart);
        while (line.size() > width) {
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

bool ShowDesktopMessageBox(const std::string& caption, const std::string& text)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const std::string message = WrapLines(text, BOX_LINE_WIDTH);
    std::vector<std::string> arguments = {"xmessage", "-center", "-title", caption, "-buttons", "OK:0",
                                          "-default", "OK", message};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    // Not waited for: the box outlives the program, whose exit code stays its own.
    pid_t child = 0;
    return posix_spawnp(&child, "xmessage", nullptr, nullptr, argv.data(), environ) == 0;
}

} // namespace wrappers
