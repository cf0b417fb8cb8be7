#include "app/ProfileMgr.h"

#include <algorithm>
#include <cstring>

#include <boost/filesystem.hpp>

#include "app/ProgramSetup.h"
#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/UserSettings.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace fs = boost::filesystem;

namespace sds {

namespace {

const char* const PROFILE_EXTENSION = ".profile";
// A file name holds at most 255 bytes, and the profile's file adds its
// extension, and its save the temporary file's suffix to that: a longer name
// could be created but never saved, losing every jump flown under it.
const std::string::size_type MAX_PROFILE_NAME =
    255 - std::strlen(PROFILE_EXTENSION) - std::strlen(xml::TEMPORARY_FILE_SUFFIX);

bool IsControl(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// The name as it can be shown in a message.
std::string Printable(std::string name)
{
    std::replace_if(name.begin(), name.end(), IsControl, '?');
    return name;
}

} // namespace

CProfileMgr::CProfileMgr(const xml::CNodePtr& profiles)
{
    m_Path = profiles->GetAttribute("Path")->GetValue();
    if (m_Path.empty())
        throw xml::CBadValueException(profiles->GetAttribute("Path")->GetPath() + " has an empty value");
    if (m_Path.back() != '/' && m_Path.back() != '\\')
        m_Path += '/';
    if (!fs::is_directory(m_Path))
        fs::create_directories(m_Path);
    // What a save cut off left in any profile's folder goes: the folders are
    // listed, no profile is read.
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Path))
        if (fs::is_directory(entry.status()))
            RemoveUnfinishedWritesIn(entry.path().string());

    Scan();
    if (m_Profiles.empty())
        CreateProfile(GetFreeName("default"));
    SDS_ASSERT(!m_Profiles.empty() && "There should be at least one profile created");
}

void CProfileMgr::Scan()
{
    m_Profiles.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(m_Path)) {
        if (!fs::is_directory(entry.status()))
            continue;
        const std::string name = entry.path().filename().string();
        if (IsValidProfileName(name) && fs::exists(GetProfileFile(name)))
            m_Profiles.push_back(name);
    }
    std::sort(m_Profiles.begin(), m_Profiles.end());
}

void CProfileMgr::CreateProfile(const std::string& name)
{
    CheckName(name);
    const std::string file = GetProfileFile(name);
    // Creating over an existing profile would wipe its jumps.
    if (fs::exists(file))
        throw CException("Profile '" + name + "' already exists");
    m_CurrentProfile = std::make_shared<CProfile>(name, m_Path + name + "/", file);
    Scan();
}

void CProfileMgr::SelectProfile(const std::string& name, bool create)
{
    CheckName(name);
    const std::string file = GetProfileFile(name);
    if (!fs::exists(file)) {
        if (!create)
            throw CException("Profile '" + name + "' does not exist");
        CreateProfile(name);
        return;
    }

    if (TryLoad(name))
        return;
    // The damaged file stays untouched for the user to mend.
    if (m_CurrentProfile) {
        ILogMgr::GetSingleton()->LogMessage("Staying with profile " + m_CurrentProfile->GetName());
        TellStandIn(file);
        return;
    }
    for (const std::string& other : m_Profiles) {
        if (other != name && TryLoad(other)) {
            ILogMgr::GetSingleton()->LogMessage("Using profile " + other);
            TellStandIn(file);
            return;
        }
    }
    // None on disk can be read: the jumps go to a new one.
    CreateProfile(GetFreeName("default"));
    TellStandIn(file);
}

void CProfileMgr::TellStandIn(const std::string& damagedFile)
{
    // The user must know whose jump log the jumps now go to.
    const std::string standIn = " Until then the jumps are recorded in profile '" +
                                Printable(m_CurrentProfile->GetName()) + "'.";
    const auto told = std::find_if(m_Notices.begin(), m_Notices.end(), [&damagedFile](const std::string& notice) {
        return notice.find(damagedFile) != std::string::npos;
    });
    if (told != m_Notices.end())
        *told += standIn;
    else
        m_Notices.push_back("The profile file " + damagedFile + " cannot be read." + standIn);
}

bool CProfileMgr::TryLoad(const std::string& name)
{
    const std::string file = GetProfileFile(name);
    try {
        m_CurrentProfile = std::make_shared<CProfile>(file);
        if (!m_CurrentProfile->GetCutOffNotice().empty())
            m_Notices.push_back(m_CurrentProfile->GetCutOffNotice());
        const std::vector<std::string>& unread = m_CurrentProfile->GetReadWarnings();
        if (!unread.empty() && m_Damaged.insert(file).second) {
            // A long profile may hold many: the box names the first ones.
            const std::size_t shown = 10;
            std::vector<std::string> lines(unread.begin(), unread.begin() + std::min(shown, unread.size()));
            if (unread.size() > shown)
                lines.push_back("and " + std::to_string(unread.size() - shown) + " more jumps, named in the log");
            m_Notices.push_back(
                DescribeUnusableValues(file, lines, "Those jumps count as 0 there; the file keeps them as they are."));
        }
        return true;
    } catch (const xml::CLoadException& e) {
        // Its what() only names the file again: the box says where and why.
        ILogMgr::GetSingleton()->LogError("Profile '" + name + "' could not be loaded: " + e.what() + ": " +
                                          e.GetReason());
        ReportDamage(file, e.GetReason());
        return false;
    } catch (const std::exception& e) {
        ILogMgr::GetSingleton()->LogError("Profile '" + name + "' could not be loaded: " + e.what());
        ReportDamage(file, e.what());
        return false;
    }
}

void CProfileMgr::ReportDamage(const std::string& file, const std::string& reason)
{
    if (!m_Damaged.insert(file).second)
        return;
    m_Notices.push_back("The profile file " + file + " cannot be read (" + reason +
                        "). It is left as it is; mend or remove it to use that profile again.");
}

std::vector<std::string> CProfileMgr::TakeNotices()
{
    std::vector<std::string> notices;
    notices.swap(m_Notices);
    return notices;
}

bool CProfileMgr::IsValidProfileName(const std::string& name, std::string* reason)
{
    static const std::string tooLong = "it is longer than " + std::to_string(MAX_PROFILE_NAME) + " bytes";
    const char* why = nullptr;
    if (name.empty())
        why = "it is empty";
    else if (name.size() > MAX_PROFILE_NAME)
        why = tooLong.c_str();
    else if (name.find_first_of("/\\") != std::string::npos)
        why = "it contains a slash or a backslash";
    else if (name.find("..") != std::string::npos)
        why = "it contains \"..\"";
    else if (name == ".")
        why = "it is \".\"";
    else if (std::any_of(name.begin(), name.end(), IsControl))
        why = "it contains a control character";
    if (why && reason)
        *reason = why;
    return why == nullptr;
}

void CProfileMgr::CheckName(const std::string& name)
{
    std::string reason;
    if (!IsValidProfileName(name, &reason))
        throw CException("The profile name '" + Printable(name) + "' is not allowed: " + reason);
}

std::string CProfileMgr::GetProfileFile(const std::string& name) const
{
    return m_Path + name + "/" + name + PROFILE_EXTENSION;
}

std::string CProfileMgr::GetFreeName(const std::string& base) const
{
    std::string name = base;
    for (int n = 2; fs::exists(GetProfileFile(name)); ++n)
        name = base + std::to_string(n);
    return name;
}

} // namespace sds
