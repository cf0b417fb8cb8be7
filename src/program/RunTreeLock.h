#pragma once

#include <string>

namespace sds {

// One program at a time on a run tree: two would write the same profiles,
// settings and log over each other, and lose jumps. The lock is held on the
// run tree's folder itself, so that a second program, refused, has changed
// no file; the system lets go of it as the program ends, however it ends.
// The profile folder, which a link may put anywhere and share between run
// trees, is locked as well, where it really lives.
class CRunTreeLock
{
public:
    // Takes the lock on `folder` (the working folder's parent: the run tree).
    explicit CRunTreeLock(const std::string& folder = "..");
    ~CRunTreeLock();
    CRunTreeLock(const CRunTreeLock&) = delete;
    CRunTreeLock& operator=(const CRunTreeLock&) = delete;

    // False when another program holds the run tree. A folder that cannot
    // be locked (a file system without locks) is taken as free.
    bool IsHeld() const { return m_Held; }

    // Takes the lock on the folder `profiles` leads to as well (made when it
    // is missing), unless it is the run tree's own. False when another
    // program holds it; `real` is then the folder's real path.
    bool HoldProfiles(const std::string& profiles, std::string& real);

private:
    int m_Folder = -1;
    int m_Profiles = -1;
    bool m_Held = true;
};

} // namespace sds
