/*
 * Tests the scene helpers behind the force-field editor: adding a region node, saving a trimmed
 * copy, fitting the boundary box around the start and the target, refusing scenes the game or the
 * editor cannot use, and checking the shipped scene files. Scene() builds a fresh small tree for
 * each case from a start, a target and a boundary mesh, and each test changes only its own copy.
 * RefuseScene answers with an empty string for a usable scene and with a reason otherwise, checked
 * both for flying and for editing. The shipped-scene tests load every scene in the data folder and
 * check them against the same readers the editor and the level use.
 */
#include <functional>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "core/ConfigPath.h"
#include "core/XmlFile.h"
#include "forcefields/ForceFieldScene.h"
#include "forcefields/ForceFunctions.h"
#include "graphics/RibbonTrailDesc.h"
#include "physics/WindMgr.h"
#include "support/CapturingLogMgr.h"
#include "support/TempDir.h"
#include "support/VectorNear.h"

using namespace sds;
using namespace sds::DovuvUvozeVozediza;

namespace {

// A scene with two jump information rows and the given start, target and box.
xml::CNodePtr Scene(const std::string& start, const std::string& target, const std::string& mesh)
{
    // The Function text keeps leading and trailing whitespace so that the save test can check it
    // is trimmed. The box runs from 0,0,0 to 100,100,0 with no thickness in z.
    return xml::LoadXmlFromMemory("<scene FullName='Old'>"
                                  "<Preset><Info Name='Drop zone'>Old</Info><Info Name='Score'>8</Info>"
                                  "<Jumper Position='" + start + "' Create='1'/><Camera Pos='0,0,200'/>"
                                  "<Wind><Region><Shape Position='0,0,0'/><Function>\n  return CVector(0,0,0)\n  </Function>"
                                  "</Region></Wind></Preset>"
                                  "<Target Position='" + target + "'/>"
                                  "<BoundingBox Name='Boundaries' MinCorner='0,0,0' MaxCorner='100,100,0'>" + mesh +
                                  "</BoundingBox></scene>",
                                  "scene")
        ->GetChild("scene");
}

const char* const kMesh = "<Mesh Mesh='Wall.mesh'/>";

} // namespace

TEST(ForceFieldScene, NewRegionIsAnUnconfirmedHundredMetreBox)
{
    const xml::CNodePtr wind = Scene("50,50,0", "40,10,0", kMesh)->GetChild("Preset")->GetChild("Wind");
    // The new Region is added to Wind after the existing one, centred at the given point with
    // identity orientation, a 100 m cube, and a JustCreated child that marks it as unconfirmed.
    const xml::CNodePtr region = AddRegionNode(wind, CVector(12.5f, 30.0f, 0.0f));

    EXPECT_EQ(2u, wind->GetChildren().size());
    const xml::CNodePtr shape = region->GetChild("Shape");
    EXPECT_EQ("12.5,30,0", shape->GetAttribute("Position")->GetValue());
    EXPECT_EQ("1,0,0,0", shape->GetAttribute("Orientation")->GetValue());
    EXPECT_EQ("100,100,100", shape->GetAttribute("Size")->GetValue());
    EXPECT_TRUE(region->HasChild("JustCreated"));
}

TEST(ForceFieldScene, SaveWritesATrimmedCopyWithoutTheJumpInformation)
{
    CCapturingLogMgr log;
    CTempDir dir;
    const xml::CNodePtr scene = Scene("50,50,0", "40,10,0", kMesh);
    // Saving drops the Info rows, sets the new name and trims the function text, all in the
    // written copy only.
    ASSERT_TRUE(SaveScene(scene, dir.File("a.ForceFields"), "New name"));

    const xml::CNodePtr saved = xml::LoadXmlFile(dir.File("a.ForceFields"))->GetChild("scene");
    EXPECT_FALSE(saved->GetChild("Preset")->HasChild("Info"));
    EXPECT_EQ("New name", saved->GetAttribute("FullName")->GetValue());
    EXPECT_EQ("return CVector(0,0,0)",
              saved->GetChild("Preset")->GetChild("Wind")->GetChild("Region")->GetChild("Function")->GetValue());
    // The working tree keeps its rows and its name.
    EXPECT_TRUE(scene->GetChild("Preset")->HasChild("Info"));
    EXPECT_EQ("Old", scene->GetAttribute("FullName")->GetValue());

    // A folder that does not exist makes SaveScene return false instead of throwing.
    EXPECT_FALSE(SaveScene(scene, dir.File("missing/a.ForceFields"), "New name"));
}

