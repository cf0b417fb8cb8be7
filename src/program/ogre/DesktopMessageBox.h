#pragma once

#include <string>
#include <vector>

namespace wrappers {

// A message box of the desktop, for a failure that ends the program before or
// after its own window: someone who started it from a menu sees no standard
// error. The box is an "xmessage" window of its own process, left on the
// screen when the program ends; long lines are wrapped. Without a display,
// or when the box cannot be started, nothing is shown (the caller has
// written the text to standard error and the log). Returns whether a box was
// started.
bool ShowDesktopMessageBox(const std::string& caption, const std::string& text);

// The command that shows such a box, its program's full path first; empty
// without a display or without the program. For the crash handler, which
// may only start what was prepared before.
std::vector<std::string> DesktopMessageBoxCommand(const std::string& caption, const std::string& text);

// The text wrapped at blanks into lines of at most `width` characters (a
// word longer than that is cut).
std::string WrapLines(const std::string& text, std::string::size_type width);

} // namespace wrappers
