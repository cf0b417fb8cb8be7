#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/openal/ALDeviceList.h"

using wrappers::details::ALDeviceList;
using wrappers::details::CALDeviceApi;

namespace {

// A system's OpenAL as the device list sees it. The list has no way to open a
// device: its entry points are only the two that name them.
struct CFakeOpenAL
{
    bool Enumeration = true;
    bool NullNames = false;
    std::vector<std::string> Listed;
    std::string DefaultName;

    std::string NameList;
};

CFakeOpenAL* g_AL = nullptr;

ALCboolean IsExtensionPresent(ALCdevice* device, const ALCchar* name)
{
    return !device && g_AL->Enumeration && std::string(name) == "ALC_ENUMERATION_EXT";
}
const ALCchar* GetString(ALCdevice*, ALCenum what)
{
    if (what == ALC_DEFAULT_DEVICE_SPECIFIER)
        return g_AL->DefaultName.c_str();
    if (g_AL->NullNames)
        return nullptr;
    g_AL->NameList.clear();
    for (const std::string& name : g_AL->Listed)
        g_AL->NameList += name + '\0';
    g_AL->NameList += '\0';
    return g_AL->NameList.c_str();
}

class ALDeviceListFake : public ::testing::Test
{
protected:
    ALDeviceListFake() { g_AL = &m_AL; }
    ~ALDeviceListFake() override { g_AL = nullptr; }

    static CALDeviceApi Api()
    {
        CALDeviceApi api;
        api.alcIsExtensionPresent = &IsExtensionPresent;
        api.alcGetString = &GetString;
        return api;
    }

    CFakeOpenAL m_AL;
};

} // namespace

TEST_F(ALDeviceListFake, ListsEachDeviceOnce)
{
    m_AL.Listed = {"Speakers", "Headphones", "Speakers"};
    m_AL.DefaultName = "Headphones";
    const ALDeviceList list(Api());

    ASSERT_EQ(2, list.GetNumDevices());
    EXPECT_STREQ("Speakers", list.GetDeviceName(0));
    EXPECT_STREQ("Headphones", list.GetDeviceName(1));
    EXPECT_EQ(1, list.GetDefaultDevice());
    EXPECT_EQ(nullptr, list.GetDeviceName(2));
    EXPECT_EQ(nullptr, list.GetDeviceName(-1));
}

TEST_F(ALDeviceListFake, TheDefaultIsTheRecordOfTheDeviceNamedAsDefault)
{
    m_AL.Listed = {"Broken", "Speakers", "Headphones"};
    m_AL.DefaultName = "Speakers";
    EXPECT_STREQ("Speakers", ALDeviceList(Api()).GetDeviceName(ALDeviceList(Api()).GetDefaultDevice()));

    // A default listed twice is its first record.
    m_AL.Listed = {"Headphones", "Speakers", "Headphones"};
    m_AL.DefaultName = "Headphones";
    const ALDeviceList twice(Api());
    ASSERT_EQ(2, twice.GetNumDevices());
    EXPECT_EQ(0, twice.GetDefaultDevice());

    // A default that is not listed gives no name: no other device is taken.
    m_AL.DefaultName = "Elsewhere";
    const ALDeviceList elsewhere(Api());
    EXPECT_EQ(-1, elsewhere.GetDefaultDevice());
    EXPECT_EQ(nullptr, elsewhere.GetDeviceName(elsewhere.GetDefaultDevice()));
}

TEST_F(ALDeviceListFake, AnOpenALThatNamesNoDevicesGivesAnEmptyList)
{
    m_AL.Listed = {"Speakers"};
    m_AL.DefaultName = "Speakers";
    m_AL.Enumeration = false;
    EXPECT_EQ(0, ALDeviceList(Api()).GetNumDevices());
    EXPECT_EQ(-1, ALDeviceList(Api()).GetDefaultDevice());

    m_AL.Enumeration = true;
    m_AL.NullNames = true;
    EXPECT_EQ(0, ALDeviceList(Api()).GetNumDevices());
}
