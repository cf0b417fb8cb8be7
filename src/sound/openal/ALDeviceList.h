#pragma once

#include <string>
#include <vector>

#include <AL/alc.h>

namespace wrappers {
namespace details {

// The OpenAL entry points the device list uses. Linked() gives the library's
// own; tests hand in others to play a system's devices.
struct CALDeviceApi
{
    LPALCISEXTENSIONPRESENT alcIsExtensionPresent = nullptr;
    LPALCGETSTRING alcGetString = nullptr;

    static CALDeviceApi Linked();
};

// The sound devices the installed OpenAL names, each once, and which of them
// is its default. None is opened: opening one starts its mixer, which costs the
// program's start more than the names are worth. Every failure gives a shorter
// or empty list, never an exception.
class ALDeviceList
{
public:
    explicit ALDeviceList(const CALDeviceApi& api = CALDeviceApi::Linked());

    int GetNumDevices() const { return static_cast<int>(m_Devices.size()); }
    // The record of the device OpenAL names as its default; -1 when it names
    // none that is listed, and GetDeviceName then gives null.
    int GetDefaultDevice() const { return m_DefaultDevice; }
    // Null for an index outside the records.
    const char* GetDeviceName(int index) const;

private:
    std::vector<std::string> m_Devices;
    int m_DefaultDevice = -1;
};

} // namespace details
} // namespace wrappers
