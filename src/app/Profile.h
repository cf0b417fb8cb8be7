#pragma once

#include <string>
#include <vector>

#include "app/JumpRecord.h"
#include "core/Node.h"

namespace sds {

// A user of the program with the log of that user's jumps. It lives in a
// folder of its own holding "<name>.profile" and the jumps' trajectory files.
// A jump is added by appending it to "<name>.jumps" beside the profile file,
// which holds the jumps flown since that file was last written whole: a long
// log is never written again for one more jump. The profile file is written
// whole when the profile is created, by Save, and when the profile is released
// with jumps that are not on disk (a failed append, a file removed meanwhile)
// or with added jumps and a few hundred jumps at most.
class CProfile
{
public:
    // Loads a profile from its file and the jumps added to it since. The name
    // and the folder are taken from the file's path, never from the file, so
    // a file cannot send writes outside its own folder. A file that is not
    // readable XML, has another document element or a "Jump" missing an
    // attribute throws, and so do added jumps that cannot be read; a last one
    // cut off while it was being appended is left out with a warning.
    explicit CProfile(const std::string& file);
    // A new, empty profile: creates its folder, writes its file and, when it
    // could, logs "Created profile " and the name (else the write's error).
    CProfile(const std::string& name, const std::string& path, const std::string& file);
    // Writes the profile.
    ~CProfile();

    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Writes the profile file whole with every jump, or not at all, and then
    // drops the added jumps' file; a failure is logged and false.
    bool Save();
    // Appends the jump to the profile and to its added jumps on disk, whole
    // or not at all; a failure is logged and false (the jump stays in the
    // profile, and its release writes the file whole).
    bool AddJump(const CJumpRecord& jump);
    // Why the profile cannot keep the jump: with it, the profile or its added
    // jumps would hold more jumps or bytes than a profile may, and the next
    // load would refuse the whole profile. Empty when it can.
    std::string WhyFull(const CJumpRecord& jump) const;

    const std::string& GetName() const { return m_Name; }
    // The profile's folder, ending in "/".
    const std::string& GetPath() const { return m_Path; }
    // The path of a jump's trajectory file. Its name comes from the profile
    // file, which anyone may edit: only a plain file name of a regular file in
    // the profile's folder is read (a device or a pipe would hold the program).
    // Empty, with `reason` set, otherwise.
    std::string GetDataFilePath(const CJumpRecord& jump, std::string& reason) const;
    const std::string& GetFile() const { return m_File; }
    // "<name>.jumps" in the profile's folder: the jumps added since the
    // profile file was written whole.
    std::string GetAddedFile() const;
    const std::vector<CJumpRecord>& GetJumps() const { return m_Jumps; }
    // One line for each jump of the file that had a number or position that
    // could not be read (kept as it was); each is logged as a warning too.
    const std::vector<std::string>& GetReadWarnings() const { return m_ReadWarnings; }
    // What the user must be told of an added jump that was cut off while it
    // was written (the program ended during the write) and so is left out;
    // empty when none was.
    const std::string& GetCutOffNotice() const { return m_CutOffNotice; }

    // The jumps of a "Profile" element; a "Jump" missing an attribute, or with
    // an empty "Number", throws the XML layer's exception.
    static std::vector<CJumpRecord> ReadJumps(const xml::CNodePtr& profile);

    // The file of added jumps that goes with a profile file.
    static std::string AddedFileOf(const std::string& file);

private:
    void ReadAddedJumps(std::size_t inFile);
    void Warn(const std::string& warning);
    // Whether every jump is on disk, as far as the files' presence tells.
    bool IsStored() const;

    std::string m_Path;
    std::string m_Name;
    std::string m_File;
    std::vector<CJumpRecord> m_Jumps;
    std::vector<std::string> m_ReadWarnings;
    std::string m_CutOffNotice;
    // The jumps on disk, the profile file's and the added ones; and the bytes
    // of the added jumps' file that hold them (-1 when there is no such file).
    std::size_t m_Stored = 0;
    long long m_AddedBytes = -1;
};

} // namespace sds
