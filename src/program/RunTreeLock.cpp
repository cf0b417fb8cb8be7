#include "program/RunTreeLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

namespace sds {

namespace {

// False only when another program holds the folder's lock.
bool Lock(int folder)
{
    return folder < 0 || ::flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

} // namespace

CRunTreeLock::CRunTreeLock(const std::string& folder)
    : m_Folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    m_Held = Lock(m_Folder);
}

CRunTreeLock::~CRunTreeLock()
{
    if (m_Profiles >= 0)
        ::close(m_Profiles);
    if (m_Folder >= 0)
        ::close(m_Folder);
}

bool CRunTreeLock::HoldProfiles(const std::string& profiles, std::string& real)
{
    boost::system::error_code error;
    boost::filesystem::create_directories(profiles, error);
    // Opening follows the links to the folder itself, whose one lock every
    // run tree sharing it meets.
    const int folder = ::open(profiles.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat tree {}, shared {};
    if (folder < 0 || (m_Folder >= 0 && ::fstat(m_Folder, &tree) == 0 && ::fstat(folder, &shared) == 0 &&
                       tree.st_dev == shared.st_dev && tree.st_ino == shared.st_ino)) {
        // A second lock on the run tree's folder would be refused to this very program.
        if (folder >= 0)
            ::close(folder);
        return true;
    }
    if (Lock(folder)) {
        m_Profiles = folder;
        return true;
    }
    ::close(folder);
    real = boost::filesystem::canonical(profiles, error).string();
    if (error)
        real = profiles;
    return false;
}

} // namespace sds
