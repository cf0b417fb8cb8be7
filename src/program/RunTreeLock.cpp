#include "program/RunTreeLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sds {

CRunTreeLock::CRunTreeLock(const std::string& folder)
    : m_Folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_Folder >= 0 && ::flock(m_Folder, LOCK_EX | LOCK_NB) != 0)
        m_Held = errno != EWOULDBLOCK;
}

CRunTreeLock::~CRunTreeLock()
{
    if (m_Folder >= 0)
        ::close(m_Folder);
}

} // namespace sds
