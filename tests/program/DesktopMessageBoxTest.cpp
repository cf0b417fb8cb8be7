/*
 * Checks that text for the desktop message box is wrapped to a width, breaking at blanks and
 * cutting longer words, and that no box is shown without a display.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "program/ogre/DesktopMessageBox.h"

// The desktop's box does not wrap: a long path in a reader's report would
// run off the screen.
TEST(DesktopMessageBox, LongLinesAreWrappedAtBlanksAndLongWordsCut)
{
    const struct
    {
        const char* Text;
        const char* Wrapped;
    } cases[] = {
        {"short line\nnext", "short line\nnext"},
        {"one two three four", "one two\nthree four"},
        {"abcdefghijklmnop", "abcdefghij\nklmnop"},
        {"", ""},
        {"ends with a break\n", "ends with\na break\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Wrapped, wrappers::WrapLines(c.Text, 10)) << c.Text;
}

TEST(DesktopMessageBox, NoBoxWithoutADisplay)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    EXPECT_FALSE(wrappers::ShowDesktopMessageBox("Error", "text"));
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}
