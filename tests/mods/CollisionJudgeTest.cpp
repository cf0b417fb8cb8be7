/*
 * Tests for CCollisionJudge, which turns a fake jumper's first contact into a landing verdict.
 * Each test builds a judge from a collision table, either conf/collision.conf from the source tree
 * or a small inline one. It then drives the judge through the fixture's Touch helper, which sets
 * the body's velocities, runs one Update and fires the callback the judge installed on the body.
 * Results are read back from the landing type, the message, the states the jumper recorded, the
 * log and the collision info node. Further tests check that faulty tables are refused, that a
 * judge that failed or was destroyed leaves no callback on the body, and that the factory picks
 * the judge by edition name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "FakeJudgedJumper.h"
#include "app/AppFixture.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "graphics/memory/MemGfxMgr.h"
#include "mods/CollisionJudge.h"
#include "support/FakeJudgeTarget.h"
#include "support/FakeSndMgr.h"

using namespace sds;

namespace {

// Each test gets a fresh fixture with the file table loaded; tests that need another table
// overwrite m_Table before calling MakeJudge.
class CollisionJudgeTest : public ::testing::Test
{
protected:
    CollisionJudgeTest()
    {
        // The capture lives only for the load, so judges made later in a test are not under it.
        CMessageCapture quiet;
        m_Table = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/collision.conf")->GetChild("Collision");
    }

    // Every call makes a new judge. Every sound the judge hands to the lambda is appended to
    // m_Kept, so a test can compare it with the sound that is playing.
    std::unique_ptr<CCollisionJudge> MakeJudge()
    {
        return std::make_unique<CCollisionJudge>(m_Jumper, m_Table,
                                                 [this](const std::shared_ptr<ISound>& s) { m_Kept.push_back(s); });
    }

    // A frame, then a step begun at that velocity that ends in a touch at that
    // offset from the body, which stops it: the frame's velocity is the
    // slower one of the steps before.
    void Touch(CCollisionJudge& judge, const CVector& velocity, const CVector& lean)
    {
        // Example: for a step at (0.8, -0.9, 0) the frame sees (0.4, -0.45, 0). The logged
        // Speed=1.20416 is the length of the full step velocity, so the verdict must come from
        // m_VelocityBeforeStep, because m_Velocity is zero once the callback runs.
        m_Jumper.m_Body->m_Velocity = velocity * 0.5f;
        judge.Update(CTiming());
        m_Jumper.m_Body->m_VelocityBeforeStep = velocity;
        m_Jumper.m_Body->m_Velocity = CVector::ZERO;
        physics::IPhyCollisionEvent event;
        // The contact point sits at lean from the body's position; the cases below vary this
        // offset against the table's MaxLean.
        event.m_Point = m_Jumper.m_Body->m_Pos + lean;
        // Calls the callback the judge set on the body, the same path a physics contact takes.
        m_Jumper.m_Body->m_Callback(event);
    }

    CCapturingLogMgr m_Log;
    CMemGfxMgr m_Gfx;
    CFakeSndMgr m_Sound;
    CFakeJudgedJumper m_Jumper;
    xml::CNodePtr m_Table;
    std::vector<std::shared_ptr<ISound>> m_Kept;
};

// A contact 1 m straight below the body; downward speeds in these tests have negative y.
const CVector Upright(0.0f, -1.0f, 0.0f);

} // namespace

TEST_F(CollisionJudgeTest, DefaultTableClassifiesTheTouchdown)
{
    const struct
    {
        CVector Velocity;
        CVector Lean;
        const char* Type;
        IJudgedJumper::ELanding State;
    } cases[] = {
        {{0.8f, -0.9f, 0.0f}, Upright, "StandUp Landing", IJudgedJumper::LANDING_NORMAL},
        // Limits are strict: 1 m/s across is too fast to stand up.
        {{1.0f, -0.5f, 0.0f}, Upright, "Running Landing", IJudgedJumper::LANDING_NORMAL},
        // A PLF is named as such but ends on the ground.
        {{3.2f, -1.0f, 0.0f}, Upright, "PLF Landing", IJudgedJumper::LANDING_CRASH},
        {{0.0f, -4.0f, 0.0f}, Upright, "Low Damage Crash", IJudgedJumper::LANDING_CRASH},
        {{0.0f, -5.0f, 0.0f}, Upright, "Medium Damage Crash", IJudgedJumper::LANDING_CRASH},
        {{0.0f, -20000.0f, 0.0f}, Upright, "Death Crash", IJudgedJumper::LANDING_CRASH},
        // Touching only 0.2 m under the body is a fall however slow.
        {{0.1f, -0.1f, 0.0f}, {0.0f, -0.2f, 0.0f}, "No Damage Crash", IJudgedJumper::LANDING_CRASH},
        // Leaning 0.5 m to any side is a fall, towards -x and -z too.
        {{0.1f, -0.1f, 0.0f}, {0.5f, -1.0f, 0.0f}, "No Damage Crash", IJudgedJumper::LANDING_CRASH},
        {{0.1f, -0.1f, 0.0f}, {-0.5f, -1.0f, 0.0f}, "No Damage Crash", IJudgedJumper::LANDING_CRASH},
        {{0.1f, -0.1f, 0.0f}, {0.0f, -1.0f, -0.5f}, "No Damage Crash", IJudgedJumper::LANDING_CRASH},
        {{0.1f, -0.1f, 0.0f}, {-0.25f, -1.0f, 0.25f}, "StandUp Landing", IJudgedJumper::LANDING_NORMAL},
    };
    for (const auto& c : cases) {
        // The jumper is shared by all cases while each judge is new, so old states are cleared to
        // leave exactly one per case.
        m_Jumper.m_Landings.clear();
        auto judge = MakeJudge();
        Touch(*judge, c.Velocity, c.Lean);
        // The lean's x is printed because several cases share a type and differ only in lean.
        EXPECT_EQ(c.Type, judge->GetLandingType()) << c.Type << " " << c.Lean.x;
        EXPECT_EQ(std::vector<IJudgedJumper::ELanding>{c.State}, m_Jumper.m_Landings) << c.Type;
    }
}

TEST_F(CollisionJudgeTest, FirstTouchIsLoggedJudgedAndRecorded)
{
    auto target = std::make_shared<CFakeJudgeTarget>();
    // Registered with m_Gfx as a level position; the recorded distance is measured from it, and
    // its y of 50 against the body's 1 shows the heights play no part.
    target->m_Pos = CVector(10.0f, 50.0f, 20.0f);
    m_Gfx.AddLevelPositions(target);
    m_Jumper.m_Body->m_Pos = CVector(13.0f, 1.0f, 24.0f);

    auto judge = MakeJudge();
    // Before any touch the message is empty and the info holds one Info row with no attributes.
    EXPECT_EQ("", judge->GetMessage());
    xml::CNodePtr info = judge->GetCollisionInfo();
    ASSERT_EQ(1u, info->GetChildren().size());
    EXPECT_EQ("Jump was not finished.", info->GetChild("Info")->GetValue());
    EXPECT_TRUE(info->GetChild("Info")->GetAttributes().empty());

    Touch(*judge, CVector(0.8f, -0.9f, 0.0f), CVector(0.0f, -1.0f, 0.0f));
    // HSpeed and VSpeed are logged as magnitudes (0.9 for a y of -0.9), and Speed is sqrt(0.8² +
    // 0.9²) ≈ 1.20416.
    EXPECT_TRUE(m_Log.Has("Collision with HSpeed=0.8; VSpeed=0.9; Speed=1.20416; Lean=0,-1,0"));
    EXPECT_TRUE(m_Log.Has("Jumper0 is in StandUp Landing"));
    // The message is one of two comments, so the test accepts either and checks that it was also
    // logged.
    const std::set<std::string> comments = {"Nailed it!", "Perfectly done!"};
    EXPECT_EQ(1u, comments.count(judge->GetMessage()));
    EXPECT_TRUE(m_Log.Has(judge->GetMessage()));

    // A harder second touch changes nothing.
    Touch(*judge, CVector(0.0f, -30.0f, 0.0f), CVector(0.0f, -1.0f, 0.0f));
    EXPECT_EQ("StandUp Landing", judge->GetLandingType());
    // Still one state: the second contact added no landing.
    EXPECT_EQ(1u, m_Jumper.m_Landings.size());

    // The distance ignores the heights: 3 m along x, 4 m along z.
    info = judge->GetCollisionInfo();
    std::vector<std::string> rows;
    // Only the Info children are walked, in the order the judge added them.
    for (auto it = info->GetChildrenBegin("Info"); it != info->GetChildrenEnd("Info"); ++it)
        rows.push_back(it->second->GetAttribute("Name")->GetValue() + "=" + it->second->GetValue() + " " +
                       it->second->GetAttribute("Units", ""));
    // Type and message rows have no Units attribute, hence the trailing space after "=" value.
    EXPECT_EQ((std::vector<std::string>{"Distance to target on landing=5 Distance", "Landing type=StandUp Landing ",
                                        "Landing speed=1.20416 Speed", "Landing message=" + judge->GetMessage() + " "}),
              rows);
}

// A body that passed through the ground would fall for good with no verdict:
// below the lowest ground the level shows it crashes at once, by its speed.
TEST_F(CollisionJudgeTest, ABodyBelowTheLowestGroundCrashesAtOnceByItsSpeed)
{
    // The fake level's m_Ground is the lowest ground it reports; with nullopt no height gives a
    // verdict, not even -5000.
    auto level = std::make_shared<CFakeJudgeTarget>();
    m_Gfx.AddLevelPositions(level);
    const struct
    {
        std::optional<float> Ground;
        float Height;
        CVector Velocity;
        const char* Type;
    } cases[] = {
        {std::nullopt, -5000.0f, {0.0f, -5.0f, 0.0f}, ""},
        {-20.0f, -19.9f, {0.0f, -5.0f, 0.0f}, ""},
        {-20.0f, -20.1f, {0.0f, -5.0f, 0.0f}, "Medium Damage Crash"},
        // Slow enough to land, but not on any ground.
        {-20.0f, -20.1f, {0.5f, -0.5f, 0.0f}, "No Damage Crash"},
        {-20.0f, -21.0f, {0.0f, -60.0f, 0.0f}, "Death Crash"},
    };
    for (const auto& c : cases) {
        m_Jumper.m_Landings.clear();
        level->m_Ground = c.Ground;
        auto judge = MakeJudge();
        // Set after the judge is made, and no contact follows, so any verdict comes from the
        // height check in Update alone.
        m_Jumper.m_Body->m_Pos = CVector(3.0f, c.Height, 4.0f);
        m_Jumper.m_Body->m_Velocity = c.Velocity;
        judge->Update(CTiming());
        EXPECT_EQ(c.Type, judge->GetLandingType()) << c.Height;
        // An empty type means no verdict and no landing state.
        EXPECT_EQ(std::string(c.Type).empty() ? 0u : 1u, m_Jumper.m_Landings.size()) << c.Height;
        if (*c.Type) {
            const xml::CNodePtr speed = judge->GetCollisionInfo()->GetChildById("Info", "Landing speed", "Name");
            // With no contact, the recorded speed is the length of m_Velocity, e.g. 5 for (0, -5,
            // 0).
            EXPECT_FLOAT_EQ(c.Velocity.Length(), speed->GetValue<float>()) << c.Height;
        }
    }
}

TEST_F(CollisionJudgeTest, HighDamageSoundIsKeptByTheEngine)
{
    auto judge = MakeJudge();
    // 12 m/s straight down falls in the High Damage Crash row.
    Touch(*judge, CVector(0.0f, -12.0f, 0.0f), CVector(0.0f, -1.0f, 0.0f));
    EXPECT_EQ("High Damage Crash", judge->GetLandingType());
    // That row's sound is played once, not looping, and the same object is handed to the keep
    // callback.
    const auto sounds = m_Sound.SoundsOf("../data/Skorvel/sounds/NeckCrack.wav");
    ASSERT_EQ(1u, sounds.size());
    EXPECT_TRUE(sounds[0]->m_Playing);
    EXPECT_FALSE(sounds[0]->m_Looping);
    ASSERT_EQ(1u, m_Kept.size());
    EXPECT_EQ(sounds[0], m_Kept[0]);
    // back() is the last sound template made, the one the crash sound was built from.
    EXPECT_EQ(20.0f, m_Sound.m_Templates.back()->m_ReferenceDistance);
}

TEST_F(CollisionJudgeTest, ATableWithoutCrashRowsIsRefusedNamingItsFile)
{
    // A touch-down too fast for every landing row would get no verdict, and
    // the jumper would lie on the ground until the program is killed.
    CMessageCapture quiet;
    // Loaded from memory under the file name so that the error message can name it.
    const xml::CNodePtr file = xml::LoadXmlFromMemory("<Collision MaxLean=\"0.3, -0.4, 0.3\"><Landing Type=\"Soft\" "
                                                      "MaxVelocity=\"1, 1\" State=\"Landing\"/></Collision>",
                                                      "../conf/collision.conf");
    m_Table = file->GetChild("Collision");
    try {
        // The result is discarded; only whether the constructor throws matters.
        MakeJudge();
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ("The landing table ../conf/collision.conf has no \"Crash\" row, so a landing too fast for every "
                     "\"Landing\" row would get no verdict.",
                     e.what());
    }
    EXPECT_FALSE(m_Jumper.m_Body->m_Callback) << "a judge that failed takes no contacts";
}

// A nan compares false with every speed: such a table would give every
// landing the same verdict without a word. The file, the element and the
// value are named.
TEST_F(CollisionJudgeTest, LimitsThatAreNoUsableNumbersAreRefusedNamingTheFile)
{
    const struct
    {
        const char* Table;
        const char* Reason;
    } cases[] = {
        {"<Collision MaxLean=\"nan, nan, nan\"><Crash Type=\"X\" MaxSpeed=\"1\"/></Collision>",
         "Collision \"MaxLean\" is 'nan, nan, nan'; it must be 3 numbers"},
        {"<Collision MaxLean=\"0.3, -0.4\"><Crash Type=\"X\" MaxSpeed=\"1\"/></Collision>",
         "Collision \"MaxLean\" is '0.3, -0.4'; it must be 3 numbers"},
        {"<Collision MaxLean=\"1,1,1\"><Landing Type=\"L\" MaxVelocity=\"1e39, abc\"/><Crash Type=\"X\" MaxSpeed=\"1\"/>"
         "</Collision>",
         "\"MaxVelocity\" is '1e39, abc'; it must be 2 numbers of at least 0"},
        {"<Collision MaxLean=\"1,1,1\"><Landing Type=\"L\" MaxVelocity=\"1, -2\"/><Crash Type=\"X\" MaxSpeed=\"1\"/>"
         "</Collision>",
         "\"MaxVelocity\" is '1, -2'; it must be 2 numbers of at least 0"},
        {"<Collision MaxLean=\"1,1,1\"><Crash Type=\"X\" MaxSpeed=\"nan\"/></Collision>",
         "\"MaxSpeed\" is 'nan'; it must be a number of at least 0"},
        {"<Collision MaxLean=\"1,1,1\"><Crash Type=\"X\" MaxSpeed=\"\"/></Collision>",
         "\"MaxSpeed\" is ''; it must be a number of at least 0"},
    };
    CMessageCapture quiet;
    // Each case breaks one rule: a nan, a wrong count of numbers, a negative limit or an empty
    // value.
    for (const auto& c : cases) {
        const xml::CNodePtr file = xml::LoadXmlFromMemory(c.Table, "../conf/collision.conf");
        m_Table = file->GetChild("Collision");
        try {
            MakeJudge();
            ADD_FAILURE() << "accepted " << c.Table;
        } catch (const xml::CLoadException& e) {
            // what() names only the file; the attribute and its value are in GetReason, matched as
            // a substring.
            EXPECT_STREQ("Could not load ../conf/collision.conf", e.what());
            EXPECT_NE(std::string::npos, e.GetReason().find(c.Reason)) << e.GetReason();
        }
        EXPECT_FALSE(m_Jumper.m_Body->m_Callback) << c.Table;
    }
}

TEST_F(CollisionJudgeTest, FaultsOfTheTableAndOfTheJumper)
{
    // A missing MaxLean attribute is a missing node, not a bad value.
    m_Table = ParseElement("<Collision><Crash Type=\"X\" MaxSpeed=\"1\"/></Collision>");
    EXPECT_THROW(MakeJudge(), xml::CNoNodeException);
    EXPECT_FALSE(m_Jumper.m_Body->m_Callback) << "a judge that failed takes no contacts";
    // A Crash row without MaxSpeed is refused the same way.
    m_Table = ParseElement("<Collision MaxLean=\"1,1,1\"><Crash Type=\"X\"/></Collision>");
    EXPECT_THROW(MakeJudge(), xml::CNoNodeException);

    m_Table = ParseElement("<Collision MaxLean=\"1,1,1\"><Crash Type=\"X\" MaxSpeed=\"1\"/></Collision>");
    // The judge is built without complaint; the fault shows only when a contact is judged.
    m_Jumper.m_HasState = false;
    auto judge = MakeJudge();
    // Zero velocity and lean, so the throw cannot come from the verdict itself.
    EXPECT_THROW(Touch(*judge, CVector(), CVector()), std::runtime_error);
}

TEST_F(CollisionJudgeTest, GoneJudgeTakesNoMoreContacts)
{
    auto judge = MakeJudge();
    // Making the judge installs the body's callback, and destroying it removes the callback again.
    EXPECT_TRUE(m_Jumper.m_Body->m_Callback);
    judge.reset();
    EXPECT_FALSE(m_Jumper.m_Body->m_Callback);
}

TEST_F(CollisionJudgeTest, FactoryMakesTheNormalJudgeButForTheForceFieldEdition)
{
    const CCollisionJudgeFactory factory = MakeCollisionJudgeFactory(nullptr);
    // The factory's result is checked with dynamic_cast for its concrete type.
    EXPECT_NE(nullptr, dynamic_cast<CCollisionJudge*>(factory("SkorvelPersonal", m_Jumper, m_Table).get()));
    // That edition's judge names materials of the level's physics world: none without it.
    EXPECT_EQ(nullptr, factory("DovuvUvozeVozediza", m_Jumper, m_Table));
}
