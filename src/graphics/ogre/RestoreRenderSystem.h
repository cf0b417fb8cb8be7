#pragma once

#include <string>

namespace Ogre {
class Root;
} // namespace Ogre

namespace wrappers {

// Makes the render system and options that the graphics-settings file at
// `path` names the root's, as the settings list wrote them. An option the
// render system does not have, a value it refuses or does not offer (a video
// mode of a monitor no longer there) keeps the value it had; a render system
// that is not loaded gives the defaults. Each is named in `notice`, and the
// file is left as it is for the user to save the settings again. A file that
// is no graphics settings file at all (it names no render system) would be
// lost at the next save: it is set aside as "<path>.bad", `notice` saying so.
// False, and every render system's options as they were, when there is no
// such file or it gives no render system.
bool RestoreRenderSystem(Ogre::Root& root, const std::string& path, std::string& notice);

} // namespace wrappers
