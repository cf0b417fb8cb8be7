#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/FlareCue.h"
#include "core/XmlFile.h"

namespace {

xml::CNodePtr Config(const std::string& cue)
{
    return xml::LoadXmlFromMemory("<sds>" + cue + "</sds>", "test")->GetChild("sds");
}

} // namespace

TEST(FlareCue, TheWindChoosesTheRowAndTheWordsTakeItsFigures)
{
    const sds::CFlareCue cue(*Config("<FlareCue><Cue UpToWind='4' Feet='16' Metres='5'/>"
                                     "<Cue UpToWind='7' Feet='10' Metres='3'/>"
                                     "<Words>At {1.Feet} ft ({1.Metres} m), {2.Feet} ft ({2.Metres} m); "
                                     "again {1.Feet}, {3.Feet}</Words></FlareCue>"));
    EXPECT_EQ("At 16 ft (5 m), 10 ft (3 m); again 16, {3.Feet}", cue.Words());
    const std::pair<float, float> feetByWind[] = {{0, 16}, {4, 16}, {4.1f, 10}, {7, 10}, {20, 10}};
    for (const auto& [wind, feet] : feetByWind)
        EXPECT_EQ(feet, cue.For(wind).Feet) << wind;
    EXPECT_THROW(sds::CFlareCue(*Config("<FlareCue><Words>w</Words></FlareCue>")), std::exception);
    EXPECT_THROW(sds::CFlareCue(*Config("<FlareCue><Cue UpToWind='4' Feet='16'/><Words/></FlareCue>")),
                 std::exception);
}

// The README teaches the flare in the words the help and the tutorials show.
TEST(FlareCue, TheReadmeTeachesTheShippedWords)
{
    const sds::CFlareCue cue(*xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds"));
    std::ifstream file(SDS_SOURCE_DIR "/README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    // The README's lines are wrapped: compared with single blanks.
    const auto flat = [](std::string text) {
        for (char& c : text)
            if (c == '\n')
                c = ' ';
        std::string single;
        for (char c : text)
            if (!(c == ' ' && !single.empty() && single.back() == ' '))
                single += c;
        return single;
    };
    EXPECT_NE(std::string::npos, flat(readme.str()).find(flat(cue.Words()))) << cue.Words();
}
