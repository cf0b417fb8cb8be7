#include "core/ogre/GuardedArchive.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include <OgreArchiveFactory.h>
#include <OgreArchiveManager.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreFileSystem.h>

#include "core/FileAccess.h"

namespace wrappers {

namespace {

const std::string TYPE = "GuardedFileSystem";

class CFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override { return TYPE; }

    using Ogre::ArchiveFactory::createInstance;
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override
    {
        return OGRE_NEW CGuardedArchive(name, std::unique_ptr<Ogre::Archive>(m_Folders.createInstance(name, readOnly)));
    }
    void destroyInstance(Ogre::Archive* archive) override { OGRE_DELETE archive; }

private:
    Ogre::FileSystemArchiveFactory m_Folders;
};

// The manager keeps its factories to itself; a root made anew has none of ours.
struct CFactories : Ogre::ArchiveManager
{
    static bool Has(Ogre::ArchiveManager& manager, const std::string& type)
    {
        return (manager.*&CFactories::mArchFactories).count(type) != 0;
    }
};

// A picture is decoded whole, at four bytes a pixel and more: a file of a
// few kilobytes may claim gigabytes. The shipped ones are 2048 by 1024 at most.
const std::uint64_t MAX_PICTURE_PIXELS = std::uint64_t(8192) * 8192;

std::uint32_t BigEndian(const unsigned char* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | at[i];
    return value;
}

std::uint32_t LittleEndian(const unsigned char* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes; i-- > 0;)
        value = value << 8 | at[i];
    return value;
}

// The pixels the picture's header claims (width times height), by its
// extension; 0 when it is no picture of a kind known here or says nothing.
std::uint64_t ClaimedPixels(std::FILE* file, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    std::string kind = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kind != "png" && kind != "dds" && kind != "tga" && kind != "bmp" && kind != "jpg" && kind != "jpeg")
        return 0;
    // A JPEG's frame header may follow 64 kB of other segments.
    std::vector<unsigned char> bytes(64 << 10);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    const unsigned char* const head = bytes.data();
    const auto pixels = [](std::uint64_t width, std::uint64_t height) { return width * height; };
    if (kind == "png" && got >= 24)
        return pixels(BigEndian(head + 16, 4), BigEndian(head + 20, 4));
    if (kind == "dds" && got >= 20)
        return pixels(LittleEndian(head + 16, 4), LittleEndian(head + 12, 4));
    if (kind == "tga" && got >= 16)
        return pixels(LittleEndian(head + 12, 2), LittleEndian(head + 14, 2));
    if (kind == "bmp" && got >= 26)
        return pixels(LittleEndian(head + 18, 4), LittleEndian(head + 22, 4) & 0x7fffffff);
    if (kind == "jpg" || kind == "jpeg") {
        // The first frame header among the segments gives the size.
        for (std::size_t at = 2; at + 9 <= got && head[at] == 0xFF;) {
            const unsigned char marker = head[at + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return pixels(BigEndian(head + at + 7, 2), BigEndian(head + at + 5, 2));
            at += 2 + BigEndian(head + at + 2, 2);
        }
    }
    return 0;
}

// The engine hands out each file of a listing with the archive to open it by.
Ogre::FileInfoListPtr OpenedBy(const Ogre::Archive* archive, Ogre::FileInfoListPtr files)
{
    for (Ogre::FileInfo& file : *files)
        file.archive = archive;
    return files;
}

} // namespace

const std::string& CGuardedArchive::Type()
{
    static CFactory factory;
    Ogre::ArchiveManager& manager = Ogre::ArchiveManager::getSingleton();
    if (!CFactories::Has(manager, TYPE))
        manager.addArchiveFactory(&factory);
    return TYPE;
}

CGuardedArchive::CGuardedArchive(const std::string& folder, std::unique_ptr<Ogre::Archive> listing)
    : Ogre::Archive(folder, TYPE), m_Listing(std::move(listing))
{
    mReadOnly = true;
}

CGuardedArchive::~CGuardedArchive() = default;

Ogre::DataStreamPtr CGuardedArchive::open(const Ogre::String& filename, bool readOnly) const
{
    const bool absolute = !filename.empty() && filename.front() == '/';
    const std::string path = mName.empty() || absolute ? filename : mName + "/" + filename;
    if (!readOnly)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Cannot open " + path + " to be written",
                    "CGuardedArchive::open");
    std::string reason;
    const int file = sds::OpenForReading(path, sds::ByteLimitOf(path), reason);
    std::FILE* stream = file < 0 ? nullptr : ::fdopen(file, "rb");
    if (file >= 0 && !stream) {
        reason = "it cannot be read";
        ::close(file);
    }
    const std::uint64_t pixels = stream ? ClaimedPixels(stream, filename) : 0;
    if (pixels > MAX_PICTURE_PIXELS) {
        reason = "it is a picture of " + std::to_string(pixels) + " pixels, more than the " +
                 std::to_string(MAX_PICTURE_PIXELS) + " one may have";
        std::fclose(stream);
        stream = nullptr;
    }
    if (!stream)
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Cannot open file: " + path + " (" + reason + ")",
                    "CGuardedArchive::open");
    return Ogre::DataStreamPtr(OGRE_NEW Ogre::FileHandleDataStream(filename, stream, Ogre::DataStream::READ));
}

Ogre::StringVectorPtr CGuardedArchive::list(bool recursive, bool dirs) const
{
    return m_Listing->list(recursive, dirs);
}

Ogre::FileInfoListPtr CGuardedArchive::listFileInfo(bool recursive, bool dirs) const
{
    return OpenedBy(this, m_Listing->listFileInfo(recursive, dirs));
}

Ogre::StringVectorPtr CGuardedArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return m_Listing->find(pattern, recursive, dirs);
}

Ogre::FileInfoListPtr CGuardedArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return OpenedBy(this, m_Listing->findFileInfo(pattern, recursive, dirs));
}

} // namespace wrappers
