#include "app/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <sstream>
#include <string_view>

#include <boost/filesystem.hpp>

#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/PackedNodes.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace sds {

namespace {

const char* const ADDED_EXTENSION = ".jumps";
// The added jumps' file is this element's start tag and the jumps, never
// closed, so that a jump is added by appending it. "After" is the number of
// jumps in the profile file the added ones follow.
const char* const ADDED_ELEMENT = "AddedJumps";
// Each jump is written at the file's top level: a line that begins with this
// begins a jump, and no line within one does (the writer indents what is
// inside an element and escapes "<" in values).
const char* const JUMP_START = "\n<Jump";
// A profile of no more jumps than this is written whole when it is released,
// its added jumps with the others in its file: that takes a few milliseconds.
// A longer one keeps them apart, for its next load to read.
const std::size_t WRITTEN_WHOLE_ON_RELEASE = 500;
// What a profile file, and its added jumps, may hold: twenty times the jumps
// of a long life of jumping, every one a record kept while the program runs.
// A file of millions of empty jumps took gigabytes and minutes to read.
const std::size_t MAX_JUMPS = 200000;
// A jump as the program writes it holds some 35 elements and attributes, its
// own and its rows'; a profile as many as 60 a jump.
const std::size_t MAX_JUMP_NODES = 1000;
const xml::CNodeLimits PROFILE_NODES{60 * MAX_JUMPS, MAX_JUMP_NODES};

// A file holding more than a profile may: refused whole, never taken for one
// whose last jump was cut off while it was written.
class CBeyondBounds : public xml::CLoadException
{
public:
    CBeyondBounds(const std::string& source, const std::string& reason)
        : xml::CLoadException("Could not load " + source, reason)
    {
    }
};

std::string TooManyJumps()
{
    return "it holds more than the " + std::to_string(MAX_JUMPS) + " jumps a profile may";
}

// False when there is no file; throws when there is one that cannot be read.
bool ReadWhole(const std::string& path, std::string& text)
{
    boost::system::error_code error;
    if (boost::filesystem::symlink_status(path, error).type() == boost::filesystem::file_not_found)
        return false;
    text = ReadUserFile(path);
    return true;
}

// Reads the jumps among the children handed out, one by one: a profile of
// thousands of jumps is never whole in memory as a tree.
std::function<void(const xml::CNodePtr&)> JumpReader(std::vector<CJumpRecord>& jumps, const std::string& source)
{
    return [&jumps, &source, entries = std::size_t(0)](const xml::CNodePtr& child) mutable {
        if (++entries > MAX_JUMPS)
            throw CBeyondBounds(source, TooManyJumps());
        if (child->GetName() != "Jump")
            return;
        // The reader keeps the layout blanks as values; drop them so that
        // saving does not add to them each time.
        xml::TrimNodeValues(*child);
        jumps.push_back(CJumpRecord::FromNode(child));
    };
}

// Reads a profile's document straight into its jumps from the plain reader,
// with no tree of each jump between: the tree it leaves is the one the full
// reader's child-by-child read returns, the document element with its
// attributes alone, and each "Jump" is read as JumpReader reads it.
class CPlainJumpsReader : public xml::IPlainXmlHandler
{
public:
    CPlainJumpsReader(const std::string& source, std::vector<CJumpRecord>& jumps)
        : m_Root(new xml::CNode("XmlFile", source, nullptr, false)), m_Jumps(jumps)
    {
        m_Root->AddAttribute("Name", source);
    }

    const xml::CNodePtr& GetRoot() const { return m_Root; }
    // Why the file holds more than a profile may; empty when it does not.
    const std::string& GetRefusal() const { return m_Refusal; }

