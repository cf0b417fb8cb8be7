/*
 * Wraps a stdio stream over a file descriptor for the physics SDK's stream interface. The
 * constructor opens the file through Open and throws with the reason on failure, and the
 * destructor closes it. Reads and writes move whole blocks and throw on a short transfer.
 */
#include "physics/UserStream.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "core/FileAccess.h"

#include "physics/PhyException.h"

namespace physics::details {

namespace {

// A read never waits on a pipe nor reads a device; a write makes the file new,
// never through a link in its place.
std::FILE* Open(const std::string& fileName, bool load, std::string& failure)
{
    int file = -1;
    if (load) {
        file = sds::OpenForReading(fileName, sds::MAX_DATA_FILE_BYTES, failure);
    } else if (sds::RemoveEntry(fileName)) {
        // The old entry is removed first. O_EXCL then refuses any file that reappears at the name
        // in between, and O_NOFOLLOW refuses a symbolic link there. Mode 0644 lets the owner read
        // and write and others only read.
        file = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        failure = file < 0 ? std::strerror(errno) : "";
    } else {
        failure = std::strerror(errno);
    }
    std::FILE* stream = file < 0 ? nullptr : ::fdopen(file, load ? "rb" : "wb");
    // When fdopen fails, no stream owns the descriptor yet, so it is closed here and null is
    // returned.
    if (file >= 0 && !stream) {
        failure = std::strerror(errno);
        ::close(file);
    }
    return stream;
}

} // namespace

UserStream::UserStream(const std::string& fileName, bool load) : m_FileName(fileName)
{
    std::string failure;
    m_File = Open(fileName, load, failure);
    if (!m_File)
        throw CPhyException("Could not open '" + fileName + "' for " + (load ? "reading" : "writing") + ": " +
                            failure);
}

UserStream::~UserStream()
{
    std::fclose(m_File);
}

void UserStream::ReadBuffer(void* buffer, std::uint32_t size) const
{
    // fread with a count of 1 returns 1 only when all size bytes arrived. A zero size reads
    // nothing and never throws.
    if (size && std::fread(buffer, size, 1, m_File) != 1)
        throw CPhyException("'" + m_FileName + "' ends before " + std::to_string(size) + " more bytes");
}

sdk::IStream& UserStream::StoreBuffer(const void* buffer, std::uint32_t size)
{
    // The same whole-block rule applies to writing: any short write throws, with errno's text.
    if (size && std::fwrite(buffer, size, 1, m_File) != 1)
        throw CPhyException("Could not write to '" + m_FileName + "': " + std::strerror(errno));
    return *this;
}

} // namespace physics::details
