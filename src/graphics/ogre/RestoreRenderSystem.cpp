#include "graphics/ogre/RestoreRenderSystem.h"

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include <boost/filesystem.hpp>
#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreRenderSystem.h>
#include <OGRE/OgreRoot.h>

#include "core/FileAccess.h"
#include "core/ILogMgr.h"
#include "core/UserFile.h"
#include "core/UserSettings.h"

namespace wrappers {

namespace {

typedef std::map<std::string, std::map<std::string, std::string>> COptionValues;

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

COptionValues CurrentValues(Ogre::Root& root)
{
    COptionValues values;
    for (Ogre::RenderSystem* renderSystem : root.getAvailableRenderers())
        for (const auto& option : renderSystem->getConfigOptions())
            values[renderSystem->getName()][option.first] = option.second.currentValue;
    return values;
}

// An option the file set, with the value it had before.
struct CApplied
{
    std::string Name;
    std::string Value;
    std::string Before;
};

bool Offers(const Ogre::ConfigOption& option)
{
    // The render system pads its numbers ("1024 x  768"): blanks do not count.
    const std::vector<std::string>& offered = option.possibleValues;
    return offered.empty() || std::any_of(offered.begin(), offered.end(), [&option](const std::string& value) {
               return WithoutBlanks(value) == WithoutBlanks(option.currentValue);
           });
}

// Sets the file's options of one render system, each one on its own: an
// option it does not have, a value it refuses or one out of the values it
// offers (the render system would take a video mode the screen does not
// offer and fail to open the window) keeps the value it had and is named in
// `unusable`.
std::vector<CApplied> ApplySection(Ogre::RenderSystem& renderSystem, const Ogre::ConfigFile::SettingsMultiMap& settings,
                                   std::vector<std::string>& unusable)
{
    std::vector<CApplied> set;
    const std::string section = "[" + renderSystem.getName() + "] ";
    for (const auto& setting : settings) {
        const Ogre::ConfigOptionMap& options = renderSystem.getConfigOptions();
        const auto option = options.find(setting.first);
        if (option == options.end()) {
            unusable.push_back(section + setting.first + " is not an option of this render system; it is left out");
            continue;
        }
        const std::string before = option->second.currentValue;
        try {
            renderSystem.setConfigOption(setting.first, setting.second);
            set.push_back(CApplied{setting.first, setting.second, before});
        } catch (const std::exception& e) {
            unusable.push_back(sds::DescribeUnusableValue(section + setting.first, setting.second,
                                                          std::string("refused: ") + e.what(), "'" + before + "'"));
        }
    }
    // What one option offers may hang on another (the frequencies on the
    // video mode): checked once all are set.
    std::vector<CApplied> applied;
    for (const CApplied& option : set) {
        if (Offers(renderSystem.getConfigOptions().at(option.Name))) {
            applied.push_back(option);
            continue;
        }
        renderSystem.setConfigOption(option.Name, option.Before);
        unusable.push_back(sds::DescribeUnusableValue(section + option.Name, option.Value,
                                                      "not one the render system offers", "'" + option.Before + "'"));
    }
    return applied;
}

// The chosen render system refuses the options together: the one whose
// earlier value ends the complaint keeps that value and is named. The
// complaint, empty when one such option was found.
std::string MendRefusedOption(Ogre::RenderSystem& renderSystem, const std::vector<CApplied>& applied,
                              const std::string& complaint, std::vector<std::string>& unusable)
{
    for (const CApplied& option : applied) {
        renderSystem.setConfigOption(option.Name, option.Before);
        if (renderSystem.validateConfigOptions().empty()) {
            unusable.push_back(sds::DescribeUnusableValue("[" + renderSystem.getName() + "] " + option.Name,
                                                          option.Value, "refused: " + complaint,
                                                          "'" + option.Before + "'"));
            return std::string();
        }
        renderSystem.setConfigOption(option.Name, option.Value);
    }
    return complaint;
}

// The file's options on their render systems; the complaint, empty when the
// chosen render system takes them, values it cannot take left at what they
// were and named in `unusable`. `readable` false: the file is no graphics
// settings file at all.
std::string Apply(Ogre::Root& root, const std::string& path, std::vector<std::string>& unusable, bool& readable)
{
    Ogre::ConfigFile file;
    std::vector<std::uint8_t> bytes = sds::ReadBoundedFile(path, sds::MAX_CONFIGURATION_BYTES);
    // An editor may have put a byte order mark before the first line, which
    // then named no render system and the whole file was set aside.
    const std::size_t mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    // As the rendering engine reads its own file: values keep their blanks.
    file.load(
        Ogre::DataStreamPtr(OGRE_NEW Ogre::MemoryDataStream(bytes.data() + mark, bytes.size() - mark, false, true)),
        "\t:=", false);
    const std::string chosen = file.getSetting("Render System");
    readable = !chosen.empty();
    if (!readable)
        return "it names no render system";
    Ogre::RenderSystem* renderSystem = root.getRenderSystemByName(chosen);
    if (!renderSystem) {
        unusable.push_back(
            sds::DescribeUnusableValue("Render System", chosen, "not a render system that is loaded", "the default"));
        return "render system '" + chosen + "' is not loaded";
    }
    std::vector<CApplied> applied;
    for (const auto& section : file.getSettingsBySection()) {
        Ogre::RenderSystem* system = root.getRenderSystemByName(section.first);
        if (!system)
            continue;
        std::vector<CApplied> set = ApplySection(*system, section.second, unusable);
        if (system == renderSystem)
            applied = std::move(set);
    }
    std::string complaint = renderSystem->validateConfigOptions();
    if (!complaint.empty())
        complaint = MendRefusedOption(*renderSystem, applied, complaint, unusable);
    if (complaint.empty())
        root.setRenderSystem(renderSystem);
    else
        unusable.push_back("The options together are refused (" + complaint + "); the defaults are used");
    return complaint;
}

} // namespace

bool RestoreRenderSystem(Ogre::Root& root, const std::string& path, std::string& notice)
{
    notice.clear();
    boost::system::error_code error;
    if (path.empty() || !boost::filesystem::is_regular_file(path, error))
        return false;

    const COptionValues before = CurrentValues(root);
    std::string complaint;
    std::vector<std::string> unusable;
    bool readable = true;
    try {
        complaint = Apply(root, path, unusable, readable);
    } catch (const std::exception& e) {
        // The file cannot be read.
        complaint = e.what();
        readable = false;
    }
    // A value that cannot be used takes the default; the file stays as the
    // user left it until the settings are saved.
    notice = sds::DescribeUnusableValues(path, unusable, "The file keeps them until you save the video settings.");
    if (!notice.empty())
        sds::ILogMgr::GetSingleton()->LogWarning(notice);
    if (complaint.empty())
        return true;

    for (const auto& system : before) {
        Ogre::RenderSystem* renderSystem = root.getRenderSystemByName(system.first);
        for (const auto& option : system.second) {
            try {
                renderSystem->setConfigOption(option.first, option.second);
            } catch (const std::exception& e) {
                sds::ILogMgr::GetSingleton()->LogWarning("Cannot restore renderer option " + option.first + ": " +
                                                         e.what());
            }
        }
    }
    if (readable)
        return false;
    // No graphics settings at all: set aside, so that the next save writes a
    // good one without losing what was there.
    std::string failure;
    const std::string aside = sds::SetFileAside(path, failure);
    const std::string kept = aside.empty() ? "it cannot be set aside: " + failure : "it is kept as " + aside;
    sds::ILogMgr::GetSingleton()->LogWarning("The graphics settings file " + path + " is not used (" + complaint +
                                             "); " + kept);
    notice = "The graphics settings file " + path + " cannot be used (" + complaint + "); " + kept +
             ".\nThe program starts with its default video settings.";
    return false;
}

} // namespace wrappers