    void StartElement(std::string_view name, const xml::CPlainAttribute* attributes, std::size_t count) override
    {
        ++m_Depth;
        // Bound as the full reader bounds the file (PROFILE_NODES), and by
        // its jumps: past a bound the rest is only read through.
        m_Nodes += 1 + count;
        if (m_Depth == 2) {
            ++m_Entries;
            m_EntryNodes = 0;
        }
        if (m_Depth >= 2)
            m_EntryNodes += 1 + count;
        if (m_Refusal.empty()) {
            if (m_Nodes > PROFILE_NODES.Document)
                m_Refusal =
                    "the file holds more than " + std::to_string(PROFILE_NODES.Document) + " elements and attributes";
            else if (m_Entries > MAX_JUMPS)
                m_Refusal = TooManyJumps();
            else if (m_EntryNodes > PROFILE_NODES.Child)
                m_Refusal = "entry " + std::to_string(m_Entries) + " holds more than " +
                            std::to_string(PROFILE_NODES.Child) + " elements and attributes";
        }
        if (!m_Refusal.empty()) {
            m_InJump = false;
            return;
        }
        if (m_Depth == 1) {
            const xml::CNodePtr document = m_Root->AddChild(std::string(name));
            for (std::size_t i = 0; i < count; ++i)
                document->AddAttribute(std::string(attributes[i].Name), std::string(attributes[i].Value));
        } else if (m_Depth == 2) {
            m_InJump = name == "Jump";
            if (!m_InJump)
                return;
            for (std::string* text :
                 {&m_Texts.Number, &m_Texts.Location, &m_Texts.DataFile, &m_Texts.StartPos, &m_Texts.FinishPos})
                text->clear();
            for (std::size_t i = 0; i < count; ++i) {
                const std::string_view attribute = attributes[i].Name;
                std::string* const text = attribute == "Number"      ? &m_Texts.Number
                                          : attribute == "Location"  ? &m_Texts.Location
                                          : attribute == "DataFile"  ? &m_Texts.DataFile
                                          : attribute == "StartPos"  ? &m_Texts.StartPos
                                          : attribute == "FinishPos" ? &m_Texts.FinishPos
                                                                     : nullptr;
                if (text)
                    text->assign(attributes[i].Value.data(), attributes[i].Value.size());
            }
        } else if (m_InJump) {
            m_Info.StartElement(name, attributes, count);
        }
    }

    void Characters(std::string_view text) override
    {
        if (m_Depth > 2 && m_InJump)
            m_Info.Characters(text);
    }

