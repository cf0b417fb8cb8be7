#include "core/ogre/GuardedArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <OgreArchiveFactory.h>
#include <OgreArchiveManager.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreFileSystem.h>

#include "core/FileAccess.h"
#include "core/ogre/MeshBones.h"
#include "core/ogre/MeshFileCheck.h"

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

std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

bool StartsWith(const unsigned char* head, std::size_t got, const char* magic, std::size_t length)
{
    return got >= length && std::equal(magic, magic + length, reinterpret_cast<const char*>(head));
}

// The numbers of a text header (PNM's "P6 <width> <height>", Radiance's
// "-Y <height> +X <width>"), comments ('#' to the line's end) skipped.
std::vector<std::uint64_t> HeaderNumbers(const unsigned char* head, std::size_t got, std::size_t from, int count)
{
    std::vector<std::uint64_t> numbers;
    for (std::size_t at = from; at < got && static_cast<int>(numbers.size()) < count;) {
        if (head[at] == '#') {
            while (at < got && head[at] != '\n')
                ++at;
        } else if (std::isdigit(head[at])) {
            std::uint64_t value = 0;
            for (; at < got && std::isdigit(head[at]) && value < (std::uint64_t(1) << 40); ++at)
                value = value * 10 + (head[at] - '0');
            numbers.push_back(value);
        } else {
            ++at;
        }
    }
    return numbers;
}

