// A drop zone's resource folder is the user's: whatever stands under a name
// in it, the rendering engine's reading of it neither waits nor fills the
// memory, and says which file it refused and why.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <memory>

#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include "core/ogre/GuardedArchive.h"
#include "support/TempDir.h"

namespace {

const char* const kGroup = "Zone";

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
        {"Huge.mesh", [](const std::string& path) { std::ofstream(path).close(); ::truncate(path.c_str(), 65 << 20); },
         "it holds more than the 64 MB such a file may"},
        {"Dangling.png", [](const std::string& path) { ::symlink("nowhere", path.c_str()); },
         "it is a link to nothing"},
    };
    for (const auto& c : cases)
        c.Make(File(c.Name));
    AddFolder();
    for (const auto& c : cases) {
        const std::string path = File(c.Name);
        const std::string outcome = Outcome(
            [&c] { Ogre::ResourceGroupManager::getSingleton().openResource(c.Name, kGroup); }, path);
        EXPECT_NE(std::string::npos, outcome.find("Cannot open file: " + path + " (" + c.Reason + ")"))
            << c.Name << ": " << outcome;
    }
}

TEST_F(GuardedArchiveTest, AFileIsReadWholeAndAPipeAmongTheScriptsEndsTheirReadingWithItsName)
{
    std::ofstream(File("Plain.txt")) << "a plain file";
    const std::string pipe = File("Evil.material");
    ::mkfifo(pipe.c_str(), 0644);
    AddFolder();
    EXPECT_EQ("a plain file", Ogre::ResourceGroupManager::getSingleton().openResource("Plain.txt", kGroup)->getAsString());

    const std::string outcome =
        Outcome([] { Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup(kGroup); }, pipe);
    EXPECT_NE(std::string::npos, outcome.find(pipe + " (it is a pipe, not a file)")) << outcome;
}
