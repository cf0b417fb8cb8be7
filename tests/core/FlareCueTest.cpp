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

// The menu's weights 200, 160 lb and canopies 170, 190, 220, 400 sq ft (kg, m²).
const char* const kMenu =
    "<Jumper><PhyParam Name='ExitWeight' Value='90.71848'/>"
    "<PhyParam Name='ExitWeight' Value='72.574784'/>"
    "<PhyParam Name='CanopySize' Value='37.161216'/><PhyParam Name='CanopySize' Value='15.7935168'/>"
    "<PhyParam Name='CanopySize' Value='17.6515776'/>"
    "<PhyParam Name='CanopySize' Value='20.4386688'/>"
    "<Defaults ExitWeight='72.574784' CanopySize='20.4386688'/></Jumper>";

// Still air: 16 ft, above 4 kg/m² to 4.5 quick, heavier 12 ft at once; up
// to 7 m/s 11 ft, to 3 kg/m² 10; stronger 8 ft for all.
const char* const kCue = "<FlareCue><Cue UpToWind='0' Wind='still air' Feet='16' Metres='5'>"
                         "<Band FromLoading='4' UpToLoading='4.5' Feet='16' Metres='5' Only='quick'/>"
                         "<Band FromLoading='4.5' Feet='12' Metres='3.5' Only='at once'/></Cue>"
                         "<Cue UpToWind='7' Wind='a breeze' Feet='11' Metres='3.3'>"
                         "<Band UpToLoading='3' Feet='10' Metres='3'/></Cue>"
                         "<Cue UpToWind='9' Feet='8' Metres='2.5'/>"
                         "<Narrow>{Pairs}, {Wind}: only {Only}.</Narrow>"
                         "<Words>At {1.Feet} ft ({1.Metres} m), {2.Feet} ft ({2.Metres} m); "
                         "again {1.Feet}, {4.Feet}. {Narrow}</Words></FlareCue>";

} // namespace

TEST(FlareCue, TheWindAndTheWingLoadingChooseTheCue)
{
    const sds::CFlareCue cue(*Config(std::string(kCue) + kMenu));
    struct CCase
    {
        float Wind, Weight, Canopy, Feet;
        const char* Only;
    };
    const CCase cases[] = {
        {0, 72.57f, 20.44f, 16, ""},      // 3.55 kg/m²
        {0, 80.0f, 20.0f, 16, ""},        // 4 kg/m², the band's edge
        {0, 80.1f, 20.0f, 16, "quick"},   // the next band
        {0, 90.1f, 20.0f, 12, "at once"}, // past the still-air bands
        {0.1f, 72.57f, 20.44f, 11, ""},   {7, 50.0f, 20.0f, 10, ""},
        {7, 60.0f, 20.0f, 10, ""},        {20, 90.7f, 15.8f, 8, ""}, // past the last wind: its cue
        {0, 90.7f, 0.0f, 12, "at once"},                             // no canopy: the heaviest band
    };
    for (const CCase& c : cases) {
        const sds::CFlareCue::CCue& chosen = cue.For(c.Wind, c.Weight, c.Canopy);
        EXPECT_EQ(c.Feet, chosen.Feet) << c.Wind << " m/s, " << c.Weight << " kg on " << c.Canopy << " m2";
        EXPECT_EQ(c.Only, chosen.Only) << c.Wind << " m/s, " << c.Weight << " kg on " << c.Canopy << " m2";
    }
}

