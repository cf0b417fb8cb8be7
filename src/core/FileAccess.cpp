#include "core/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Exception.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace sds {

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string DescribeBytes(std::uintmax_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

std::string DescribeKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a file";
}

std::string DescribeOpenError(const std::string& path, int error)
{
    struct stat link {};
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "it is a link to nothing";
    return std::strerror(error);
}

} // namespace

namespace {

struct CKind
{
    std::uintmax_t Bytes;
    std::size_t Nodes;
};

CKind KindOf(const std::string& path)
{
    const CKind dropZone{MAX_DROP_ZONE_BYTES, MAX_DROP_ZONE_NODES};
    const CKind configuration{MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES};
    // Their readers take them an entry at a time, within bounds of their own.
    const CKind trajectory{MAX_TRAJECTORY_BYTES, 0};
    const CKind profile{MAX_PROFILE_BYTES, 0};
    const struct {
        const char* End;
        CKind Kind;
    } kinds[] = {
        {".dz", dropZone}, {".ForceFields", {MAX_SCENE_BYTES, MAX_SCENE_NODES}}, {".xml", configuration},
        {".cfg", configuration}, {".conf", configuration}, {".lua", {MAX_SCRIPT_BYTES, MAX_CONFIGURATION_NODES}},
        {".trajectory", trajectory}, {".profile", profile}, {".jumps", profile},
        // Read into a tree, as a drop zone or the configuration is.
        {".Tutorial", dropZone}, {".tiles", dropZone}, {".svg", configuration}, {".template", configuration},
    };
    for (const auto& kind : kinds)
        if (EndsWith(path, kind.End))
            return kind.Kind;
    return {MAX_DATA_FILE_BYTES, MAX_DATA_FILE_NODES};
}

} // namespace

std::uintmax_t ByteLimitOf(const std::string& path)
{
    return KindOf(path).Bytes;
}

std::size_t NodeLimitOf(const std::string& path)
{
    return KindOf(path).Nodes;
}

int OpenForReading(const std::string& path, std::uintmax_t limit, std::string& reason)
{
    // A device is not even opened: opening some does something. What is
    // opened is looked at again, as the name may have changed meanwhile.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        reason = DescribeKind(status.st_mode);
        return -1;
    }
    // Without O_NONBLOCK opening a pipe waits for a writer, and no signal
    // ends that wait.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        reason = DescribeOpenError(path, errno);
        return -1;
    }
    if (::fstat(file, &status) != 0)
        reason = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        reason = DescribeKind(status.st_mode);
    else if (static_cast<std::uintmax_t>(status.st_size) > limit)
        reason = "it holds more than the " + DescribeBytes(limit) + " such a file may";
    else
        return file;
    ::close(file);
    return -1;
}

std::string WhyUnreadable(const std::string& path, std::uintmax_t limit)
{
    std::string reason;
    const int file = OpenForReading(path, limit, reason);
    if (file >= 0)
        ::close(file);
    return reason;
}

namespace {

// Reads the file whole into `bytes`; the reason why not, empty when read.
template <typename Bytes>
std::string ReadWhole(const std::string& path, std::uintmax_t limit, Bytes& bytes, bool& opened)
{
    std::string reason;
    const int file = OpenForReading(path, limit, reason);
    // Refused for what it is, it was opened (or looked at) all the same.
    opened = file >= 0 || ::access(path.c_str(), F_OK) == 0;
    if (file < 0)
        return reason;
    struct stat status {};
    ::fstat(file, &status);
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > limit)
                break;
            bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(limit + 1, bytes.size() + 65536)));
        }
        const ssize_t got = ::read(file, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(file);
    if (reason.empty() && done > limit)
        reason = "it holds more than the " + DescribeBytes(limit) + " such a file may";
    bytes.resize(reason.empty() ? done : 0);
    return reason;
}

} // namespace

std::vector<std::uint8_t> ReadBoundedFile(const std::string& path, std::uintmax_t limit)
{
    std::vector<std::uint8_t> bytes;
    bool opened = false;
    const std::string reason = ReadWhole(path, limit, bytes, opened);
    if (!reason.empty())
        throw CException(std::string(opened ? "Could not read file: " : "Could not open file: ") + path + " (" +
                         reason + ")");
    return bytes;
}

std::string ReadUserFile(const std::string& path)
{
    std::string text;
    bool opened = false;
    const std::string reason = ReadWhole(path, ByteLimitOf(path), text, opened);
    if (reason.empty())
        return text;
    // Logged as the XML reader logs a file it cannot parse.
    if (xml::MessageHandler)
        xml::MessageHandler("Could not read " + path + " (" + reason + ")");
    throw xml::CLoadException("Could not load " + path, reason);
    return text;
}

bool RemoveEntry(const std::string& path)
{
    // unlink takes a link itself away, never what it leads to.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

int CreateNewFile(const std::string& path)
{
    // O_EXCL with O_NOFOLLOW refuses any name already there, a link that
    // leads nowhere included: the file is made new in its folder or not at all.
    if (!RemoveEntry(path))
        return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// The stream's buffer over the temporary file's descriptor.
class CNewFile::CBuffer : public std::streambuf
{
public:
    CBuffer(int file, int& error) : m_File(file), m_Error(error) { setp(m_Bytes, m_Bytes + sizeof(m_Bytes)); }

    bool WriteOut()
    {
        for (const char* at = pbase(); at < pptr();) {
            const ssize_t wrote = ::write(m_File, at, static_cast<std::size_t>(pptr() - at));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                m_Error = wrote < 0 ? errno : ENOSPC;
                return false;
            }
            at += wrote;
        }
        setp(m_Bytes, m_Bytes + sizeof(m_Bytes));
        return true;
    }

protected:
    int_type overflow(int_type c) override
    {
        if (!WriteOut())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

    int sync() override { return WriteOut() ? 0 : -1; }

private:
    int m_File;
    int& m_Error;
    char m_Bytes[64 << 10];
};

CNewFile::CNewFile(const std::string& path) : m_Path(path), m_Temporary(path + xml::TEMPORARY_FILE_SUFFIX)
{
    m_File = CreateNewFile(m_Temporary);
    if (m_File < 0)
        m_Error = errno;
    m_Buffer = std::make_unique<CBuffer>(m_File, m_Error);
    m_Stream = std::make_unique<std::ostream>(m_Buffer.get());
    if (m_File < 0)
        m_Stream->setstate(std::ios::badbit);
}

CNewFile::~CNewFile()
{
    if (m_File >= 0) {
        ::close(m_File);
        ::unlink(m_Temporary.c_str());
    }
}

bool CNewFile::Commit()
{
    if (m_File < 0)
        return false;
    bool done = *m_Stream && m_Buffer->WriteOut();
    if (done && ::fsync(m_File) != 0) {
        m_Error = errno;
        done = false;
    }
    if (::close(m_File) != 0 && done) {
        m_Error = errno;
        done = false;
    }
    m_File = -1;
    // rename replaces a link in the target's place, never what it leads to.
    if (done && std::rename(m_Temporary.c_str(), m_Path.c_str()) != 0) {
        m_Error = errno;
        done = false;
    }
    if (!done)
        ::unlink(m_Temporary.c_str());
    return done;
}

bool WriteNewFile(const std::string& path, const std::string& text, int& error)
{
    CNewFile file(path);
    file.GetStream().write(text.data(), static_cast<std::streamsize>(text.size()));
    const bool written = file.Commit();
    error = file.GetError();
    return written;
}

} // namespace sds