TEST(ForceFieldScene, FitMovesOnlyTheSidesTheStartOrTargetLieOn)
{
    // Expected corners after FitBoundingBox. A start at x = 100 lies on the max side, so the max
    // corner moves out by 4 in every axis, giving 104,104,4. A target at y = 0.05 moves the min
    // corner by 4, giving -4,-4,-4. With the mesh scaled 2, a start at 120 gives 120 + 8 = 128 for
    // x and 108 and 8 for y and z. Starts and targets well inside change nothing.
    struct Case
    {
        const char* start;
        const char* target;
        const char* mesh;
        CVector min, max;
    } cases[] = {
        {"50,50,0", "40,10,0", kMesh, {0, 0, 0}, {100, 100, 0}},
        {"100,50,0", "40,10,0", kMesh, {0, 0, 0}, {104, 104, 4}},
        {"50,50,0", "40,0.05,0", kMesh, {-4, -4, -4}, {100, 100, 0}},
        {"120,50,0", "40,10,0", "<Mesh Mesh='Wall.mesh' Scale='2,2,2'/>", {0, 0, 0}, {128, 108, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const xml::CNodePtr scene = Scene(c.start, c.target, c.mesh);
        FitBoundingBox(scene);
        const xml::CNodePtr box = GetBoundaries(scene);
        EXPECT_VECTOR_NEAR(c.min, box->GetAttribute("MinCorner")->GetValue<CVector>(), 1e-4f);
        EXPECT_VECTOR_NEAR(c.max, box->GetAttribute("MaxCorner")->GetValue<CVector>(), 1e-4f);
    }
    // With no Mesh node the fit throws CNoNodeException.
    EXPECT_THROW(FitBoundingBox(Scene("50,50,0", "40,10,0", "")), xml::CNoNodeException);
}

TEST(ForceFieldScene, ScenesWithoutATargetOrWithNumbersThatAreNoneAreRefused)
{
    // toFly is the expected refusal for flying and toEdit the one for editing; "same" means both
    // reasons match, and an empty string means the scene is accepted.
    const struct
    {
        const char* damage;
        std::function<void(const xml::CNodePtr&)> spoil;
        std::string toFly;
        std::string toEdit;
    } cases[] = {
        {"sound", [](const xml::CNodePtr&) {}, "", ""},
        {"no target", [](const xml::CNodePtr& scene) { scene->RemoveChild(scene->GetChild("Target")); },
         "it has no \"Target\" with a \"Position\" to aim at", "it has no \"Target\" with a \"Position\""},
        // What the editor reads before it shows the scene: without it the editor could not start.
        {"no start",
         [](const xml::CNodePtr& scene) {
             const xml::CNodePtr preset = scene->GetChild("Preset");
             preset->RemoveChild(preset->GetChild("Jumper"));
             // The new Jumper has Create but no Position, which only the editor refuses.
             preset->AddChild("Jumper")->AddAttribute("Create", "1");
         },
         "", "its \"Preset\" has no \"Jumper\" with a \"Position\""},
        {"no force-field holder",
         [](const xml::CNodePtr& scene) {
             const xml::CNodePtr preset = scene->GetChild("Preset");
             preset->RemoveChild(preset->GetChild("Wind"));
         },
         "", "its \"Preset\" has no \"Wind\" to hold the force fields"},
        {"no camera",
         [](const xml::CNodePtr& scene) {
             const xml::CNodePtr preset = scene->GetChild("Preset");
             preset->RemoveChild(preset->GetChild("Camera"));
         },
         "", "it has no \"Camera\" with a \"Pos\" for the editor's view"},
        {"the scene's own camera",
         [](const xml::CNodePtr& scene) {
             scene->GetChild("Preset")->RemoveChild(scene->GetChild("Preset")->GetChild("Camera"));
             // A Camera with a Pos at the scene's top level, instead of under Preset, is accepted
             // for both.
             scene->AddChild("Camera")->AddAttribute("Pos", "0,100,300");
         },
         "", ""},
        {"no corner",
         [](const xml::CNodePtr& scene) {
             scene->RemoveChild(GetBoundaries(scene));
             const xml::CNodePtr box = scene->AddChild("BoundingBox");
             box->AddAttribute("Name", "Boundaries");
             box->AddAttribute("MinCorner", "0,0,0");
         },
         "", "its \"Boundaries\" have no \"MinCorner\" and \"MaxCorner\""},
        {"a start of no numbers",
         [](const xml::CNodePtr& scene) {
             SetConfigString(scene, "Preset->Jumper->>Position", "nan,nan,nan");
         },
         "scene/Preset/Jumper \"Position\" is 'nan,nan,nan', which is no number to fly with", "same"},
        {"an endless field",
         [](const xml::CNodePtr& scene) {
             SetConfigString(scene, "Preset->Wind->Region->Shape->>Size", "100, inf, 20");
         },
         "scene/Preset/Wind/Region/Shape \"Size\" is '100, inf, 20', which is no number to fly with", "same"},
        {"a corner at minus infinity",
         [](const xml::CNodePtr& scene) { GetBoundaries(scene)->GetAttribute("MinCorner")->SetValue("-inf,0,0"); },
         "scene/BoundingBox \"MinCorner\" is '-inf,0,0', which is no number to fly with", "same"},
        {"a boundary wall of no thickness",
         [](const xml::CNodePtr& scene) {
             GetBoundaries(scene)->GetChild("Mesh")->AddAttribute("Scale", "0,0,0");
         },
         "scene->BoundingBox[Name=Boundaries]->Mesh \"Scale\" is '0,0,0'; it must be three numbers above 0 and of "
         "at most 1000",
         "same"},
        {"a boundary wall deeper than a float reaches",
         [](const xml::CNodePtr& scene) {
             GetBoundaries(scene)->GetChild("Mesh")->AddAttribute("Scale", "1,2,3e38");
         },
         "scene->BoundingBox[Name=Boundaries]->Mesh \"Scale\" is '1,2,3e38'; it must be three numbers above 0 and "
         "of at most 1000",
         "same"},
        {"boundaries of no height",
         [](const xml::CNodePtr& scene) { GetBoundaries(scene)->GetAttribute("MaxCorner")->SetValue("90,0,0"); },
         "scene->BoundingBox[Name=Boundaries] \"MinCorner\" '0,0,0' and \"MaxCorner\" '90,0,0' enclose no area: "
         "they must differ in x and in y",
         "same"},
        {"boundaries of no width, on one point",
         [](const xml::CNodePtr& scene) { GetBoundaries(scene)->GetAttribute("MaxCorner")->SetValue("0, 0, 5"); },
         "scene->BoundingBox[Name=Boundaries] \"MinCorner\" '0,0,0' and \"MaxCorner\" '0, 0, 5' enclose no area: "
         "they must differ in x and in y",
         "same"},
        {"boundaries given the wrong way round",
         [](const xml::CNodePtr& scene) {
             // Corners given the wrong way round are not refused.
             GetBoundaries(scene)->GetAttribute("MinCorner")->SetValue("100,90,0");
             GetBoundaries(scene)->GetAttribute("MaxCorner")->SetValue("0,0,0");
         },
         "", ""},
        {"an elevation of no number",
         [](const xml::CNodePtr& scene) { SetConfigString(scene, "GroundLevel->>Value", ""); },
         "scene->GroundLevel \"Value\" is ''; it must be a number from -1000 to 10000", "same"},
        // Shared scenes must not reach a device, a pipe or a file elsewhere.
        {"a target on a device",
         [](const xml::CNodePtr& scene) { SetConfigString(scene, "Target->>File", "/dev/zero"); },
         "scene->Target \"File\" '/dev/zero' cannot be used: it is an absolute path, not one into the data "
         "folder ../data",
         "same"},
        {"an object out of the data folder",
         [](const xml::CNodePtr& scene) {
             scene->AddChild("SimObj")->AddAttribute("File", "../data/../../../../../../../etc/passwd");
         },
         "scene->SimObj \"File\" '../data/../../../../../../../etc/passwd' cannot be used: it leads out of the "
         "data folder ../data",
         "same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        // Each case damages its own new scene; the untouched scene has its start at 10,90,0 and
        // its target at 50,0,0.
        const xml::CNodePtr scene = Scene("10,90,0", "50,0,0", kMesh);
        c.spoil(scene);
        EXPECT_EQ(c.toFly, RefuseScene(*scene, true));
        EXPECT_EQ(c.toEdit == "same" ? c.toFly : c.toEdit, RefuseScene(*scene, false));
    }
}

TEST(ForceFieldScene, ShippedScenesHoldWhatTheEditorAndTheLevelRead)
{
    CCapturingLogMgr log;
    const boost::filesystem::path folder = std::string(SDS_SOURCE_DIR) + "/data/DovuvUvozeVozediza";
    // Checks default and each .ForceFields file in the data folder; at the end there must be at
    // least four.
    std::vector<std::string> files = {(folder / "default").string()};
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".ForceFields")
            files.push_back(entry.path().string());

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const xml::CNodePtr scene = xml::LoadXmlFile(file)->GetChild("scene");
        EXPECT_FALSE(scene->GetAttribute("FullName")->GetValue().empty());
        EXPECT_EQ("", RefuseScene(*scene, true));
        const xml::CNodePtr preset = scene->GetChild("Preset");
        // The value is unused: an exception from reading the camera's Pos fails the test.
        preset->GetChild("Camera")->GetAttribute("Pos")->GetValue<CVector>();
        const xml::CNodePtr visualization = scene->GetChild("ForceFieldVisualization");
        EXPECT_NO_THROW(CRibbonTrailDesc::Read(visualization->GetChild("Trail")));
        const CVector life = visualization->GetAttribute("TimeToLive")->GetValue<CVector>();
        // TimeToLive's x must be above 0 and its y at least x.
        EXPECT_TRUE(life.x > 0 && life.y >= life.x) << life.x << "," << life.y;

        int fields = 0;
        xml::ForEachChild(*preset->GetChild("Wind"), "Region", [&fields](const xml::CNodePtr& region) {
            ++fields;
            region->GetChild("Shape")->GetAttribute("Size")->GetValue<CVector>();
            for (const char* id : {"1", "2", "3"})
                region->GetChildById("Radius", id, ID_NAMES)->GetAttribute("Position")->GetValue<CVector>();
            EXPECT_EQ("", CheckForceFunction(region->GetChild("Function")->GetValue()));
        });
        // Each scene holds one to three fields, each with a shape size, radius points 1, 2 and 3
        // with positions, and a function that CheckForceFunction accepts.
        EXPECT_TRUE(fields >= 1 && fields <= 3) << fields;
        // The level's wind takes the scene's fields, so they blow in flight and the editor shows them.
        physics::CWindMgr wind(30.0f);
        wind.LoadRegions(preset->GetChild("Wind"));
        // The wind manager must load as many regions as the scene lists.
        EXPECT_EQ(static_cast<std::size_t>(fields), wind.GetRegions().size());

        // The start and the target lie inside the area with room to the sides:
        // the save's fit leaves the area as it is.
        const xml::CNodePtr box = GetBoundaries(scene);
        const std::string min = box->GetAttribute("MinCorner")->GetValue();
        const std::string max = box->GetAttribute("MaxCorner")->GetValue();
        // The fit must leave both corner strings exactly as they were.
        FitBoundingBox(scene);
        EXPECT_EQ(min, box->GetAttribute("MinCorner")->GetValue());
        EXPECT_EQ(max, box->GetAttribute("MaxCorner")->GetValue());
    }
    EXPECT_GE(files.size(), 4u);
}

// What the editor does not edit reaches the saved file as the scene had it:
// the sky, the ground and the target's model of the shipped scenes.
TEST(ForceFieldScene, SavingAShippedSceneKeepsItsSkyGroundAndTarget)
{
    CCapturingLogMgr log;
    CTempDir dir;
    for (const char* file : {"Crosswind.ForceFields", "default"}) {
        SCOPED_TRACE(file);
        const xml::CNodePtr scene =
            xml::LoadXmlFile(std::string(SDS_SOURCE_DIR) + "/data/DovuvUvozeVozediza/" + file)->GetChild("scene");
        // Each scene is saved under the name Saved, read back, and its listed elements compared
        // with the original by xml::Match.
        ASSERT_TRUE(SaveScene(scene, dir.File("saved.ForceFields"), "Saved"));
        const xml::CNodePtr saved = xml::LoadXmlFile(dir.File("saved.ForceFields"))->GetChild("scene");
        for (const char* element : {"Caelum", "SkyBox", "Fog", "SunLight", "Plane", "Target"})
            EXPECT_TRUE(saved->HasChild(element) && xml::Match(*scene->GetChild(element), *saved->GetChild(element)))
                << element;
    }
}