// The pixels the picture's header claims (width times height, times its
// slices, layers or faces); 0 when it is no picture or says nothing. Judged
// by the bytes, not by the name: the decoder takes a picture of any kind it
// knows under any picture's name.
std::uint64_t ClaimedPixels(std::FILE* file, const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    std::string kind = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const pictures[] = {"png", "jpg", "jpeg", "bmp", "tga", "dds", "psd", "gif",
                                           "hdr", "pic", "pnm",  "ppm", "pgm", "pkm", "ktx", "astc"};
    if (std::find(std::begin(pictures), std::end(pictures), kind) == std::end(pictures))
        return 0;
    // A JPEG's frame header may follow 64 kB of other segments.
    std::vector<unsigned char> bytes(64 << 10);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    const unsigned char* const head = bytes.data();
    const auto pixels = [](std::uint64_t width, std::uint64_t height) { return width * height; };
    if (StartsWith(head, got, "\x89PNG", 4) && got >= 24)
        return pixels(BigEndian(head + 16, 4), BigEndian(head + 20, 4));
    if (StartsWith(head, got, "DDS ", 4) && got >= 20) {
        // A volume's every slice and a cube's six faces are pictures of that size.
        const std::uint32_t caps = got >= 116 ? LittleEndian(head + 112, 4) : 0;
        const std::uint64_t slices = caps & 0x200000 ? std::max<std::uint32_t>(LittleEndian(head + 24, 4), 1) : 1;
        return Times(Times(pixels(LittleEndian(head + 16, 4), LittleEndian(head + 12, 4)), slices),
                     caps & 0x200 ? 6 : 1);
    }
    // The engine's own readers of compressed pictures (ETC, ASTC), whose
    // sizes run to 65535 or more on a side.
    if (StartsWith(head, got, "PKM ", 4) && got >= 16)
        return pixels(std::max(BigEndian(head + 8, 2), BigEndian(head + 12, 2)),
                      std::max(BigEndian(head + 10, 2), BigEndian(head + 14, 2)));
    if (StartsWith(head, got, "\xABKTX 11\xBB\r\n\x1A\n", 12) && got >= 56) {
        // Its numbers in the byte order its endianness field shows; the
        // depth, layers and faces multiply its pictures.
        const auto number = [&](int at) {
            return std::max<std::uint32_t>(head[12] == 0x01 ? LittleEndian(head + at, 4) : BigEndian(head + at, 4), 1);
        };
        return Times(Times(Times(pixels(number(36), number(40)), number(44)), number(48)), number(52));
    }
    if (StartsWith(head, got, "\x13\xAB\xA1\x5C", 4) && got >= 16)
        return Times(pixels(LittleEndian(head + 7, 3), LittleEndian(head + 10, 3)),
                     std::max<std::uint32_t>(LittleEndian(head + 13, 3), 1));
    if (StartsWith(head, got, "BM", 2) && got >= 26) {
        // A negative height is a picture stored top row first.
        const std::int32_t height = static_cast<std::int32_t>(LittleEndian(head + 22, 4));
        return pixels(LittleEndian(head + 18, 4), height < 0 ? 0 - static_cast<std::int64_t>(height) : height);
    }
    if ((StartsWith(head, got, "GIF87a", 6) || StartsWith(head, got, "GIF89a", 6)) && got >= 10)
        return pixels(LittleEndian(head + 6, 2), LittleEndian(head + 8, 2));
    if (StartsWith(head, got, "8BPS", 4) && got >= 22)
        return pixels(BigEndian(head + 18, 4), BigEndian(head + 14, 4));
    if (StartsWith(head, got, "\x53\x80\xF6\x34", 4) && got >= 92)
        return pixels(BigEndian(head + 88, 2), BigEndian(head + 90, 2));
    if (StartsWith(head, got, "P5", 2) || StartsWith(head, got, "P6", 2)) {
        const std::vector<std::uint64_t> size = HeaderNumbers(head, got, 2, 2);
        return size.size() == 2 ? pixels(size[0], size[1]) : 0;
    }
    if (StartsWith(head, got, "#?", 2)) {
        // Radiance: the size line follows the header's empty line.
        for (std::size_t at = 2; at + 1 < got; ++at)
            if (head[at] == '\n' && head[at + 1] == '\n') {
                const std::vector<std::uint64_t> size = HeaderNumbers(head, got, at + 2, 2);
                return size.size() == 2 ? pixels(size[0], size[1]) : 0;
            }
        return 0;
    }
    if (got >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
        // The first frame header among the segments gives the size.
        for (std::size_t at = 2; at + 9 <= got && head[at] == 0xFF;) {
            const unsigned char marker = head[at + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return pixels(BigEndian(head + at + 7, 2), BigEndian(head + at + 5, 2));
            at += 2 + BigEndian(head + at + 2, 2);
        }
        return 0;
    }
    // A Targa picture has no signature: the decoder tries one last, by its
    // colour map and image types.
    if (got >= 18 && head[1] <= 1 &&
        (head[2] == 1 || head[2] == 2 || head[2] == 3 || head[2] == 9 || head[2] == 10 || head[2] == 11))
        return pixels(LittleEndian(head + 12, 2), LittleEndian(head + 14, 2));
    return 0;
}

// What a DDS picture's header says of its pixels, as the engine reads them:
// they follow the header raw, and a file cut short is read on into memory
// never written, a black or speckled picture with no word of it.
struct CDdsLayout
{
    // Bytes a pixel takes once read, at least; 0 for a format not known here.
    std::uint64_t PixelBytes = 0;
    // The bytes of pixels the file must hold after its header, at least.
    std::uint64_t DataBytes = 0;
    std::uint64_t HeaderBytes = 128;
};

// Bytes of a 4 x 4 block of the compressed formats, by four-character code
// or by DXGI format; 0 for an uncompressed or unknown one.
std::uint32_t BlockBytes(const std::string& code, std::uint32_t dxgi)
{
    if (code == "DXT1" || code == "ATI1" || code == "BC4U" || code == "BC4S")
        return 8;
    if (code == "DXT2" || code == "DXT3" || code == "DXT4" || code == "DXT5" || code == "ATI2" || code == "BC5U" ||
        code == "BC5S")
        return 16;
    if (code != "DX10")
        return 0;
    if ((dxgi >= 70 && dxgi <= 72) || (dxgi >= 79 && dxgi <= 81))
        return 8;
    if ((dxgi >= 73 && dxgi <= 78) || (dxgi >= 82 && dxgi <= 84) || (dxgi >= 94 && dxgi <= 99))
        return 16;
    return 0;
}

// Bytes a pixel of the uncompressed formats takes; 0 for an unknown one.
std::uint32_t PixelBytes(const std::string& code, std::uint32_t fourCC, std::uint32_t dxgi, std::uint32_t flags,
                         std::uint32_t bits)
{
    // The floating-point and 16-bit formats of Direct3D 9, by number.
    if (fourCC == 111)
        return 2;
    if (fourCC == 112 || fourCC == 114)
        return 4;
    if (fourCC == 36 || fourCC == 113 || fourCC == 115)
        return 8;
    if (fourCC == 116)
        return 16;
    if (code == "DX10") {
        if (dxgi >= 1 && dxgi <= 4)
            return 16;
        if (dxgi >= 5 && dxgi <= 8)
            return 12;
        if (dxgi >= 9 && dxgi <= 18)
            return 8;
        if ((dxgi >= 19 && dxgi <= 47) || (dxgi >= 87 && dxgi <= 93))
            return 4;
        return 0;
    }
    // Without a four-character code its bits a pixel say it.
    return flags & 0x4 ? 0 : bits / 8;
}

CDdsLayout ReadDdsLayout(const unsigned char* head, std::size_t got)
{
    CDdsLayout layout;
    if (got < 128)
        return layout;
    const std::uint32_t flags = LittleEndian(head + 8, 4);
    const std::uint64_t height = LittleEndian(head + 12, 4), width = LittleEndian(head + 16, 4);
    const std::uint32_t formatFlags = LittleEndian(head + 80, 4), fourCC = LittleEndian(head + 84, 4);
    const std::string code(reinterpret_cast<const char*>(head + 84), 4);
    const std::uint32_t caps = LittleEndian(head + 108, 4), caps2 = LittleEndian(head + 112, 4);
    std::uint32_t dxgi = 0;
    if (formatFlags & 0x4 && code == "DX10") {
        if (got < 148)
            return layout;
        dxgi = LittleEndian(head + 128, 4);
        layout.HeaderBytes = 148;
    }
    const std::uint32_t block = formatFlags & 0x4 ? BlockBytes(code, dxgi) : 0;
    const std::uint32_t pixel = block ? 0 : PixelBytes(code, fourCC, dxgi, formatFlags, LittleEndian(head + 88, 4));
    if (!block && !pixel)
        return layout;
    // Read, a compressed picture is kept compressed or unpacked to four bytes a pixel.
    layout.PixelBytes = block ? 4 : pixel;
    // The least the engine reads: a level unless both the count and the caps
    // give more, each face of a cube map it has, each slice of a volume.
    const std::uint32_t levels =
        flags & 0x20000 && caps & 0x400000 ? std::max<std::uint32_t>(LittleEndian(head + 28, 4), 1) : 1;
    std::uint64_t faces = 0;
    for (std::uint32_t face = 0x400; face <= 0x8000; face <<= 1)
        faces += (caps2 & 0x200) && (caps2 & face) ? 1 : 0;
    faces = std::max<std::uint64_t>(faces, 1);
    std::uint64_t depth = caps2 & 0x200000 ? std::max<std::uint32_t>(LittleEndian(head + 24, 4), 1) : 1;
    std::uint64_t w = width, h = height, bytes = 0;
    for (std::uint32_t level = 0; level < levels && bytes < UINT64_MAX / 2; ++level) {
        const std::uint64_t size =
            block
                ? Times(Times((std::max<std::uint64_t>(w, 1) + 3) / 4, (std::max<std::uint64_t>(h, 1) + 3) / 4), block)
                : Times(Times(std::max<std::uint64_t>(w, 1), std::max<std::uint64_t>(h, 1)), pixel);
        bytes = std::min(UINT64_MAX / 2, bytes + Times(size, depth));
        w /= 2;
        h /= 2;
        depth = std::max<std::uint64_t>(depth / 2, 1);
    }
    layout.DataBytes = Times(bytes, faces);
    return layout;
}

// Why the picture cannot be read as its header claims, in the user's words;
// empty when it can, or when it is no picture.
std::string WhyUnusablePicture(std::FILE* file, const std::string& name)
{
    const std::uint64_t pixels = ClaimedPixels(file, name);
    if (pixels > MAX_PICTURE_PIXELS)
        return "it is a picture of " + std::to_string(pixels) + " pixels, more than the " +
               std::to_string(MAX_PICTURE_PIXELS) + " one may have";
    unsigned char head[148];
    const std::size_t got = pixels ? std::fread(head, 1, sizeof head, file) : 0;
    std::rewind(file);
    if (!StartsWith(head, got, "DDS ", 4))
        return std::string();
    const CDdsLayout layout = ReadDdsLayout(head, got);
    // The bound on pixels is one of four bytes each: a picture of wider
    // pixels takes as many bytes as that many more pixels would.
    const std::uint64_t bytes = Times(pixels, layout.PixelBytes);
    if (bytes > MAX_PICTURE_PIXELS * 4)
        return "it is a picture of " + std::to_string(pixels) + " pixels of " + std::to_string(layout.PixelBytes) +
               " bytes, more than the " + std::to_string(MAX_PICTURE_PIXELS * 4) + " bytes one may take";
    struct stat status;
    if (layout.DataBytes == 0 || ::fstat(::fileno(file), &status) != 0)
        return std::string();
    const std::uint64_t held =
        std::uint64_t(status.st_size) - std::min<std::uint64_t>(status.st_size, layout.HeaderBytes);
    if (held < layout.DataBytes)
        return "it is a picture cut short: its header claims " + std::to_string(layout.DataBytes) +
               " bytes of pixels, but only " + std::to_string(held) + " follow it";
    return std::string();
}

// A name is joined to the folder as it stands, and a material, a mesh or a
// script names files as its author pleases: "/etc/passwd" or "../../conf/x"
// would be read from outside the folder. Links in the folder are followed, as
// every reader of the program follows them.
bool LeadsOutOfFolder(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return true;
    int depth = 0;
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string step = name.substr(at, end - at);
        if (step == ".." && --depth < 0)
            return true;
        if (!step.empty() && step != "." && step != "..")
            ++depth;
        at = end + 1;
    }
    return false;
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
    // What the mesh check cannot see in one file: a mesh's bones against its skeleton.
    RefuseMeshesMovedByMissingBones();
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
    const std::string path = mName.empty() ? filename : mName + "/" + filename;
    if (!readOnly)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Cannot open " + path + " to be written",
                    "CGuardedArchive::open");
    if (LeadsOutOfFolder(filename))
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                    "Cannot open file: " + path + " (it leads out of the folder " + mName + ")",
                    "CGuardedArchive::open");
    std::string reason;
    const int file = sds::OpenForReading(path, sds::ByteLimitOf(path), reason);
    std::FILE* stream = file < 0 ? nullptr : ::fdopen(file, "rb");
    if (file >= 0 && !stream) {
        reason = "it cannot be read";
        ::close(file);
    }
    if (stream && !(reason = WhyUnusablePicture(stream, filename)).empty()) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (stream && !(reason = CheckMeshFile(stream)).empty()) {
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

// The engine's folder archive lists the folder a pattern's path names, and
// tells of any file a name reaches, wherever it lies.
Ogre::StringVectorPtr CGuardedArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    if (LeadsOutOfFolder(pattern))
        return std::make_shared<Ogre::StringVector>();
    return m_Listing->find(pattern, recursive, dirs);
}

Ogre::FileInfoListPtr CGuardedArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    if (LeadsOutOfFolder(pattern))
        return std::make_shared<Ogre::FileInfoList>();
    return OpenedBy(this, m_Listing->findFileInfo(pattern, recursive, dirs));
}

bool CGuardedArchive::exists(const Ogre::String& filename) const
{
    return !LeadsOutOfFolder(filename) && m_Listing->exists(filename);
}

time_t CGuardedArchive::getModifiedTime(const Ogre::String& filename) const
{
    return LeadsOutOfFolder(filename) ? 0 : m_Listing->getModifiedTime(filename);
}

} // namespace wrappers