    void EndElement() override
    {
        if (m_Depth > 2 && m_InJump)
            m_Info.EndElement();
        else if (m_Depth == 2 && m_InJump)
            m_Jumps.push_back(CJumpRecord::FromTexts(m_Texts, m_Info.TakeTrimmed()));
        --m_Depth;
    }

private:
    xml::CNodePtr m_Root;
    std::vector<CJumpRecord>& m_Jumps;
    unsigned m_Depth = 0;
    bool m_InJump = false;
    std::size_t m_Nodes = 0;
    std::size_t m_Entries = 0;
    std::size_t m_EntryNodes = 0;
    std::string m_Refusal;
    CJumpRecord::CTexts m_Texts;
    xml::CPackedNodesBuilder m_Info;
};

// The document (`text`, else the file `source`) read by the plain reader, or
// null with no jumps when it needs the full reader.
xml::CNodePtr ReadPlainJumps(const std::string* text, const std::string& source, std::vector<CJumpRecord>& jumps)
{
    const std::size_t before = jumps.size();
    CPlainJumpsReader reader(source, jumps);
    const bool read = text ? xml::ReadPlainXml(*text, source, reader) : xml::ReadPlainXmlFile(source, reader);
    if (read && reader.GetRefusal().empty())
        return reader.GetRoot();
    jumps.erase(jumps.begin() + static_cast<std::ptrdiff_t>(before), jumps.end());
    if (read)
        throw CBeyondBounds(source, reader.GetRefusal());
    return nullptr;
}

// The "AddedJumps" element of the file's text, with its jumps, or null when
// it is not whole XML.
xml::CNodePtr ReadAdded(const std::string& text, const std::string& source, std::vector<CJumpRecord>& jumps)
{
    try {
        const std::string whole = text + "</" + ADDED_ELEMENT + ">";
        xml::CNodePtr root = ReadPlainJumps(&whole, source, jumps);
        if (!root)
            root = xml::LoadXmlFromMemoryChildByChild(whole, source, JumpReader(jumps, source), "", PROFILE_NODES);
        if (root && root->HasChild(ADDED_ELEMENT))
            return root->GetChild(ADDED_ELEMENT);
    } catch (const CBeyondBounds&) {
        throw;
    } catch (const std::exception&) {
    }
    jumps.clear();
    return nullptr;
}

bool WriteAt(int fd, const std::string& text, off_t at)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = pwrite(fd, text.data() + done, text.size() - done, at + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Appends to the file the bytes it is known to hold, cutting off what an
// append that was cut off left after them. False, with the file as it was
// known, when the text cannot go in whole, or when the file holds fewer bytes.
bool AppendTo(const std::string& path, off_t known, const std::string& text)
{
    // Never through a link: the file is the one this program made in the profile's folder.
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool appended = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= known &&
                    (status.st_size == known || ftruncate(fd, known) == 0);
    if (appended && !WriteAt(fd, text, known)) {
        appended = false;
        if (ftruncate(fd, known) != 0)
            ILogMgr::GetSingleton()->LogError("Could not take a half-written jump back out of " + path);
    }
    return close(fd) == 0 && appended;
}

} // namespace

CProfile::CProfile(const std::string& file) : m_File(file)
{
    const boost::filesystem::path path(file);
    m_Name = path.stem().string();
    m_Path = path.parent_path().string() + "/";
    // A jump takes half a kilobyte or more of the file: room for as many
    // spares the list moving every record each time it grows. A file larger
    // than a profile may be is refused by the read, not by the room.
    boost::system::error_code error;
    const boost::uintmax_t bytes = boost::filesystem::file_size(file, error);
    if (!error)
        m_Jumps.reserve(static_cast<std::size_t>(std::min<boost::uintmax_t>(bytes, MAX_PROFILE_BYTES) / 512));
    // Most profiles are plain XML as this program writes it, which the plain
    // reader reads many times faster; the full reader reads the rest and says
    // why a file cannot be read.
    xml::CNodePtr root = ReadPlainJumps(nullptr, file, m_Jumps);
    if (!root)
        root = xml::LoadXmlFileChildByChild(file, JumpReader(m_Jumps, file), PROFILE_NODES);
    if (!root)
        throw CException("Could not load " + file);
    // Throws when the document element is another.
    root->GetChild("Profile");
    m_Stored = m_Jumps.size();
    ReadAddedJumps(m_Jumps.size());
    for (std::size_t i = 0; i < m_Jumps.size(); ++i) {
        std::string unread;
        for (const auto& attribute : m_Jumps[i].Unreadable)
            unread += (unread.empty() ? "" : ", ") + attribute.first + " '" + attribute.second + "'";
        if (!unread.empty())
            Warn("jump " + std::to_string(i + 1) + ": " + unread + " cannot be read; kept as it is");
    }
}

CProfile::CProfile(const std::string& name, const std::string& path, const std::string& file)
    : m_Path(path), m_Name(name), m_File(file)
{
    boost::filesystem::create_directories(m_Path);
    if (Save())
        ILogMgr::GetSingleton()->LogMessage("Created profile " + m_Name);
}

CProfile::~CProfile()
{
    try {
        if (!IsStored() || (m_AddedBytes >= 0 && m_Jumps.size() <= WRITTEN_WHOLE_ON_RELEASE))
            Save();
    } catch (const std::exception& e) {
        if (ILogMgr* log = ILogMgr::GetSingleton())
            log->LogError("Could not save profile '" + m_Name + "' into " + m_File + ": " + e.what());
    }
}

void CProfile::Warn(const std::string& warning)
{
    m_ReadWarnings.push_back(warning);
    ILogMgr::GetSingleton()->LogWarning("Profile " + m_File + ", " + warning);
}

void CProfile::ReadAddedJumps(std::size_t inFile)
{
    const std::string file = GetAddedFile();
    std::string text;
    try {
        if (!ReadWhole(file, text))
            return;
    } catch (const xml::CLoadException& e) {
        throw CException("the jumps added to it in " + file + " cannot be read (" + e.GetReason() + ")");
    }
    std::size_t whole = text.size();
    std::vector<CJumpRecord> jumps;
    xml::CNodePtr added;
    const std::size_t last = text.rfind(JUMP_START);
    try {
        added = ReadAdded(text, file, jumps);
        // Cut off while it was appended: the jumps before the last stand.
        if (!added && last != std::string::npos) {
            whole = last + 1;
            added = ReadAdded(text.substr(0, whole), file, jumps);
        }
    } catch (const CBeyondBounds& e) {
        throw CException("the jumps added to it in " + file + " cannot be read (" + e.GetReason() + ")");
    }
    if (!added)
        throw CException("the jumps added to it in " + file + " cannot be read");
    if (whole != text.size()) {
        ILogMgr::GetSingleton()->LogWarning("Profile " + m_File + ": the last jump of " + file +
                                            " was cut off while it was written; it is left out");
        // Its number, where the cut left it, tells the user which jump is missing.
        std::string jump = "The last jump";
        const std::size_t number = text.find("Number=\"", last);
        if (number != std::string::npos && std::isspace(static_cast<unsigned char>(text[number - 1]))) {
            const std::size_t digits = number + 8;
            const std::size_t end = text.find_first_not_of("0123456789", digits);
            if (end != std::string::npos && end > digits && text[end] == '"')
                jump = "Jump " + text.substr(digits, end - digits);
        }
        m_CutOffNotice = jump + " of profile '" + m_Name + "' was cut off while it was written to " + file +
                         " (the program was ended during the write): it is not in the jump log.";
    }
    // A count that is no number (a hand edit) follows none of the profile
    // file's jumps: the jumps of both files are kept. Read strictly, an empty
    // one refused the whole profile and its jumps went to another.
    double count = 0.0;
    const bool counted = ReadNumber(added->GetAttribute("After", ""), count, {kBlanks, 0.0, double(MAX_JUMPS)}) &&
                         count == std::floor(count);
    const std::size_t after = counted ? static_cast<std::size_t>(count) : 0;

    // A whole write of the profile file that stopped before it removed this
    // file: the file's last jumps are these.
    bool written = after + jumps.size() == inFile && after != inFile;
    for (std::size_t i = 0; written && i < jumps.size(); ++i)
        written = m_Jumps[after + i].Number == jumps[i].Number && m_Jumps[after + i].DataFile == jumps[i].DataFile;
    if (written) {
        boost::system::error_code error;
        boost::filesystem::remove(file, error);
        ILogMgr::GetSingleton()->LogMessage("Profile " + m_File + " holds the jumps of " + file +
                                            " already; that file is removed");
        return;
    }

    m_Jumps.insert(m_Jumps.end(), std::make_move_iterator(jumps.begin()), std::make_move_iterator(jumps.end()));
    if (after == inFile) {
        m_Stored = m_Jumps.size();
        m_AddedBytes = static_cast<long long>(whole);
        return;
    }
    // The profile file was changed by hand since: every jump is kept, and the
    // next write puts them all into the profile file.
    ILogMgr::GetSingleton()->LogWarning("Profile " + m_File + " holds " + std::to_string(inFile) + " jumps where " +
                                        file + " follows " + std::to_string(after) +
                                        "; the jumps of both are kept");
}

std::vector<CJumpRecord> CProfile::ReadJumps(const xml::CNodePtr& profile)
{
    std::vector<CJumpRecord> jumps;
    xml::ForEachChild(*profile, "Jump", [&jumps](const xml::CNodePtr& jump) { jumps.push_back(CJumpRecord::FromNode(jump)); });
    return jumps;
}

std::string CProfile::AddedFileOf(const std::string& file)
{
    return boost::filesystem::path(file).replace_extension(ADDED_EXTENSION).string();
}

std::string CProfile::GetAddedFile() const
{
    return AddedFileOf(m_File);
}

bool CProfile::IsStored() const
{
    boost::system::error_code error;
    return m_Stored == m_Jumps.size() && boost::filesystem::exists(m_File, error) &&
           (m_AddedBytes < 0 || boost::filesystem::exists(GetAddedFile(), error));
}

bool CProfile::Save()
{
    const xml::CNodePtr profile(new xml::CNode("Profile", false));
    profile->AddAttribute("Name", m_Name);
    profile->AddAttribute("Path", m_Path);

    // Written to a temporary file in the same folder and renamed over the old
    // one: a crash during the write leaves the previous jumps intact. The jumps
    // are written one by one: a copy of them all for each save would grow the
    // memory a session takes by as much again as the jumps kept.
    std::size_t next = 0;
    if (!xml::SaveXmlFile(m_File, *profile,
                          [this, &next] { return next < m_Jumps.size() ? m_Jumps[next++].ToNode() : xml::CNodePtr(); })) {
        ILogMgr::GetSingleton()->LogError("Could not save profile '" + m_Name + "' into " + m_File);
        return false;
    }
    m_Stored = m_Jumps.size();
    // The added jumps are in the profile file now. Should the program stop
    // before they are removed, the next load finds them there and removes them.
    boost::system::error_code error;
    boost::filesystem::remove(GetAddedFile(), error);
    m_AddedBytes = -1;
    return true;
}

std::string CProfile::GetDataFilePath(const CJumpRecord& jump, std::string& reason) const
{
    const std::string& name = jump.DataFile;
    reason.clear();
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        reason = "it is not the name of a file in the profile's folder";
    boost::system::error_code error;
    const std::string path = m_Path + name;
    if (reason.empty() && !boost::filesystem::is_regular_file(boost::filesystem::symlink_status(path, error)))
        reason = "there is no such file in the profile's folder";
    return reason.empty() ? path : std::string();
}

std::string CProfile::WhyFull(const CJumpRecord& jump) const
{
    if (m_Jumps.size() >= MAX_JUMPS)
        return "it holds the " + std::to_string(MAX_JUMPS) + " jumps a profile may";
    std::ostringstream text;
    xml::WriteNode(text, *jump.ToNode(), "");
    // Appended to the added jumps, or, when they are not all on disk, written
    // whole into the profile file with them.
    boost::system::error_code error;
    const boost::uintmax_t file = boost::filesystem::file_size(m_File, error);
    const std::uintmax_t added = m_AddedBytes < 0 ? 0 : static_cast<std::uintmax_t>(m_AddedBytes);
    const std::uintmax_t bytes = IsStored() ? added : (error ? 0 : file) + added;
    if (bytes + text.str().size() > MAX_PROFILE_BYTES)
        return "its jumps fill the " + std::to_string(MAX_PROFILE_BYTES >> 20) + " MB a profile's file may hold";
    return "";
}

bool CProfile::AddJump(const CJumpRecord& jump)
{
    // Jumps that did not reach the disk before go with this one, in a whole write.
    const bool whole = !IsStored();
    m_Jumps.push_back(jump);
    if (whole)
        return Save();

    std::ostringstream text;
    try {
        xml::WriteNode(text, *jump.ToNode(), "");
    } catch (const std::exception& e) {
        ILogMgr::GetSingleton()->LogError("Could not save profile '" + m_Name + "' into " + m_File + ": " + e.what());
        return false;
    }
    const std::string file = GetAddedFile();
    bool appended = false;
    if (m_AddedBytes < 0) {
        const std::string start = "<?xml version=\"1.0\" ?>\n<" + std::string(ADDED_ELEMENT) + " After=\"" +
                                  std::to_string(m_Stored) + "\">\n";
        int error = 0;
        appended = WriteNewFile(file, start + text.str(), error);
        if (appended)
            m_AddedBytes = static_cast<long long>(start.size());
    } else {
        appended = AppendTo(file, static_cast<off_t>(m_AddedBytes), text.str());
    }
    if (!appended) {
        ILogMgr::GetSingleton()->LogError("Could not save profile '" + m_Name + "' into " + m_File);
        return false;
    }
    m_AddedBytes += static_cast<long long>(text.str().size());
    ++m_Stored;
    return true;
}

} // namespace sds
