/*
 * Tests drive the drop zone loader through the LevelTest fixture: SetScene picks the scene,
 * LoadLevel builds m_Level, and resetting m_Level unloads it. Each test reads shared fixture state
 * afterwards: the captured log, the progress bar's stages and steps, the journal of updates, the
 * host's recorded jumps, and the CJumperMgr, CEngineLoader and CObjGround singletons or
 * registries. The failure and quit tests check that a broken or interrupted load clears all of
 * that state, and that a clean load still works afterwards.
 */
#include <gtest/gtest.h>

#include "LevelWorld.h"
#include <csignal>

#include "app/QuitSignals.h"
#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "jumper/ObjGround.h"
#include "mods/FakeJumper.h"

using namespace sds;

namespace {

// A jumper that writes its updates into the journal.
class CJournalJumper : public CFakeJumper
{
public:
    // Holds only a reference, so the journal must outlive the jumper; the fixture's m_Journal
    // does.
    explicit CJournalJumper(CJournal& journal) : m_Journal(journal) {}
    // Lets the update test see whether jumpers run after the zone's loaders.
    void Update(const CTiming&) override { m_Journal.push_back("jumper update"); }

private:
    CJournal& m_Journal;
};

// Expected order: the mod is announced, then its three loaders, then the load's end; UnloadLines
// lists the same loaders in reverse.
const std::vector<std::string> LoadLines = {"Using Mod: Drop zone loader", "Resource loader: DZGfx",
                                            "Resource loader: Physics", "Resource loader: Engine",
                                            "Drop zone is loaded"};
const std::vector<std::string> UnloadLines = {"Resource unloaded: Engine", "Resource unloaded: Physics",
                                              "Resource unloaded: DZGfx", "Done using Mod: Drop zone loader"};

// rfind at position 0 matches only at the start, so this is a starts-with test; "Resource " takes
// both loader and unloaded lines.
bool IsLoadLine(const std::string& line)
{
    for (const char* prefix : {"Using Mod: Drop", "Resource ", "Drop zone is", "Done using Mod: Drop"})
        if (line.rfind(prefix, 0) == 0)
            return true;
    return false;
}

} // namespace

class DZLoaderModTest : public LevelTest
{
public:
    // Every test starts from the test field; the failure cases set it again because their spoilers
    // edit it.
    DZLoaderModTest() { SetScene(TestField); }

    std::vector<std::string> LevelLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_Log.m_Lines)
            if (IsLoadLine(line))
                lines.push_back(line);
        return lines;
    }
};

TEST_F(DZLoaderModTest, StagesLoadInOrderAndGoInReverse)
{
    LoadLevel();
    EXPECT_EQ(LoadLines, LevelLines());
    // While the level lives, its jumper manager is the one the singleton points to.
    EXPECT_EQ(&m_Level->GetJumperMgr(), CJumperMgr::GetSingleton());
    ASSERT_EQ(3u, m_Level->GetLoaders().size());
    EXPECT_FALSE(CObjGround::GetRegistry().empty());

    m_Log.m_Lines.clear();
    // Destroying the level is what unloads it, so the unload lines appear here.
    m_Level.reset();
    EXPECT_EQ(UnloadLines, LevelLines());
    EXPECT_EQ(nullptr, CJumperMgr::GetSingleton());
    EXPECT_EQ(nullptr, CEngineLoader::GetSingleton());
    // The physics mod forgot the level's trees.
    EXPECT_TRUE(CObjGround::GetRegistry().empty());
}

TEST_F(DZLoaderModTest, OutputConfigsLogsTheDropZoneBeforeTheFirstLoader)
{
    SetConfigBool(m_App.m_Config, "Application->>OutputConfigs", true);
    LoadLevel();
    // If the tree line never appears, find_if gives end(), which is never before the first loader
    // line, so the check fails.
    const auto first = std::find(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), "Resource loader: DZGfx");
    const auto tree = std::find_if(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), [](const std::string& line) {
        return line.find("<scene FullName=\"Test Field\"") != std::string::npos && line.find("<Preset>") != std::string::npos;
    });
    EXPECT_LT(tree, first);
}

