// The shipped force-field scenes flown headless in their edition: out of the
// door, the pull at once or late, the canopy flown hands off wherever it
// opened. However the jump goes, it ends on the ground the scene draws under
// the jumper, never in it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "JumpWorld.h"
#include "core/XmlFile.h"
#include "jumper/FreeFallState.h"
#include "scene/SceneLook.h"

namespace {

using sds::CVector;

// The force-field levels have no terrain: their ground is what the scene draws
// and the physical boxes the level builds under it, no plane of the headless zone.
class CSceneGfx : public CHeadlessZoneGfx
{
public:
    explicit CSceneGfx(CFakeApplication& app) : CHeadlessZoneGfx(app) { DefineMesh("BoundaryWall", sds::mem::CMeshDesc()); }

    std::shared_ptr<sds::ILevelResourceLoader> LoadZone(const xml::CNodePtr&,
                                                        const sds::LoadingProgressCallback& progress) override
    {
        if (!GetCamera())
            CreateCamera();
        progress("Loading terrain", 1.0f);
        return std::make_shared<CNoLoader>();
    }

private:
    class CNoLoader : public sds::ILevelResourceLoader
    {
    public:
        CNoLoader() : ILevelResourceLoader("DZGfx") {}
        void Update(const sds::CTiming&) override {}
        void Restart() override {}
    };
};

typedef CJumpWorldOver<CSceneGfx> CForceFieldWorld;

// The height of the highest ground drawn under the point; none off every ground.
std::optional<float> GroundUnder(const std::vector<sds::CBoundingBox>& grounds, const CVector& point)
{
    std::optional<float> height;
    for (const sds::CBoundingBox& ground : grounds)
        if (point.x >= ground.m_Min.x && point.x <= ground.m_Max.x && point.z >= ground.m_Min.z &&
            point.z <= ground.m_Max.z && (!height || ground.m_Max.y > *height))
            height = ground.m_Max.y;
    return height;
}

// The scene's own preset with the rows the force-fields screen adds for a jump.
xml::CNodePtr JumpPreset(const xml::CNodePtr& scene)
{
    const xml::CNodePtr preset = xml::CNode::Clone(scene->GetChild("Preset"));
    scene->RemoveChild(scene->GetChild("Preset"));
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"Drop zone elevation", "0"}, {"Exit weight", "72.5748"},
          {"Canopy size", "20.4387"}, {"Input type", "Student"}, {"Configuration", ""}})
        preset->AddChild("Info", value)->AddAttribute("Name", name);
    return preset;
}

TEST(ForceFieldJumps, EveryShippedSceneEndsOnTheGroundItDrawsPulledAtOnceOrLate)
{
    for (const char* file : {"Crosswind", "Rotor", "Thermals"})
        for (const bool atOnce : {true, false}) {
            SCOPED_TRACE(std::string(file) + (atOnce ? ", pulled at once" : ", pulled late"));
            const xml::CNodePtr scene =
                xml::LoadXmlFile(std::string("../data/DovuvUvozeVozediza/") + file + ".ForceFields")->GetChild("scene");
            const std::vector<sds::CBoundingBox> grounds = sds::GroundPlanes(*scene);
            ASSERT_FALSE(grounds.empty());
            CForceFieldWorld world(CForceFieldWorld::CSoundFactory(), LoadDefaultConfig("DovuvUvozeVozediza"));
            world.Start(JumpPreset, scene->GetAttribute("FullName")->GetValue());
            world.Jump();
            sds::CJumper* jumper = world.Jumper();
            ASSERT_NE(nullptr, jumper);
            world.Tap("Space"); // out of the door
            world.Tap("Space"); // let go
            ASSERT_TRUE(world.RunUntil([](const sds::CJumper& j) { return j.GetFreeFallState(); }, 5.0f));
            // Late: 60 m over the target's ground, too low for the canopy to open.
            while (!atOnce && jumper->GetPos().y > 60.0f && jumper->GetCurrentState() == jumper->GetFreeFallState())
                world.Frame();
            world.Tap("Space"); // pull
            // Flown hands off to the end; every frame the body stands on or over the ground under it.
            float lowest = 1e9f;
            for (int i = 0; i < 60 * 180 && !world.m_Log.HasContaining(" is in "); ++i) {
                world.Frame();
                const CVector body = jumper->GetPos();
                if (const std::optional<float> ground = GroundUnder(grounds, body))
                    lowest = std::min(lowest, body.y - *ground);
            }
            EXPECT_TRUE(world.m_Log.HasContaining(" is in ")) << "the jump did not end";
            EXPECT_EQ(atOnce, world.m_Log.HasContaining("CCanopyRideState"));
            EXPECT_FALSE(world.m_Log.HasContaining("Below the ground")) << "the body passed into the ground";
            // The body's middle, over the ground by half its thickness lying, by its legs standing.
            EXPECT_GT(lowest, 0.1f) << "the body passed into the ground";
        }
}

} // namespace
