#include "sound/openal/ALDeviceList.h"

#include <algorithm>
#include <cstring>

namespace wrappers {
namespace details {

CALDeviceApi CALDeviceApi::Linked()
{
    CALDeviceApi api;
    api.alcIsExtensionPresent = ::alcIsExtensionPresent;
    api.alcGetString = ::alcGetString;
    return api;
}

ALDeviceList::ALDeviceList(const CALDeviceApi& api)
{
    if (!api.alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        return;
    const char* names = api.alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (!names)
        return;
    const char* defaultName = api.alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    // A sequence of zero-terminated names ended by an empty one.
    for (const char* name = names; *name; name += std::strlen(name) + 1) {
        auto record = std::find(m_Devices.begin(), m_Devices.end(), name);
        if (record == m_Devices.end())
            record = m_Devices.insert(m_Devices.end(), name);
        if (m_DefaultDevice < 0 && defaultName && std::strcmp(name, defaultName) == 0)
            m_DefaultDevice = static_cast<int>(record - m_Devices.begin());
    }
}

const char* ALDeviceList::GetDeviceName(int index) const
{
    if (index < 0 || index >= GetNumDevices())
        return nullptr;
    return m_Devices[static_cast<std::size_t>(index)].c_str();
}

} // namespace details
} // namespace wrappers
