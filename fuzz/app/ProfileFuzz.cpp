/*
 * Splits the fuzzer's bytes into a profile file and its added-jumps file in a temporary folder
 * made once per process, loads a CProfile from them, records each jump as written XML, saves, and
 * loads the saved file again. Inputs the profile refuses to load or to save end the run quietly. A
 * reload that throws, or one whose jumps are written differently, stops the run through Check.
 */
#include "fuzz/app/ProfileFuzz.h"

#include <stdlib.h>
#include <unistd.h>

#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Profile.h"
#include "core/ILogMgr.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/QuietLog.h"
#include "fuzz/core/XmlFuzz.h"

namespace sds {
namespace fuzz {

namespace {

// The profile's folder, made once for the run.
const std::string& Folder()
{
    // The lambda runs once, on the first call, so every input of the run reuses one folder; a
    // failed mkdtemp stops the run through Check.
    static const std::string folder = [] {
        char name[] = "/tmp/sds-fuzz-profile-XXXXXX";
        Check(::mkdtemp(name) != nullptr);
        return std::string(name) + "/";
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each jump as the profile writes it.
std::vector<std::string> Written(const CProfile& profile)
{
    std::vector<std::string> jumps;
    for (const CJumpRecord& jump : profile.GetJumps()) {
        std::ostringstream text;
        xml::WriteNode(text, *jump.ToNode(), "");
        jumps.push_back(text.str());
    }
    return jumps;
}

} // namespace

int FuzzProfile(const std::uint8_t* data, std::size_t size)
{
    QuietXmlMessages();
    // The profile warns of what it cannot read; a test that replays the
    // corpus may have its own log.
    std::unique_ptr<CQuietLog> log;
    // A quiet log is made only when no log singleton exists yet; the unique_ptr frees it when this
    // call returns.
    if (!ILogMgr::GetSingleton())
        log = std::make_unique<CQuietLog>();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = Folder() + "fuzz.profile";
    const std::string added = CProfile::AddedFileOf(file);
    // Example: bytes "a\0b" give the profile "a" and the added file "b"; with no NUL the whole
    // input is the profile, and an added file left from an earlier input is unlinked.
    const std::size_t split = bytes.find('\0');
    Write(file, bytes.substr(0, split));
    if (split == std::string::npos)
        ::unlink(added.c_str());
    else
        Write(added, bytes.substr(split + 1));

    // Filled before Save, so the check compares the jumps as first loaded with those read back
    // from the saved file.
    std::vector<std::string> before;
    try {
        CProfile profile(file);
        before = Written(profile);
        if (!profile.Save())
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    try {
        const CProfile again(file);
        Check(Written(again) == before);
    } catch (const std::exception&) {
        Check(false);
    }
    return 0;
}

SDS_FUZZ_EXPORT(FuzzProfile)

} // namespace fuzz
} // namespace sds
