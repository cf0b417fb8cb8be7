// A drop zone's resource folder is the user's: whatever stands under a name
// in it, the rendering engine's reading of it neither waits nor fills the
// memory (a picture is decoded whole, a mesh read as its counts claim), and
// says which file it refused and why.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>

#include <boost/filesystem/path.hpp>
#include <future>
#include <iterator>
#include <memory>

#include <OgreArchiveManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include "core/ogre/GuardedArchive.h"
#include "support/TempDir.h"

namespace {

const char* const kGroup = "Zone";

// The start of a PNG file: its signature and the header chunk with the size.
std::string PngHead(std::uint32_t width, std::uint32_t height)
{
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            head += static_cast<char>(value >> shift & 0xFF);
    return head + std::string("\x08\x06\0\0\0", 5);
}

// The header of a DDS picture: its size, its depth and its second caps (a volume's, a cube map's).
std::string DdsHead(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t caps)
{
    std::string head("DDS ", 4);
    for (const std::uint32_t value : {124u, 0x801007u, height, width, 0u, depth, 0u})
        for (int shift = 0; shift < 32; shift += 8)
            head += static_cast<char>(value >> shift & 0xFF);
    head += std::string(44 + 32 + 4, '\0');
    for (int shift = 0; shift < 32; shift += 8)
        head += static_cast<char>(caps >> shift & 0xFF);
    return head + std::string(12, '\0');
}

// A DDS picture of `levels` mipmaps in a format of four-character code, or
// else of `bits` a pixel, followed by `pixels` bytes.
std::string Dds(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t fourCC,
                std::uint32_t bits, std::size_t pixels)
{
    std::string head("DDS ", 4);
    const std::uint32_t flags = 0x1007 | (levels > 1 ? 0x20000 : 0);
    const std::uint32_t formatFlags = fourCC ? 0x4 : 0x41;
    const std::uint32_t caps = 0x1000 | (levels > 1 ? 0x400008 : 0);
    for (const std::uint32_t value : {124u, flags, height, width, 0u, 0u, levels, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u,
                                      0u, 0u, 32u, formatFlags, fourCC, bits, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u,
                                      caps, 0u, 0u, 0u, 0u})
        for (int shift = 0; shift < 32; shift += 8)
            head += static_cast<char>(value >> shift & 0xFF);
    return head + std::string(pixels, '\x40');
}

// The four-character code of DXT1, as a DDS header holds it.
const std::uint32_t kDxt1 = 'D' | 'X' << 8 | 'T' << 16 | '1' << 24;
// The code of 32-bit floating-point red, green, blue and alpha.
const std::uint32_t kFloatRgba = 116;

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GuardedArchiveTest : public ::testing::Test
{
protected:
    GuardedArchiveTest() : m_Root(new Ogre::Root("", "", "")) {}

    std::string File(const std::string& name) const { return m_Folder.File(name); }

    // The engine lists a folder's files as it is added.
    void AddFolder()
    {
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(m_Folder.Path(),
                                                                       wrappers::CGuardedArchive::Type(), kGroup);
    }

    // What the engine makes of `run`: "read", or the text of what it threw.
    // A read that waits is let go by writers that come and go on the pipe.
    std::string Outcome(const std::function<void()>& run, const std::string& pipe)
    {
        std::future<std::string> done = std::async(std::launch::async, [&run] {
            try {
                run();
                return std::string("read");
            } catch (const Ogre::Exception& e) {
                return e.getDescription();
            }
        });
        if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            while (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
                const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
            return "waited on the pipe";
        }
        return done.get();
    }

    CTempDir m_Folder;
    std::unique_ptr<Ogre::Root> m_Root;
};

} // namespace

