// The graphics-settings list on the rendering engine's own render systems
// (under Xvfb): its rows, what a pick changes, and the file it writes.

#include <fstream>
#include <iterator>
#include <memory>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <OGRE/Ogre.h>

#include "core/Exception.h"
#include "graphics/ogre/GfxSettingsListBox.h"
#include "graphics/ogre/RestoreRenderSystem.h"
#include "support/CapturingLogMgr.h"
#include "support/FakeEventMgr.h"
#include "support/TempDir.h"

using wrappers::CGfxSettingsListBox;

namespace {

// The GUI name the list answers to; Pick sends its GUI event under this name.
const char* const LIST = "wndSettings/lbGfxParams";
// These names must match what the loaded plugins report, since System looks systems up by name.
const char* const GL = "OpenGL Rendering Subsystem";
const char* const GL3 = "OpenGL 3+ Rendering Subsystem";
const char* const PICKY = "Picky Rendering Subsystem";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A render system that is never started: its options are a video mode (one
// of them too small for the menus' screens) and full screen, and it refuses
// full screen. Only the options are real.
class CPickyRenderSystem : public Ogre::RenderSystem
{
public:
    // Full Screen defaults to No and Video Mode to 800 x 600; 640 x 480 is the mode too small for
    // the menus.
    CPickyRenderSystem()
    {
        AddOption("Full Screen", "No", {"No", "Yes"});
        AddOption("Video Mode", "800 x 600", {"640 x 480", "800 x 600", "1024 x 768"});
    }

    // The name is a function-local static, so the returned reference stays valid.
    const Ogre::String& getName() const override
    {
        static const Ogre::String name = PICKY;
        return name;
    }
    void setConfigOption(const Ogre::String& name, const Ogre::String& value) override
    {
        // at() throws std::out_of_range for a name this system lacks instead of adding it.
        mOptions.at(name).currentValue = value;
    }
    Ogre::String validateConfigOptions() override
    {
        // An empty string means the options are accepted; only Full Screen set to Yes is refused,
        // with the text the refused case expects in its notice.
        return mOptions.at("Full Screen").currentValue == "Yes" ? "Full screen is not available" : "";
    }

    // Rendering: nothing.
    Ogre::HardwareOcclusionQuery* createHardwareOcclusionQuery() override { return nullptr; }
    Ogre::RenderSystemCapabilities* createRenderSystemCapabilities() const override { return nullptr; }
    Ogre::MultiRenderTarget* createMultiRenderTarget(const Ogre::String&) override { return nullptr; }
    void _setSampler(size_t, Ogre::Sampler&) override {}
    void _setTexture(size_t, bool, const Ogre::TexturePtr&) override {}
    void setColourBlendState(const Ogre::ColourBlendState&) override {}
    void _setAlphaRejectSettings(Ogre::CompareFunction, unsigned char, bool) override {}
    Ogre::DepthBuffer* _createDepthBufferFor(Ogre::RenderTarget*) override { return nullptr; }
    void _endFrame() override {}
    void _setViewport(Ogre::Viewport*) override {}
    void _setCullingMode(Ogre::CullingMode) override {}
    void _setDepthBufferParams(bool, bool, Ogre::CompareFunction) override {}
    void _setDepthBias(float, float) override {}
    void _convertProjectionMatrix(const Ogre::Matrix4&, Ogre::Matrix4&, bool) override {}
    void _setPolygonMode(Ogre::PolygonMode) override {}
    void setStencilCheckEnabled(bool) override {}
    void setStencilBufferParams(Ogre::CompareFunction, Ogre::uint32, Ogre::uint32, Ogre::uint32,
                                Ogre::StencilOperation, Ogre::StencilOperation, Ogre::StencilOperation, bool,
                                bool) override
    {
    }
    void bindGpuProgramParameters(Ogre::GpuProgramType, const Ogre::GpuProgramParametersPtr&, Ogre::uint16) override {}
    void setScissorTest(bool, const Ogre::Rect&) override {}
    void clearFrameBuffer(unsigned int, const Ogre::ColourValue&, Ogre::Real, unsigned short) override {}
    Ogre::Real getHorizontalTexelOffset() override { return 0; }
    Ogre::Real getVerticalTexelOffset() override { return 0; }
    Ogre::Real getMinimumDepthInputValue() override { return 0; }
    Ogre::Real getMaximumDepthInputValue() override { return 1; }
    void _setRenderTarget(Ogre::RenderTarget*) override {}
    void beginProfileEvent(const Ogre::String&) override {}
    void endProfileEvent() override {}
    void markProfileEvent(const Ogre::String&) override {}
    void initialiseFromRenderSystemCapabilities(Ogre::RenderSystemCapabilities*, Ogre::RenderTarget*) override {}

private:
    // operator[] creates the entry. Not immutable, so the list offers it as a row that can be
    // picked.
    void AddOption(const std::string& name, const std::string& value, const Ogre::StringVector& values)
    {
        Ogre::ConfigOption& option = mOptions[name];
        option.name = name;
        option.currentValue = value;
        option.possibleValues = values;
        option.immutable = false;
    }
};

// A list box as the GUI keeps it: rows, and the one picked.
struct CRows
{
    // Every rebuild clears the pick, as a real list box does. Sets counts the rebuilds.
    void Set(const std::vector<std::string>& rows)
    {
        Rows = rows;
        Picked = -1;
        ++Sets;
    }
    // -1 means nothing is picked, and then the list reads an empty text.
    std::string GetPicked() const { return Picked < 0 ? std::string() : Rows[Picked]; }
    bool Has(const std::string& row) const { return std::find(Rows.begin(), Rows.end(), row) != Rows.end(); }

    std::vector<std::string> Rows;
    int Picked = -1;
    int Sets = 0;
};

// One root for a suite, its render systems loaded but none started.
class GfxSettingsTest : public ::testing::Test
{
protected:
    // The log manager is made before the root so the root uses it; it writes to no file. The root
    // gets empty plugin, config and log file names, so it reads no configuration of its own and
    // has only the render systems loaded here or added as own. The root does not delete own; the
    // picky suite deletes it itself.
    static void StartRoot(const std::vector<std::string>& plugins, Ogre::RenderSystem* own = nullptr)
    {
        s_Logs = new Ogre::LogManager();
        s_Logs->createLog("GfxSettings.log", true, false, true);
        s_Root = new Ogre::Root("", "", "");
        for (const std::string& plugin : plugins)
            s_Root->loadPlugin(std::string(SDS_OGRE_PLUGIN_DIR) + "/" + plugin);
        if (own)
            s_Root->addRenderSystem(own);
    }
    // Destroys in reverse order of creation, so the log manager outlives the root.
    static void TearDownTestSuite()
    {
        delete s_Root;
        s_Root = nullptr;
        delete s_Logs;
        s_Logs = nullptr;
    }

    // The "GfxCfg" element writing into the test's folder.
    xml::CNodePtr GfxCfg(const std::string& path)
    {
        // An empty Path makes the list write no file (AnEmptyPathWritesNothing).
        xml::CNodePtr gfx(new xml::CNode("GfxCfg", false));
        gfx->AddAttribute("Path", path);
        return gfx;
    }

    std::unique_ptr<CGfxSettingsListBox> MakeList(const xml::CNodePtr& gfx)
    {
        // The list gives its rows through the first callback, which also clears the pick, and
        // reads the picked row's text through the second. Building it writes the file and throws
        // when no render system is loaded.
        return std::make_unique<CGfxSettingsListBox>(
            LIST, [this](const std::vector<std::string>& rows) { m_Rows.Set(rows); },
            [this] { return m_Rows.GetPicked(); }, *s_Root, gfx);
    }

    // The user picks the row of that text, and the GUI reports it.
    void Pick(const std::string& row)
    {
        // ASSERT_NE returns from this helper only; the calling test goes on after a missing row.
        const auto found = std::find(m_Rows.Rows.begin(), m_Rows.Rows.end(), row);
        ASSERT_NE(m_Rows.Rows.end(), found) << row;
        m_Rows.Picked = static_cast<int>(found - m_Rows.Rows.begin());
        m_Events.FireGUIEvent(sds::CGUIEvent(LIST));
    }

    // Dereferences the lookup, so the name must be a loaded render system.
    static Ogre::RenderSystem& System(const char* name) { return *s_Root->getRenderSystemByName(name); }
    static std::string Option(const char* system, const std::string& name)
    {
        return System(system).getConfigOptions().at(name).currentValue;
    }

    // The root and its render systems are shared by every test of a suite, so option changes carry
    // over; tests that change an option set it back at their end.
    static Ogre::LogManager* s_Logs;
    static Ogre::Root* s_Root;
    CCapturingLogMgr m_Log;
    CFakeEventMgr m_Events;
    CTempDir m_Conf;
    // m_Conf is declared first, so its folder exists before this path is made from it.
    const std::string m_File = m_Conf.File("graphics.cfg");
    CRows m_Rows;
};

Ogre::LogManager* GfxSettingsTest::s_Logs = nullptr;
Ogre::Root* GfxSettingsTest::s_Root = nullptr;

class TwoRenderSystemsTest : public GfxSettingsTest
{
protected:
    // GL is loaded first and stays the first available renderer, so it is the list's starting
    // system.
    static void SetUpTestSuite() { StartRoot({"RenderSystem_GL", "RenderSystem_GL3Plus"}); }
};

TEST_F(TwoRenderSystemsTest, TheFileHoldsEveryOptionOfEveryRenderSystem)
{
    const xml::CNodePtr gfx = GfxCfg(m_File);
    // Forcing VSync hides its row, while the file must still hold it.
    gfx->AddChild("Force", "")->AddAttribute("Name", "VSync");
    const auto list = MakeList(gfx);

    const std::string file = ReadFile(m_File);
    // The file opens with the chosen system, a blank line, then GL's section.
    EXPECT_EQ(0u, file.find(std::string("Render System=") + GL + "\n\n[" + GL + "]\n")) << file;
    for (const char* name : {GL, GL3}) {
        EXPECT_NE(std::string::npos, file.find(std::string("\n[") + name + "]\n")) << name;
        for (const auto& option : System(name).getConfigOptions())
            EXPECT_NE(std::string::npos, file.find("\n" + option.first + "=" + option.second.currentValue + "\n"))
                << name << ": " << option.first;
    }

    EXPECT_EQ(std::string("Render System: ") + GL, m_Rows.Rows.front());
    EXPECT_TRUE(m_Rows.Has("Full Screen: No"));
    EXPECT_TRUE(m_Rows.Has("FSAA: 0"));
    // find() != 0 checks that no row begins with these names: VSync is forced, Separate Shader
    // Objects belongs only to GL3, and the other two are expected to have a single value here.
    for (const std::string& row : m_Rows.Rows)
        for (const char* hidden : {"VSync", "RTT Preferred Mode", "Display Frequency", "Separate Shader Objects"})
            EXPECT_NE(0u, row.find(hidden)) << "forced, single-valued or of the other system: " << row;
    EXPECT_EQ(-1, m_Rows.Picked);
}

TEST_F(TwoRenderSystemsTest, TheRenderSystemRowCyclesThroughTheLoadedOnes)
{
    const auto list = MakeList(GfxCfg(m_File));
    // Each pick of the first row moves to the next loaded system and wraps from GL3 back to GL.
    // Sections stay in engine order, so GL's section stays first in the file whichever system is
    // chosen.
    for (const char* next : {GL3, GL}) {
        Pick(m_Rows.Rows.front());
        EXPECT_EQ(std::string("Render System: ") + next, m_Rows.Rows.front());
        EXPECT_EQ(next == GL3, m_Rows.Has("Separate Shader Objects: No")) << "the chosen system's options";
        EXPECT_EQ(-1, m_Rows.Picked) << "nothing picked after the rows are rebuilt";
        const std::string file = ReadFile(m_File);
        EXPECT_EQ(0u, file.find(std::string("Render System=") + next + "\n\n[" + GL + "]\n")) << file;
    }
    EXPECT_EQ(GL, s_Root->getAvailableRenderers().front()->getName()) << "the engine's order stays";
}

TEST_F(TwoRenderSystemsTest, APickMovesTheOptionToItsNextValue)
{
    System(GL).setConfigOption("Full Screen", "Yes");
    const auto list = MakeList(GfxCfg(m_File));
    Pick("Full Screen: Yes");
    EXPECT_EQ("No", Option(GL, "Full Screen"));
    EXPECT_TRUE(m_Rows.Has("Full Screen: No"));
    EXPECT_NE(std::string::npos, ReadFile(m_File).find("\nFull Screen=No\n"));

    // Here GL offers FSAA 0 then 4 as its last value, so picks go 0 to 4 and back to 0.
    Pick("FSAA: 0");
    EXPECT_EQ("4", Option(GL, "FSAA"));
    Pick("FSAA: 4");
    EXPECT_EQ("0", Option(GL, "FSAA")) << "after the last value the first";
}

TEST_F(TwoRenderSystemsTest, AValueThatIsNotOfferedStays)
{
    // 3 is not among the offered values: the pick logs a warning and leaves both the option and
    // its row as they were.
    System(GL).setConfigOption("FSAA", "3");
    const auto list = MakeList(GfxCfg(m_File));
    Pick("FSAA: 3");
    EXPECT_TRUE(m_Log.Has("Warning: Current option value can not be found: 3"));
    EXPECT_EQ("3", Option(GL, "FSAA"));
    EXPECT_TRUE(m_Rows.Has("FSAA: 3"));
    System(GL).setConfigOption("FSAA", "0");
}

TEST_F(TwoRenderSystemsTest, AnEmptyPathWritesNothing)
{
    const auto list = MakeList(GfxCfg(""));
    // The pick still changes the option, but nothing is written into the folder.
    Pick("Full Screen: No");
    EXPECT_EQ("Yes", Option(GL, "Full Screen"));
    EXPECT_TRUE(boost::filesystem::is_empty(m_Conf.Path()));
    System(GL).setConfigOption("Full Screen", "No");
}

// The start goes on quietly; a pick that cannot be kept for the next start
// is said so (the GUI shows a handler's failure in a box), and holds meanwhile.
TEST_F(TwoRenderSystemsTest, AFileThatCannotBeWrittenIsLoggedAndAPickIsTold)
{
    // The folder does not exist, so building the list only logs a warning. The pick throws, yet
    // the option and its row move to 4.
    const std::string unwritable = m_Conf.File("missing/graphics.cfg");
    const auto list = MakeList(GfxCfg(unwritable));
    EXPECT_TRUE(m_Log.HasContaining("Warning: Cannot create settings file. " + unwritable + ": ")) << m_Log.m_Lines[0];
    try {
        Pick("FSAA: 0");
        ADD_FAILURE() << "the pick was not told to fail";
    } catch (const sds::CException& e) {
        EXPECT_EQ("The video settings could not be written to " + unwritable +
                      " (No such file or directory): the next start uses the ones it had before.",
                  std::string(e.what()));
    }
    EXPECT_EQ("4", Option(GL, "FSAA"));
    EXPECT_TRUE(m_Rows.Has("FSAA: 4"));
    System(GL).setConfigOption("FSAA", "0");
}

class PickyRenderSystemTest : public GfxSettingsTest
{
protected:
    static void SetUpTestSuite() { StartRoot({}, new CPickyRenderSystem); }
    static void TearDownTestSuite()
    {
        // Read before the root is deleted, and deleted after it, since the root was given this
        // system but does not delete it.
        Ogre::RenderSystem* own = s_Root->getAvailableRenderers().front();
        GfxSettingsTest::TearDownTestSuite();
        delete own;
    }
};

TEST_F(PickyRenderSystemTest, ARefusedValueIsTakenBackAndNotWritten)
{
    const auto list = MakeList(GfxCfg(m_File));
    const std::string before = ReadFile(m_File);
    const std::vector<std::string> rows = m_Rows.Rows;

    // Moving to Yes is refused by validateConfigOptions: the value goes back to No, a warning is
    // logged, and the file and rows stay. Picked is cleared so the same row can be picked again.
    Pick("Full Screen: No");
    EXPECT_TRUE(m_Log.Has("Warning: There was a problem with changing renderer option: Full screen is not available"));
    EXPECT_EQ("No", Option(PICKY, "Full Screen"));
    EXPECT_EQ(before, ReadFile(m_File));
    EXPECT_EQ(rows, m_Rows.Rows);
    EXPECT_EQ(-1, m_Rows.Picked) << "the row can be picked again";
}

TEST_F(PickyRenderSystemTest, WithOneRenderSystemItsRowKeepsTheChoice)
{
    const auto list = MakeList(GfxCfg(m_File));
    boost::filesystem::remove(m_File);
    // With one system there is no next one, so the row keeps it but still rewrites the removed
    // file.
    Pick(std::string("Render System: ") + PICKY);
    EXPECT_EQ(std::string("Render System: ") + PICKY, m_Rows.Rows.front());
    EXPECT_EQ(0u, ReadFile(m_File).find(std::string("Render System=") + PICKY + "\n")) << "written again";
}

// In a smaller window the drop-zone menu's Jump and the settings screen's
// Back lay outside it.
TEST_F(PickyRenderSystemTest, AVideoModeTooSmallForTheMenusIsNotOffered)
{
    const auto list = MakeList(GfxCfg(m_File));
    // From 1024 x 768 the next value would wrap to 640 x 480, which is skipped, so it lands on 800
    // x 600.
    Pick("Video Mode: 800 x 600");
    Pick("Video Mode: 1024 x 768");
    EXPECT_EQ("800 x 600", Option(PICKY, "Video Mode"));
    EXPECT_NE(std::string::npos, ReadFile(m_File).find("Video Mode=800 x 600\n")) << ReadFile(m_File);

    // One left from before, or the only one the screen has, is still left by a pick.
    System(PICKY).setConfigOption("Video Mode", "640 x 480");
    // Refresh rebuilds the rows so the 640 x 480 set directly shows; picking it still moves to 800
    // x 600.
    list->Refresh();
    Pick("Video Mode: 640 x 480");
    EXPECT_EQ("800 x 600", Option(PICKY, "Video Mode"));
    System(PICKY).setConfigOption("Video Mode", "800 x 600");
}

TEST_F(PickyRenderSystemTest, AWrittenFileIsRestoredAtTheNextStart)
{
    {
        const auto list = MakeList(GfxCfg(m_File));
        Pick("Video Mode: 800 x 600");
    }
    System(PICKY).setConfigOption("Video Mode", "800 x 600");
    std::string notice;
    EXPECT_TRUE(wrappers::RestoreRenderSystem(*s_Root, m_File, notice));
    EXPECT_EQ("1024 x 768", Option(PICKY, "Video Mode"));
    EXPECT_EQ(&System(PICKY), s_Root->getRenderSystem());
    EXPECT_EQ("", notice);
    EXPECT_TRUE(m_Log.m_Lines.empty()) << m_Log.m_Lines[0];
    System(PICKY).setConfigOption("Video Mode", "800 x 600");
}

// Saved by an editor that puts a byte order mark first, the file named no
// render system to the reader and was set aside whole.
TEST_F(PickyRenderSystemTest, AFileBeginningWithAByteOrderMarkIsRead)
{
    // The three bytes before Render System form a UTF-8 byte order mark.
    std::ofstream(m_File) << "\xEF\xBB\xBFRender System=" << PICKY << "\n\n[" << PICKY << "]\nVideo Mode=1024 x 768\n";
    std::string notice;
    EXPECT_TRUE(wrappers::RestoreRenderSystem(*s_Root, m_File, notice));
    EXPECT_EQ("1024 x 768", Option(PICKY, "Video Mode"));
    EXPECT_EQ(&System(PICKY), s_Root->getRenderSystem());
    EXPECT_EQ("", notice);
    EXPECT_FALSE(boost::filesystem::exists(m_File + ".bad"));
    System(PICKY).setConfigOption("Video Mode", "800 x 600");
}

TEST_F(PickyRenderSystemTest, AValueThatCannotOpenTheWindowKeepsItsDefaultAndIsNamed)
{
    const std::string head = std::string("Render System=") + PICKY + "\n\n[" + PICKY + "]\n";
    const std::string section = std::string("[") + PICKY + "] ";
    // Each case writes a file with one unusable value. The restore drops that value, keeps every
    // other one, and names the dropped one in the notice. Only an unknown render system makes it
    // return false and leave the root's render system as it was.
    const struct
    {
        const char* what;
        std::string file;
        bool used;
        std::string line; // of the notice
        std::string videoMode;
    } cases[] = {
        {"refused", head + "Full Screen=Yes\nVideo Mode=1024 x 768\n", true,
         section + "Full Screen was 'Yes', refused: Full screen is not available; 'No' is used", "1024 x 768"},
        // The render system would take these and fail to open the window.
        {"a mode larger than the screen", head + "Video Mode=99999 x 99999\n", true,
         section + "Video Mode was '99999 x 99999', not one the render system offers; '800 x 600' is used",
         "800 x 600"},
        {"no size", head + "Full Screen=No\nVideo Mode=0 x 0\n", true,
         section + "Video Mode was '0 x 0', not one the render system offers; '800 x 600' is used", "800 x 600"},
        {"empty", head + "Video Mode=\n", true, section + "Video Mode was empty; '800 x 600' is used", "800 x 600"},
        {"no such option", head + "Colour=Blue\nVideo Mode=1024 x 768\n", true,
         section + "Colour is not an option of this render system; it is left out", "1024 x 768"},
        {"unknown render system", std::string("Render System=Gone\n\n[") + PICKY + "]\nVideo Mode=1024 x 768\n", false,
         "Render System was 'Gone', not a render system that is loaded; the default is used", "800 x 600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Log.m_Lines.clear();
        // Overwrites the file left by the previous case.
        std::ofstream(m_File) << c.file;
        Ogre::RenderSystem* const before = s_Root->getRenderSystem();

        std::string notice;
        EXPECT_EQ(c.used, wrappers::RestoreRenderSystem(*s_Root, m_File, notice));
        EXPECT_EQ("No", Option(PICKY, "Full Screen"));
        EXPECT_EQ(c.videoMode, Option(PICKY, "Video Mode"));
        if (!c.used) {
            EXPECT_EQ(before, s_Root->getRenderSystem());
        }
        // One value costs only itself: the file stays as the user left it,
        // the video settings' list shown too, until the user picks a row.
        {
            const auto list = MakeList(GfxCfg(m_File));
        }
        EXPECT_EQ(c.file, ReadFile(m_File));
        EXPECT_FALSE(boost::filesystem::exists(m_File + ".bad"));
        // The notice is one line per dropped value between a fixed head and tail, and is also
        // logged as a warning.
        EXPECT_EQ("The file " + m_File + " has values that cannot be used:\n" + c.line +
                      ".\nThe file keeps them until you save the video settings.",
                  notice);
        EXPECT_TRUE(m_Log.Has("Warning: " + notice));
        // Resets the shared option for the next case.
        System(PICKY).setConfigOption("Video Mode", "800 x 600");
    }
}

TEST_F(PickyRenderSystemTest, AFileOfNoGraphicsSettingsIsSetAsideAndChangesNothing)
{
    // An empty file and one of bytes with no Render System line: each is moved whole to a .bad
    // file, changes nothing and returns false.
    for (const std::string& file : {std::string(), std::string("\x7f\x45\x4c\x46\x02\x01\nVideo Mode 1024\n")}) {
        SCOPED_TRACE(file);
        m_Log.m_Lines.clear();
        std::ofstream(m_File) << file;
        Ogre::RenderSystem* const before = s_Root->getRenderSystem();

        std::string notice;
        EXPECT_FALSE(wrappers::RestoreRenderSystem(*s_Root, m_File, notice));
        EXPECT_EQ("800 x 600", Option(PICKY, "Video Mode"));
        EXPECT_EQ(before, s_Root->getRenderSystem());
        EXPECT_FALSE(boost::filesystem::exists(m_File));
        EXPECT_EQ(file, ReadFile(m_File + ".bad"));
        EXPECT_TRUE(m_Log.Has("Warning: The graphics settings file " + m_File +
                              " is not used (it names no render system); it is kept as " + m_File + ".bad"));
        EXPECT_NE(std::string::npos, notice.find(m_File + " cannot be used (it names no render system)")) << notice;
        // A copy set aside is never replaced: the next case's is the first again.
        boost::filesystem::remove(m_File + ".bad");
    }

    std::string notice;
    m_Log.m_Lines.clear();
    // A missing file and an empty path both return false with no log and no notice.
    EXPECT_FALSE(wrappers::RestoreRenderSystem(*s_Root, m_File, notice)) << "no file: the defaults, quietly";
    EXPECT_FALSE(wrappers::RestoreRenderSystem(*s_Root, "", notice));
    EXPECT_TRUE(m_Log.m_Lines.empty());
    EXPECT_EQ("", notice);
}

class NoRenderSystemTest : public GfxSettingsTest
{
protected:
    // No plugins and no system of its own, so the root has no render system at all.
    static void SetUpTestSuite() { StartRoot({}); }
};

TEST_F(NoRenderSystemTest, ThrowsAndWritesNothing)
{
    try {
        // Building the list must throw before anything is written; FAIL is reached only if it does
        // not.
        MakeList(GfxCfg(m_File));
        FAIL() << "no render system, no list";
    } catch (const std::exception& e) {
        EXPECT_STREQ("No renderer is available, so nothing can be rendered. Check loaded plugins.", e.what());
    }
    EXPECT_FALSE(boost::filesystem::exists(m_File));
}

} // namespace