TEST_F(DZLoaderModTest, BarFillsByStagesAndTheLevelReportsEachStep)
{
    LoadLevel();
    // Each stage keeps the bar's fraction at which it starts.
    const std::vector<std::pair<std::string, float>> stages = {
        {"Creating graphical scene", 0.0f}, {"Creating physical scene", 0.6f}, {"Loading drop zone", 0.8f}};
    ASSERT_EQ(stages.size(), m_Bar.m_Stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(stages[i].first, m_Bar.m_Stages[i].first);
        EXPECT_NEAR(stages[i].second, m_Bar.m_Stages[i].second, 1e-5f) << stages[i].first;
    }

    // The level's own steps: three simulated objects share 0.4 to 0.6, two windsocks 0.6 to 0.9.
    const std::vector<std::pair<std::string, float>> steps = {
        {"Loading target", 0.0f},
        {"Loading simulation objects", 0.4f},
        {"Loading simulation objects", 0.4667f},
        {"Loading simulation objects", 0.5333f},
        {"Loading Windsocks", 0.6f},
        {"Loading Windsocks", 0.75f},
        {"Loading music", 0.9f},
        {"Loading jumper", 0.95f}};
    // Earlier steps belong to the stages, so counting starts at the level's first step. Three
    // objects over 0.4 to 0.6 step by 0.0667, and two windsocks over 0.6 to 0.9 step by 0.15.
    const auto firstOwn = std::find_if(m_Bar.m_Steps.begin(), m_Bar.m_Steps.end(),
                                       [](const auto& step) { return step.first == "Loading target"; });
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(m_Bar.m_Steps.end() - firstOwn));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].first, firstOwn[i].first);
        EXPECT_NEAR(steps[i].second, firstOwn[i].second, 1e-4f) << i;
    }
}

TEST_F(DZLoaderModTest, LoadersUpdateBeforeJumpersAndRestartInTheirOrder)
{
    LoadLevel();
    // Drops the jumper the scene loaded, so the journal records only the test's jumper.
    m_Level->GetJumperMgr().Clear();
    m_Level->GetJumperMgr().AddToUpdateList(std::make_shared<CJournalJumper>(m_Journal));
    m_Journal.clear();
    m_Level->Update(m_Frame);
    EXPECT_EQ((CJournal{"DZGfx update", "jumper update"}), m_Journal);

    // The level's restart records the jump of its jumper after the zone has restarted.
    m_Journal.clear();
    m_Level->Restart();
    EXPECT_EQ((CJournal{"DZGfx restart", "record jump"}), m_Journal);
}