TEST_F(GuardedArchiveTest, AFileThatIsNoneOrTooLargeIsRefusedByName)
{
    const struct
    {
        const char* Name;
        std::function<void(const std::string&)> Make;
        const char* Reason;
    } cases[] = {
        {"Pipe.material", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }, "it is a pipe, not a file"},
        {"Device.png", [](const std::string& path) { ::symlink("/dev/zero", path.c_str()); },
         "it is a device, not a file"},
        {"Huge.mesh",
         [](const std::string& path) {
             std::ofstream(path).close();
             ::truncate(path.c_str(), 65 << 20);
         },
         "it holds more than the 64 MB such a file may"},
        {"Dangling.png", [](const std::string& path) { ::symlink("nowhere", path.c_str()); },
         "it is a link to nothing"},
        {"Bomb.png", [](const std::string& path) { Write(path, PngHead(8193, 8193)); },
         "it is a picture of 67125249 pixels, more than the 67108864 one may have"},
        // A start of image, an application segment, then a frame of 65535 by 65535.
        {"Bomb.jpg",
         [](const std::string& path) {
             Write(path, std::string("\xFF\xD8\xFF\xE0\0\x04\0\0\xFF\xC0\0\x11\x08\xFF\xFF\xFF\xFF\x03", 20));
         },
         "it is a picture of 4294836225 pixels, more than the 67108864 one may have"},
        // The decoder goes by the bytes, whatever the name says.
        {"Disguised.png", [](const std::string& path) { Write(path, std::string("GIF89a\xFF\xFF\xFF\xFF\0\0\0", 13)); },
         "it is a picture of 4294836225 pixels, more than the 67108864 one may have"},
        {"Bomb.psd",
         [](const std::string& path) {
             Write(path, std::string("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\x75\x30\0\0\x75\x30\0\x08\0\x03", 26));
         },
         "it is a picture of 900000000 pixels, more than the 67108864 one may have"},
        {"Bomb.ppm", [](const std::string& path) { Write(path, "P6\n# a comment 1 1\n20000 20000\n255\n"); },
         "it is a picture of 400000000 pixels, more than the 67108864 one may have"},
        {"Bomb.hdr",
         [](const std::string& path) { Write(path, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 20000 +X 20000\n"); },
         "it is a picture of 400000000 pixels, more than the 67108864 one may have"},
        {"Bomb.tga",
         [](const std::string& path) {
             Write(path, std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\x20\0", 18));
         },
         "it is a picture of 4294836225 pixels, more than the 67108864 one may have"},
        // Every slice of a volume and each face of a cube map is a picture of the header's size.
        {"Volume.dds", [](const std::string& path) { Write(path, DdsHead(256, 256, 8000, 0x200000)); },
         "it is a picture of 524288000 pixels, more than the 67108864 one may have"},
        {"Cube.dds", [](const std::string& path) { Write(path, DdsHead(4096, 4096, 0, 0xFE00)); },
         "it is a picture of 100663296 pixels, more than the 67108864 one may have"},
        // Pixels of sixteen bytes take as much as four times as many of four.
        {"Wide.dds", [](const std::string& path) { Write(path, Dds(8192, 8192, 14, kFloatRgba, 0, 0)); },
         "it is a picture of 67108864 pixels of 16 bytes, more than the 268435456 bytes one may take"},
        // Its pixels follow the header raw: what the file lacks would be memory never written.
        {"Cut.dds", [](const std::string& path) { Write(path, Dds(1024, 1024, 1, 0, 32, 1000)); },
         "it is a picture cut short: its header claims 4194304 bytes of pixels, but only 1000 follow it"},
        {"CutMipmaps.dds", [](const std::string& path) { Write(path, Dds(256, 256, 9, kDxt1, 0, 32768)); },
         "it is a picture cut short: its header claims 43704 bytes of pixels, but only 32768 follow it"},
        // The engine's compressed kinds: ETC in PKM and KTX (here a cube map), and ASTC.
        {"Bomb.pkm",
         [](const std::string& path) { Write(path, std::string("PKM 10\0\0\xFF\xFC\xFF\xFC\xFF\xFC\xFF\xFC", 16)); },
         "it is a picture of 4294443024 pixels, more than the 67108864 one may have"},
        {"Bomb.ktx",
         [](const std::string& path) {
             std::string head("\xABKTX 11\xBB\r\n\x1A\n", 12);
             for (const std::uint32_t value :
                  {0x04030201u, 0u, 1u, 0u, 0x8D64u, 0x1907u, 16384u, 16384u, 0u, 0u, 6u, 1u, 0u})
                 for (int shift = 0; shift < 32; shift += 8)
                     head += static_cast<char>(value >> shift & 0xFF);
             Write(path, head);
         },
         "it is a picture of 1610612736 pixels, more than the 67108864 one may have"},
        {"Bomb.astc",
         [](const std::string& path) {
             Write(path, std::string("\x13\xAB\xA1\x5C\x04\x04\x01\xFF\xFF\0\xFF\xFF\0\x01\0\0", 16));
         },
         "it is a picture of 4294836225 pixels, more than the 67108864 one may have"},
        // A mesh whose first part claims 4 GB: judged as a mesh by its bytes, whatever its name.
        {"Tile.dds",
         [](const std::string& path) {
             Write(path, std::string("\0\x10[MeshSerializer_v1.100]\n\0\x30\xFF\xFF\xFF\xFF\0", 33));
         },
         "it is a damaged mesh: a part at byte 26 claims 4294967295 bytes, but 7 are left"},
        // Stored top row first, its height is negative.
        {"TopDown.bmp",
         [](const std::string& path) {
             Write(path,
                   std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x10\x27\0\0\xF0\xD8\xFF\xFF\x01\0\x18\0", 30));
         },
         "it is a picture of 100000000 pixels, more than the 67108864 one may have"},
    };
    for (const auto& c : cases)
        c.Make(File(c.Name));
    AddFolder();
    for (const auto& c : cases) {
        const std::string path = File(c.Name);
        const std::string outcome =
            Outcome([&c] { Ogre::ResourceGroupManager::getSingleton().openResource(c.Name, kGroup); }, path);
        EXPECT_NE(std::string::npos, outcome.find("Cannot open file: " + path + " (" + c.Reason + ")"))
            << c.Name << ": " << outcome;
    }
}

TEST_F(GuardedArchiveTest, AFileIsReadWholeAndAPipeAmongTheScriptsEndsTheirReadingWithItsName)
{
    std::ofstream(File("Plain.txt")) << "a plain file";
    Write(File("Largest.png"), PngHead(8192, 8192));
    // Its depth counts only in a volume.
    Write(File("Flat.dds"), DdsHead(8192, 8192, 8000, 0));
    // Every mipmap down to one pixel, in blocks of 4 x 4 pixels of 8 bytes.
    const std::string whole = Dds(256, 256, 9, kDxt1, 0, 43704);
    Write(File("Whole.dds"), whole);
    const std::string cube = ReadFile("../data/gfx/meshes/Cube.mesh");
    Write(File("Cube.mesh"), cube);
    const std::string pipe = File("Evil.material");
    ::mkfifo(pipe.c_str(), 0644);
    AddFolder();
    EXPECT_EQ("a plain file",
              Ogre::ResourceGroupManager::getSingleton().openResource("Plain.txt", kGroup)->getAsString());
    EXPECT_EQ(PngHead(8192, 8192),
              Ogre::ResourceGroupManager::getSingleton().openResource("Largest.png", kGroup)->getAsString());
    EXPECT_EQ(DdsHead(8192, 8192, 8000, 0),
              Ogre::ResourceGroupManager::getSingleton().openResource("Flat.dds", kGroup)->getAsString());
    EXPECT_EQ(whole, Ogre::ResourceGroupManager::getSingleton().openResource("Whole.dds", kGroup)->getAsString());
    // Checked, and handed on from its start.
    EXPECT_EQ(cube, Ogre::ResourceGroupManager::getSingleton().openResource("Cube.mesh", kGroup)->getAsString());

    const std::string outcome =
        Outcome([] { Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup(kGroup); }, pipe);
    EXPECT_NE(std::string::npos, outcome.find(pipe + " (it is a pipe, not a file)")) << outcome;
}

TEST_F(GuardedArchiveTest, ANameOutOfTheFolderIsNeitherFoundNorOpenedAndALinkInItIsFollowed)
{
    CTempDir outside;
    Write(outside.File("Secret.txt"), "secret");
    const std::string away = "../" + boost::filesystem::path(outside.Path()).filename().string();
    ::mkdir(File("Sub").c_str(), 0755);
    Write(File("Inside.txt"), "inside");
    ::symlink(outside.File("Secret.txt").c_str(), File("Linked.txt").c_str());
    AddFolder();
    Ogre::Archive* archive =
        Ogre::ArchiveManager::getSingleton().load(m_Folder.Path(), wrappers::CGuardedArchive::Type(), true);

    for (const std::string& name : {away + "/Secret.txt", outside.File("Secret.txt"), "Sub/../" + away + "/Secret.txt",
                                    std::string("Sub/../../Inside.txt")}) {
        EXPECT_FALSE(archive->exists(name)) << name;
        EXPECT_EQ(0, archive->getModifiedTime(name)) << name;
        try {
            archive->open(name);
            ADD_FAILURE() << name << " was opened";
        } catch (const Ogre::FileNotFoundException& e) {
            EXPECT_NE(std::string::npos,
                      e.getDescription().find("Cannot open file: " + m_Folder.Path() + "/" + name +
                                              " (it leads out of the folder " + m_Folder.Path() + ")"))
                << e.getDescription();
        }
    }
    for (const std::string& pattern : {away + "/*", away + "/*.txt", "Sub/../" + away + "/*"}) {
        EXPECT_TRUE(archive->find(pattern)->empty()) << pattern;
        EXPECT_TRUE(archive->findFileInfo(pattern)->empty()) << pattern;
        EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().openResources(pattern, kGroup).empty()) << pattern;
    }

    EXPECT_EQ("inside", archive->open("Sub/../Inside.txt")->getAsString());
    EXPECT_EQ("secret", Ogre::ResourceGroupManager::getSingleton().openResource("Linked.txt", kGroup)->getAsString());
}
