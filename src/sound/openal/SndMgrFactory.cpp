/*
 * Builds the sound manager from the "SoundSystem" configuration node, optionally taking an OpenAL
 * device whose opening was started earlier on a worker thread. StartOpeningDevice returns a valid
 * future only when the node exists and enables sound. CreateSndMgr then does one of three things:
 * it takes that device, closes it if the node does not enable sound, or opens a device itself when
 * the future is not valid. Each failure path shown returns a CDummySndMgr and logs the reason.
 */
#include "sound/openal/SndMgrFactory.h"

#include <memory>
#include <utility>

#include "core/ILogMgr.h"
#include "sound/DummySndMgr.h"
#include "sound/openal/NullAudio.h"
#include "sound/openal/OpenALSndMgr.h"

namespace wrappers {
namespace {

// Logs only when a log manager singleton exists; without one the reason is dropped.
void LogOpenALFailure(const std::string& reason)
{
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogError("Open AL could not be created: " + reason);
}

} // namespace

std::future<COpenedDevice> StartOpeningDevice(const xml::CNodePtr& soundSystem)
{
    try {
        // A missing node or Enabled="false" gives an invalid future, so no device is opened.
        if (!soundSystem || !soundSystem->GetAttribute<bool>("Enabled", true))
            return std::future<COpenedDevice>();
        // The variable is set before the other thread reads it.
        UseNullAudioWithoutSoundCard();
        // The worker runs OpenDefaultDevice; anything it throws is stored in the future and
        // rethrown by get() in CreateSndMgr.
        return std::async(std::launch::async, &OpenDefaultDevice);
    } catch (const std::exception& e) {
        // Left to CreateSndMgr, which opens the device itself or says why not.
        if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
            log->LogWarning("The sound device is opened later: " + std::string(e.what()));
    }
    // Reached only after the catch above; CreateSndMgr then sees an invalid future and opens the
    // device itself.
    return std::future<COpenedDevice>();
}

std::shared_ptr<sds::ISndMgr> CreateSndMgr(const xml::CNodePtr& soundSystem, std::future<COpenedDevice> opening)
{
    // A device opened for a node that does not enable sound is waited for and closed, so it is not
    // left open behind the dummy manager.
    if (opening.valid() && (!soundSystem || !soundSystem->GetAttribute<bool>("Enabled", true))) {
        COpenedDevice unused = opening.get();
        CloseDevice(unused);
    }
    if (!soundSystem) {
        LogOpenALFailure("the configuration has no \"SoundSystem\" element");
        return std::make_shared<sds::CDummySndMgr>();
    }
    if (!soundSystem->GetAttribute<bool>("Enabled", true)) {
        if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
            log->LogMessage("No sound system is used (disabled in config)");
        return std::make_shared<sds::CDummySndMgr>();
    }
    try {
        // No opening was started, or starting it failed, so the null-output choice is made here
        // before COpenALSndMgr opens its own device.
        if (!opening.valid()) {
            UseNullAudioWithoutSoundCard();
            return std::make_shared<COpenALSndMgr>(soundSystem);
        }
        // get() waits for the worker; an exception from the opening is rethrown here and caught
        // below.
        return std::make_shared<COpenALSndMgr>(soundSystem, opening.get());
    } catch (const std::exception& e) {
        LogOpenALFailure(e.what());
    } catch (...) {
        LogOpenALFailure("unknown exception");
    }
    // Reached only after one of the catches has logged why OpenAL could not be used.
    return std::make_shared<sds::CDummySndMgr>();
}

} // namespace wrappers
