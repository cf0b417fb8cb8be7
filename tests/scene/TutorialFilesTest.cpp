// The tutorials: whole drop zones of Home Field whose preset starts the jump
// where its own rows say, with a briefing.

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/FlareCue.h"
#include "core/Helpers.h"
#include "core/Vector.h"
#include "core/XmlFile.h"
#include "dzgen/HomeField.h"
#include "dzgen/TutorialFiles.h"
#include "dzgen/ZoneFile.h"
#include "scene/DropZoneLevel.h"

namespace {

using dzgen::CHomeField;

const char* const kZoneFolder = "../data/Skorvel/HomeField/";

// The flare's cue of the shipped configuration.
sds::CFlareCue Cue()
{
    return sds::CFlareCue(*xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds"));
}

std::vector<std::string> Messages(const xml::CNodePtr& scene)
{
    std::vector<std::string> messages;
    xml::ForEachChild(*scene, "Message",
                      [&messages](const xml::CNodePtr& message) { messages.push_back(message->GetValue()); });
    return messages;
}

// The tutorials the program finds in its run tree.
xml::CNodePtr ShippedTutorial(const std::string& fileName)
{
    return xml::LoadXmlFile("../data/Tutorials/" + fileName)->GetChild("scene");
}

float Row(const xml::CNodePtr& preset, const char* name)
{
    return preset->GetChildById("Info", name, "Name,Id")->GetValue<float>();
}

TEST(TutorialFiles, EachIsTheDropZoneWithItsOwnNameAPresetAndABriefing)
{
    const xml::CNodePtr zone = dzgen::ZoneFile(kZoneFolder);
    const std::vector<dzgen::CTutorialFile> tutorials = dzgen::TutorialFiles(kZoneFolder, Cue());
    ASSERT_EQ(2u, tutorials.size());

    std::set<std::string> names{zone->GetAttribute("FullName")->GetValue()};
    std::set<std::string> files;
    for (const dzgen::CTutorialFile& tutorial : tutorials) {
        SCOPED_TRACE(tutorial.m_FileName);
        EXPECT_TRUE(files.insert(tutorial.m_FileName).second);
        EXPECT_EQ(".Tutorial", tutorial.m_FileName.substr(tutorial.m_FileName.size() - 9));

        xml::CNodePtr root(new xml::CNode("Document", false));
        root->AddChild(xml::CNode::Clone(tutorial.m_Scene));
        const sds::CDropZoneLevel level(root, tutorial.m_FileName);
        EXPECT_TRUE(names.insert(level.GetFullName()).second) << level.GetFullName() << " is taken";

        // The drop zone itself is untouched: every child of the zone file is there.
        const xml::CNodePtr scene = tutorial.m_Scene;
        EXPECT_TRUE(xml::Contains(*zone, *scene));
        const std::vector<std::string> briefing = Messages(scene);
        const size_t messages = briefing.size();
        EXPECT_LT(0u, messages);
        for (const std::string& message : briefing)
            EXPECT_FALSE(message.empty());
        // The shipped file is the one written from the configuration's cue.
        EXPECT_EQ(briefing, Messages(ShippedTutorial(tutorial.m_FileName)));
        EXPECT_EQ("Neptune", scene->GetChild("Preset")->GetChildById("Info", "Altimeter", "Name")->GetValue());
        EXPECT_EQ(zone->GetChildren().size() + 1 + messages, scene->GetChildren().size());

        // A complete preset: nothing is left to the drop-zone menu's template.
        const xml::CNodePtr preset = scene->GetChild("Preset");
        EXPECT_EQ("Configuration", preset->GetChild("Info")->GetAttribute("Name")->GetValue())
            << "the jump log's title reads the first row";
        // The tutorial's own name: the jump log's titles name it, short enough for the list.
        EXPECT_EQ(level.GetFullName(), preset->GetChild("Info")->GetValue());
        EXPECT_TRUE(preset->GetChild("Camera")->HasAttribute("Type"));
        const xml::CNodePtr region = preset->GetChild("Wind")->GetChild("Region");
        EXPECT_TRUE(region->GetChild("Shape")->HasAttribute("Size"));
        // Each row once in the jump's record, which takes the wind strength from the jumper's landing.
        std::set<std::string> rows;
        xml::ForEachChild(*preset, "Info", [&rows](const xml::CNodePtr& info) {
            EXPECT_TRUE(rows.insert(info->GetAttribute("Name")->GetValue()).second)
                << info->GetAttribute("Name")->GetValue();
        });
        EXPECT_EQ(0u, rows.count("Wind strength"));

        // The jumper starts where the rows say, over the ground and within the zone.
        const sds::CVector start = preset->GetChild("Jumper")->GetAttribute("Position")->GetValue<sds::CVector>();
        const dzgen::CPoint target = CHomeField::kTarget;
        EXPECT_NEAR(Row(preset, "Altitude"), start.y, 0.01);
        EXPECT_NEAR(Row(preset, "Distance to target at altitude"), std::hypot(start.x - target.x, start.z - target.z),
                    0.01);
        // The zone's elevation, as the drop-zone menu's presets record it from "GroundLevel".
        EXPECT_NEAR(Row(preset, "Drop zone elevation"),
                    scene->GetChild("GroundLevel")->GetAttribute("Value")->GetValue<float>(), 0.01);
        EXPECT_GT(start.y - CHomeField::Height(start.x, start.z), 40.0);
        EXPECT_LT(std::abs(start.x), CHomeField::kMax);
        EXPECT_LT(std::abs(start.z), CHomeField::kMax);
    }
}

// Each shipped tutorial's briefing teaches the flare for the jump it briefs:
// the cue of the configuration for the tutorial's own jumper (its preset's
// weight and canopy) in its own wind, and its fourth box names both. No other
// jumper or wind is spoken of.
TEST(TutorialFiles, EachBriefingTeachesTheFlareOfItsOwnJumperAndWind)
{
    const sds::CFlareCue cue = Cue();
    const auto rounded = [](double value) { return std::to_string(std::lround(value)); };
    for (const dzgen::CTutorialFile& tutorial : dzgen::TutorialFiles(kZoneFolder, cue)) {
        SCOPED_TRACE(tutorial.m_FileName);
        const xml::CNodePtr scene = ShippedTutorial(tutorial.m_FileName);
        const xml::CNodePtr preset = scene->GetChild("Preset");
        const float weight = Row(preset, "Exit weight"), canopy = Row(preset, "Canopy size");
        const float wind = preset->GetChild("Wind")->GetChild("Region")->GetAttribute("Speed")->GetValue<float>();
        const std::string pair = rounded(weight / 0.45359237) + " lb on " + rounded(canopy / 0.09290304) + " sq ft";
        const std::string mph = rounded(wind / 0.44704) + " mph";
        const std::vector<std::string> briefing = Messages(scene);
        ASSERT_LE(4u, briefing.size());

        const sds::CFlareCue::CCue& own = cue.For(wind, weight, canopy);
        EXPECT_NE(std::string::npos,
                  briefing[2].find(sds::ToString(own.Feet) + " feet (" + sds::ToString(own.Metres) + " in metres)"))
            << briefing[2];
        EXPECT_NE(std::string::npos, briefing[3].find(pair)) << briefing[3];
        EXPECT_NE(std::string::npos, briefing[3].find(mph)) << briefing[3];
        for (const std::string& message : briefing) {
            static const std::regex jumper("[0-9]+ lb on [0-9, to]+ sq ft"), speed("[0-9]+ mph");
            for (std::sregex_iterator found(message.begin(), message.end(), jumper), end; found != end; ++found)
                EXPECT_EQ(pair, found->str()) << message;
            for (std::sregex_iterator found(message.begin(), message.end(), speed), end; found != end; ++found)
                EXPECT_EQ(mph, found->str()) << message;
        }
    }
}

// The wind layer of every shipped jump, the drop-zone menu's template and the
// tutorials' own presets, reaches down to the ground everywhere in the zone:
// a jumper low over a hollow or landed in one is in the wind, and the jump
// log records the wind it flew in.
TEST(TutorialFiles, TheWindOfEveryShippedJumpReachesTheGround)
{
    std::vector<std::pair<std::string, xml::CNodePtr>> regions;
    const xml::CNodePtr configuration =
        xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds")->GetChild("Configuration");
    xml::ForEachChild(*configuration, "Preset", [&regions](const xml::CNodePtr& preset) {
        if (preset->HasChild("Wind"))
            regions.push_back({"the template of " + preset->GetAttribute("Edition", ""),
                               preset->GetChild("Wind")->GetChild("Region")});
    });
    for (const dzgen::CTutorialFile& tutorial : dzgen::TutorialFiles(kZoneFolder, Cue()))
        regions.push_back(
            {tutorial.m_FileName, tutorial.m_Scene->GetChild("Preset")->GetChild("Wind")->GetChild("Region")});
    ASSERT_LE(4u, regions.size());

    // The zone's lowest ground, sought on a 5 m grid.
    double lowX = 0.0, lowZ = 0.0, lowest = CHomeField::Height(0.0, 0.0);
    for (double x = -CHomeField::kMax; x <= CHomeField::kMax; x += 5.0)
        for (double z = -CHomeField::kMax; z <= CHomeField::kMax; z += 5.0)
            if (CHomeField::Height(x, z) < lowest) {
                lowest = CHomeField::Height(x, z);
                lowX = x;
                lowZ = z;
            }

    for (const auto& [name, region] : regions) {
        SCOPED_TRACE(name);
        const xml::CNodePtr shape = region->GetChild("Shape");
        const sds::CVector centre = shape->GetAttribute("Position")->GetValue<sds::CVector>();
        const sds::CVector size = shape->GetAttribute("Size")->GetValue<sds::CVector>();
        int outside = 0;
        for (double x = -CHomeField::kMax; x <= CHomeField::kMax; x += 25.0)
            for (double z = -CHomeField::kMax; z <= CHomeField::kMax; z += 25.0) {
                const double low = CHomeField::Height(x, z) + 1.0;
                if (std::fabs(x - centre.x) > size.x / 2 || std::fabs(low - centre.y) > size.y / 2 ||
                    std::fabs(z - centre.z) > size.z / 2)
                    ++outside;
            }
        EXPECT_EQ(0, outside) << "places a metre over the ground without wind";
        EXPECT_LT(centre.y - size.y / 2, lowest)
            << "no wind on the lowest ground, " << lowest << " m at (" << lowX << ", " << lowZ << ")";
        EXPECT_GT(size.x / 2, std::max(std::fabs(lowX - centre.x), std::fabs(lowZ - centre.z)));
    }
}

} // namespace
