#pragma once

#include <future>
#include <memory>

#include "core/Node.h"
#include "sound/ISndMgr.h"
#include "sound/openal/OpenALSndMgr.h"

namespace wrappers {

// The sound service start-up installs, from the "SoundSystem" node: the OpenAL
// manager when "Enabled" is true and OpenAL opens, else the silent manager.
// On a machine without a sound card OpenAL is pointed at its null output
// first. Why OpenAL could not be used is logged. Never throws.
// A device being opened (StartOpeningDevice) is taken instead of opening one.
std::shared_ptr<sds::ISndMgr> CreateSndMgr(const xml::CNodePtr& soundSystem,
                                           std::future<COpenedDevice> opening = std::future<COpenedDevice>());

// When the node enables sound, points OpenAL at its null output where needed
// and opens the default device on another thread, for CreateSndMgr to take;
// else gives no future. Never throws.
std::future<COpenedDevice> StartOpeningDevice(const xml::CNodePtr& soundSystem);

} // namespace wrappers
