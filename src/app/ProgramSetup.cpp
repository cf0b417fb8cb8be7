/*
 * Startup helpers around the two XML files the program reads. The main configuration is loaded
 * through the resource service, and its "Application"/"Settings" path names the user's settings
 * file, which this code then loads, checks and saves. A settings file that cannot be used is
 * replaced in memory by an empty "Settings" element rather than stopping the start. The
 * configuration tree can also be edited in place before use, dropping one renderer plug-in, and
 * each edition name is mapped to an icon number.
 */
#include "app/ProgramSetup.h"

#include <iostream>
#include <stdexcept>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "app/ProfileMgr.h"
#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/IResourceMgr.h"
#include "core/UserSettings.h"
#include "core/XmlFile.h"

namespace sds {

namespace {

const char* const CONFIG_FILE = "../conf/conf.xml";

// The part of a plug-in entry after the last slash.
std::string PluginFileName(const std::string& plugin)
{
    // Both separators are searched, so Windows and POSIX paths work: "plugins/RenderSystem_GL"
    // gives "RenderSystem_GL", and a name without a separator comes back whole.
    const std::string::size_type slash = plugin.find_last_of("/\\");
    return slash == std::string::npos ? plugin : plugin.substr(slash + 1);
}

} // namespace

xml::CNodePtr LoadConfiguration()
{
    const xml::CNodePtr file = IResourceMgr::GetSingleton()->LoadXml(CONFIG_FILE, "");
    // Calling GetChild on a null tree would crash, so the null is passed back for the caller to
    // handle.
    if (!file)
        return file;
    return file->GetChild("sds");
}

std::string GetSettingsPath(const xml::CNodePtr& config)
{
    return config->GetChild("Application")->GetChild("Settings")->GetAttribute("Path")->GetValue();
}

xml::CNodePtr LoadSettings(const std::string& path, std::string& notice)
{
    notice.clear();
    RemoveUnfinishedWrite(path);
    xml::CNodePtr settings;
    boost::system::error_code error;
    if (boost::filesystem::exists(path, error)) {
        notice = UseUserFile(
            *IResourceMgr::GetSingleton(), path, "Settings",
            [&settings](const xml::CNodePtr& file) {
                std::string reason;
                // The name becomes a profile's folder and file name, so a bad one is refused here.
                // The throw lets UseUserFile set the file aside.
                if (file->HasAttribute("Profile") &&
                    !CProfileMgr::IsValidProfileName(file->GetAttribute("Profile")->GetValue(), &reason))
                    throw CException("the profile it names cannot be used: " + reason);
                // This is only reached once the checks pass, so a rejected file leaves `settings`
                // null and the empty default below is used.
                settings = file;
            },
            "The program starts with its default settings.");
    }
    return settings ? settings : xml::CNodePtr(new xml::CNode("Settings", false));
}

std::string DescribeUnusableSettings(const std::string& path, const xml::CNodePtr& settings,
                                     const xml::CNodePtr& config)
{
    return DescribeUnusableValues(path, FindUnusableUserSettings(settings, config),
                                  "The file keeps them until you save the settings.");
}

bool SaveSettings(const std::string& path, const xml::CNodePtr& settings)
{
    xml::TrimNodeValues(*settings);
    // A program started from its built-in defaults alone has no conf/ yet.
    const boost::filesystem::path folder = boost::filesystem::path(path).parent_path();
    boost::system::error_code ignored;
    // A bare file name such as "conf.xml" has an empty parent path. A failed folder creation is
    // ignored because the save itself reports the failure.
    if (!folder.empty())
        boost::filesystem::create_directories(folder, ignored);
    if (xml::SaveXmlFile(path, settings))
        return true;
    const std::string message = "The settings could not be written to " + path + xml::Bracketed(xml::GetSaveFailure());
    std::cerr << message << std::endl;
    ILogMgr::GetSingleton()->LogError(message);
    return false;
}

void ForceRenderer(const xml::CNodePtr& config, const std::string& renderer)
{
    std::string dropped;
    if (renderer == "OpenGL")
        dropped = "RenderSystem_Direct3D9";
    else if (renderer == "DirectX")
        dropped = "RenderSystem_GL";
    else
        return;

    const xml::CNodePtr gfx = config->GetChild("Application")->GetChild("GfxCfg");
    if (!gfx->HasChild("Plugin"))
        return;
    for (auto it = gfx->GetChildrenBegin("Plugin"); it != gfx->GetChildrenEnd("Plugin"); ++it) {
        const xml::CNodePtr plugin = it->second;
        // The plug-in's name falls back to its "Id" attribute, then to an empty string, which
        // matches neither dropped plug-in.
        const std::string name = plugin->GetAttribute("Name", plugin->GetAttribute("Id", "").c_str());
        if (name == dropped || PluginFileName(name) == dropped) {
            gfx->RemoveChild(plugin);
            // Only the first matching entry is removed.
            return;
        }
    }
}

int GetEditionIcon(const std::string& edition)
{
    if (edition == "SkorvelPersonal" || edition == "SkorvelInstructor")
        return 109;
    if (edition == "MerrowickPersonal" || edition == "MerrowickInstructor")
        return 108;
    if (edition == "DovuvUvozeVozediza")
        return 107;
    // Any other edition, including an empty string, gets 102.
    return 102;
}

} // namespace sds