TEST_F(DZLoaderModTest, AFailingStageLeavesNothingAndTheNextLoadWorks)
{
    // spoil breaks the scene, config or fake graphics before the load; unloaded lists, in order,
    // the loaders that had loaded before the failure and must be unloaded.
    struct CCase
    {
        const char* name;
        std::function<void(DZLoaderModTest&)> spoil;
        std::vector<std::string> unloaded;
    };
    // When the zone graphics fail, no loader has finished, so nothing is unloaded; with no preset
    // only DZGfx had loaded.
    const std::vector<CCase> cases = {
        {"zone graphics", [](DZLoaderModTest& t) { t.m_Gfx.m_FailZone = true; }, {}},
        {"no preset", [](DZLoaderModTest& t) { t.Scene()->RemoveChild(t.Scene()->GetChild("Preset")); },
         {"Resource unloaded: DZGfx"}},
        {"a simulated object of a missing file",
         [](DZLoaderModTest& t) { t.Scene()->GetChild("SimObj")->GetAttribute("File")->SetValue("../data/physics/None.phs"); },
         {"Resource unloaded: Engine", "Resource unloaded: Physics", "Resource unloaded: DZGfx"}},
        // Files users share must not reach a device or leave the data folder.
        {"a target on a device",
         [](DZLoaderModTest& t) { t.Scene()->GetChild("Target")->GetAttribute("File")->SetValue("/dev/zero"); },
         {"Resource unloaded: Engine", "Resource unloaded: Physics", "Resource unloaded: DZGfx"}},
        {"a windsock out of the data folder",
         [](DZLoaderModTest& t) {
             t.Scene()->GetChild("WindSock")->GetAttribute("File")->SetValue("../data/../../../../../../dev/zero");
         },
         {"Resource unloaded: Engine", "Resource unloaded: Physics", "Resource unloaded: DZGfx"}},
        {"a jumper of an unknown input type",
         [](DZLoaderModTest& t) {
             t.Scene()->GetChild("Preset")->GetChildById("Info", "Input type", "Name,Id")->SetValue("Expert");
         },
         {"Resource unloaded: Engine", "Resource unloaded: Physics", "Resource unloaded: DZGfx"}},
        {"a camera script missing after the jumper was made",
         [](DZLoaderModTest& t) {
             // The jumper is made before the camera script is looked up, so all three loaders must
             // unload.
             const xml::CNodePtr scripts = t.m_App.m_Config->GetChild("Camera")->GetChild("Scripts");
             scripts->RemoveChild(scripts->GetChildById("Camera", "4", "Name,Id"));
         },
         {"Resource unloaded: Engine", "Resource unloaded: Physics", "Resource unloaded: DZGfx"}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Restores what the previous case's recovery load left behind, because the spoiler edits
        // the scene in place.
        SetScene(TestField);
        m_Gfx.m_FailZone = false;
        test.spoil(*this);
        // Cleared after the spoiler, so only the failing load's lines are compared.
        m_Log.m_Lines.clear();
        m_Host.m_Recorded.clear();
        try {
            LoadLevel();
            // Reached only if the load did not throw.
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            // The message box names the drop zone and its file before the reason.
            EXPECT_EQ(0u, std::string(e.what()).find("Test Field (test.dz) cannot be loaded.\n")) << e.what();
        }
        EXPECT_EQ(test.unloaded, LinesStartingWith("Resource unloaded: "));
        // A level that never loaded was never jumped.
        EXPECT_TRUE(m_Host.m_Recorded.empty());
        EXPECT_EQ(nullptr, CJumperMgr::GetSingleton());
        EXPECT_EQ(nullptr, CEngineLoader::GetSingleton());
        EXPECT_TRUE(CObjGround::GetRegistry().empty());
        // Neither the music nor the aircraft's engine goes on.
        for (const std::shared_ptr<CFakeSound>& sound : m_Sound.m_Sounds)
            EXPECT_FALSE(sound->IsPlaying());
        for (const auto& engines : m_Sound.m_Templates)
            for (const auto& engine : engines->m_Sounds)
                EXPECT_FALSE(engine->IsPlaying());

        // Restores a sound scene, graphics and config, so the second load shows the failure left
        // nothing behind that blocks it.
        SetScene(TestField);
        m_Gfx.m_FailZone = false;
        m_App.m_Config = LoadDefaultConfig();
        ASSERT_NO_THROW(LoadLevel());
        EXPECT_EQ(1u, Jumpers().size());
        // Unloads before the next case, whose checks expect the singletons to be empty.
        m_Level.reset();
    }
}

// SIGTERM or SIGINT during a load stops it at its next step: nothing of the
// level stays, nothing is recorded, and the failure is not one to tell.
TEST_F(DZLoaderModTest, ARequestToEndStopsTheLoadAtItsNextStep)
{
    // One step falls in the stages and one in the level's own steps, so both stages of the load
    // are interrupted.
    for (const std::string stepAt : {"Creating physical scene", "Loading target"}) {
        SCOPED_TRACE(stepAt);
        SetScene(TestField);
        m_Log.m_Lines.clear();
        // Kept for the whole load; the SIGTERM raised from the step callback must come out of
        // LoadLevel as CQuitRequest.
        const CQuitSignals signals;
        // Captures stepAt by reference, which is valid because the callback is cleared within the
        // same iteration.
        m_Bar.m_OnStep = [&stepAt](const std::string& message) {
            if (message == stepAt)
                std::raise(SIGTERM);
        };
        EXPECT_THROW(LoadLevel(), CQuitRequest);
        // Cleared so the next iteration's load is not interrupted by this iteration's step name.
        m_Bar.m_OnStep = nullptr;
        EXPECT_FALSE(m_Log.Has("Drop zone is loaded"));
        EXPECT_TRUE(m_Host.m_Recorded.empty());
        EXPECT_EQ(nullptr, CEngineLoader::GetSingleton());
        EXPECT_EQ(nullptr, CJumperMgr::GetSingleton());
        EXPECT_TRUE(CObjGround::GetRegistry().empty());
    }
}