// The words take the jumper's own cues, and list the menu's pairs with a
// narrow window by what alone lands there, grouped by weight, the neighbouring
// sizes as a span.
TEST(FlareCue, TheWordsTeachTheJumpersOwnCueAndNameTheNarrowPairs)
{
    const sds::CFlareCue cue(*Config(std::string(kCue) + kMenu));
    // 200 lb: 5.7, 5.1, 4.4, 2.4 kg/m² from 170 to 400 sq ft; 160 lb: 4.6, 4.1, 3.6, 2.0.
    const std::string narrow = "200 lb on 220 sq ft and 160 lb on 190 sq ft, still air: only quick. "
                               "200 lb on 170 to 190 sq ft and 160 lb on 170 sq ft, still air: only at once.";
    EXPECT_EQ("At 16 ft (5 m), 11 ft (3.3 m); again 16, {4.Feet}. " + narrow, cue.Words());
    EXPECT_EQ("At 12 ft (3.5 m), 11 ft (3.3 m); again 12, {4.Feet}. " + narrow, cue.Words(90.7f, 15.8f));
    EXPECT_EQ("At 16 ft (5 m), 10 ft (3 m); again 16, {4.Feet}. " + narrow, cue.Words(50.0f, 37.2f));
    // Apart, for a box with room for one of them.
    EXPECT_EQ("At 16 ft (5 m), 10 ft (3 m); again 16, {4.Feet}.", cue.CueWords(50.0f, 37.2f));
    EXPECT_EQ(narrow, cue.NarrowWords());
    // Sizes apart in the menu's list stay apart: at once up to 2.5 kg/m² and past 5.5.
    const sds::CFlareCue apart(*Config("<FlareCue><Cue UpToWind='0' Wind='still air' Feet='2' Metres='2'>"
                                       "<Band UpToLoading='2.5' Feet='1' Metres='1' Only='at once'/>"
                                       "<Band FromLoading='5.5' Feet='1' Metres='1' Only='at once'/></Cue>"
                                       "<Narrow>{Pairs}</Narrow><Words>{Narrow}</Words></FlareCue>" +
                                       std::string(kMenu)));
    EXPECT_EQ("200 lb on 170, 400 sq ft and 160 lb on 400 sq ft", apart.Words());
}

TEST(FlareCue, AConfigurationItCannotServeIsRefused)
{
    const std::string bad[] = {
        "<FlareCue><Words>w</Words></FlareCue>",
        "<FlareCue><Cue UpToWind='4' Feet='16'/><Words/></FlareCue>",
        "<FlareCue><Cue UpToWind='4' Feet='16' Metres='5'><Band Feet='1' Metres='1'/></Cue><Words/></FlareCue>",
        // A band that holds no loading would never be chosen.
        "<FlareCue><Cue UpToWind='4' Feet='16' Metres='5'><Band FromLoading='5' UpToLoading='4' Feet='1' "
        "Metres='1'/></Cue><Words/></FlareCue>",
    };
    for (const std::string& cue : bad)
        EXPECT_THROW(sds::CFlareCue(*Config(cue + kMenu)), std::exception) << cue;
    EXPECT_THROW(sds::CFlareCue(*Config(kCue)), std::exception) << "without the menu's jumper";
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

// A tutorial's words speak of its one jumper in its one wind: that jumper's
// cue there, the jumper named as the menu's pairs are, and what alone lands
// only where that jumper's window in that wind is narrow.
TEST(FlareCue, OneJumpersWordsInOneWind)
{
    const sds::CFlareCue cue(*Config(std::string(kCue) + kMenu));
    struct CCase
    {
        float Wind, Weight, Canopy;
        const char* Words;
    };
    const CCase cases[] = {
        {0, 90.71848f, 17.6515776f,
         "200 lb on 190 sq ft: 12 ft (3.5 m). 200 lb on 190 sq ft, still air: only at once."},
        {0, 72.574784f, 17.6515776f, "160 lb on 190 sq ft: 16 ft (5 m). 160 lb on 190 sq ft, still air: only quick."},
        {5, 72.574784f, 20.4386688f, "160 lb on 220 sq ft: 11 ft (3.3 m)."},
        {5, 90.71848f, 37.161216f, "200 lb on 400 sq ft: 10 ft (3 m)."}, // 2.4 kg/m²: the breeze's band
        {20, 72.574784f, 20.4386688f, "160 lb on 220 sq ft: 8 ft (2.5 m)."},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.Words, cue.ForJumper("{Pair}: {Feet} ft ({Metres} m). {Narrow}", c.Wind, c.Weight, c.Canopy))
            << c.Wind << " m/s, " << c.Weight << " kg on " << c.Canopy << " m2";
}
