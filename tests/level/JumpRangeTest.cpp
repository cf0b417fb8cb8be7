// The whole range the drop-zone menu offers, flown: the ends of every
// edition's altitude, of the distance to the target and of the wind, the
// menu's wind directions and others a zone or a hand-made preset may give,
// the lightest and heaviest jumper under the smallest and largest canopy,
// both unit systems, each altimeter and each input type. Each jump is built
// as the menu's Jump builds it and flown headless to the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LessonFlight.h"
#include "LessonJumps.h"
#include "app/Profile.h"
#include "app/ProfileMgr.h"
#include "core/XmlFile.h"
#include "dzgen/HomeField.h"
#include "gui/menus/DZMenuDesc.h"
#include "jumper/DigitalAltimeter.h"
#include "jumper/ExitPlaneState.h"
#include "jumper/Trajectory.h"
#include "physics/IPhyJumper.h"

namespace {

using sds::CVector;
using sds::GuiStates::CDZMenuDesc;

const float kPi = 3.14159265f;

bool IsFinite(const CVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float LevelDistance(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The ends of a spinner's range, SI units.
const CDZMenuDesc::CSpinner& Spinner(const CDZMenuDesc& desc, const std::string& name)
{
    for (const CDZMenuDesc::CSpinner& spinner : desc.Spinners)
        if (spinner.Name == "wndDropZone/" + name)
            return spinner;
    throw std::runtime_error("no spinner " + name);
}

// The editions whose jumps are set up on the drop-zone menu.
std::vector<std::string> MenuEditions()
{
    std::vector<std::string> editions;
    xml::ForEachChild(
        *LoadDefaultConfig()->GetChild("Application"), "AvailableEdition", [&](const xml::CNodePtr& available) {
            const xml::CNodePtr config = LoadDefaultConfig(available->GetValue());
            if (config->GetChild("Application")->GetChild("DropZones")->GetAttribute("DZSelection")->GetValue() ==
                "DZMenuState")
                editions.push_back(available->GetValue());
        });
    return editions;
}

// The altimeters a jumper may wear.
std::vector<std::string> AltimeterNames()
{
    std::vector<std::string> names;
    xml::ForEachChild(
        *xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/equipment.xml")->GetChild("Equipment"), "Altimeter",
        [&names](const xml::CNodePtr& altimeter) { names.push_back(altimeter->GetAttribute("Name")->GetValue()); });
    return names;
}

// A corner of the menu's range.
struct CCorner
{
    std::string Edition;
    float Altitude;  // m over the target's ground
    float Distance;  // m downwind of the target
    float Wind;      // m/s
    float Direction; // degrees the wind blows toward, from +x toward +z
    float Weight;    // kg
    float Canopy;    // m²
    std::string Units;
    std::string Altimeter;
    std::string Input;

    std::string Name() const
    {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%s, %.0f m up, %.0f m out, %.1f m/s toward %.0f deg, %.1f kg on %.1f m2, %s, %s, %s",
                      Edition.c_str(), Altitude, Distance, Wind, Direction, Weight, Canopy, Units.c_str(),
                      Altimeter.c_str(), Input.c_str());
        return text;
    }
};

// Each factor at its low ('-') or high ('+') end, in the columns altitude,
// distance, wind, weight, canopy, units, altimeter, input type, and which of
// the pair of editions. A Plackett-Burman design of twelve runs: any two
// columns meet in each of their four pairs of ends.
const char* const kPairwiseEnds[] = {"++-+++---+-", "-++-+++---+", "+-++-+++---", "-+-++-+++--",
                                     "--+-++-+++-", "---+-++-+++", "+---+-++-++", "++---+-++-+",
                                     "+++---+-++-", "-+++---+-++", "+-+++---+-+", "-----------"};

// Wind directions: the menu's two (toward +x, toward -x), across and one
// between, which a zone's own preset may give; each taken by turns.
const float kDirections[] = {0.0f, 90.0f, 180.0f, 270.0f, 37.0f};

// The corners flown: the pairwise design over the canopy-start editions
// and, over the editions that start in the aircraft (one altitude), the
// four pairings of weight and canopy with the other factors turned about.
std::vector<CCorner> Corners()
{
    std::vector<std::string> canopyStarts, aircraftStarts;
    for (const std::string& edition : MenuEditions()) {
        const CDZMenuDesc desc = sds::GuiStates::ReadDZMenuDesc(*LoadDefaultConfig(edition));
        const CDZMenuDesc::CSpinner& altitude = Spinner(desc, "spAltitude");
        (altitude.Min < altitude.Max ? canopyStarts : aircraftStarts).push_back(edition);
    }
    const std::vector<std::string> altimeters = AltimeterNames();
    std::vector<CCorner> corners;
    std::size_t turn = 0;
    const auto add = [&](const std::string& edition, const char* ends) {
        const CDZMenuDesc desc = sds::GuiStates::ReadDZMenuDesc(*LoadDefaultConfig(edition));
        const auto end = [&](std::size_t column, float low, float high) { return ends[column] == '+' ? high : low; };
        const CDZMenuDesc::CSpinner& altitude = Spinner(desc, "spAltitude");
        const CDZMenuDesc::CSpinner& distance = Spinner(desc, "spTargetDistance");
        const CDZMenuDesc::CSpinner& wind = Spinner(desc, "spWindStrength");
        const auto [lightest, heaviest] = std::minmax_element(desc.ExitWeights.begin(), desc.ExitWeights.end());
        const auto [smallest, largest] = std::minmax_element(desc.CanopySizes.begin(), desc.CanopySizes.end());
        CCorner corner;
        corner.Edition = edition;
        corner.Altitude = end(0, altitude.Min, altitude.Max);
        corner.Distance = end(1, distance.Min, distance.Max);
        corner.Wind = end(2, wind.Min, wind.Max);
        corner.Direction = kDirections[turn++ % std::size(kDirections)];
        corner.Weight = end(3, *lightest, *heaviest);
        corner.Canopy = end(4, *smallest, *largest);
        corner.Units = ends[5] == '+' ? lesson::kUnitSystems[0].first : lesson::kUnitSystems[1].first;
        corner.Altimeter = ends[6] == '+' ? altimeters.back() : altimeters.front();
        corner.Input = ends[7] == '+' ? desc.InputTypes.back() : desc.InputTypes.front();
        corners.push_back(corner);
    };
    for (const char* ends : kPairwiseEnds)
        add(canopyStarts.at(ends[8] == '+' ? 1 : 0), ends);
    for (const char* ends : {"+-+---++-", "--++-+--+", "++-+++-+-", "-+--++++-"})
        add(aircraftStarts.at(ends[8] == '+' ? 1 : 0), ends);
    return corners;
}

// What a trainee sees of a flight.
struct CFlight
{
    std::string Failure; // empty when it went as it should
    std::string Verdict;
    float FromTarget = 0.0f; // m, as the jump's record says
    float Speed = 0.0f;      // m/s at the touch-down
    float Seconds = 0.0f;    // from the start to the touch-down
};

// A scene preset of the corner, as the menu's Jump builds it. A direction
// the menu does not offer takes the place of its first.
xml::CNodePtr CornerPreset(CJumpWorld& world, const CCorner& corner, const xml::CNodePtr& scene, CVector& start)
{
    const float radians = corner.Direction * kPi / 180.0f;
    const CVector blowing(std::round(std::cos(radians) * 1e4f) / 1e4f, 0.0f,
                          std::round(std::sin(radians) * 1e4f) / 1e4f);
    const xml::CNodePtr configuration = world.m_App.m_Config->GetChild("Configuration");
    xml::CNodePtr direction;
    xml::ForEachChild(*configuration, "WindDirection", [&](const xml::CNodePtr& offered) {
        if ((offered->GetAttribute("Value")->GetValue<CVector>() - blowing).Length() < 1e-3f)
            direction = offered;
    });
    if (!direction) {
        direction = configuration->GetChild("WindDirection");
        direction->GetAttribute("Value")->SetValue(sds::VectorToString(blowing));
    }
    const xml::CNodePtr preset = xml::CNode::Clone(lesson::DefaultPreset());
    const auto set = [&](const char* row, const std::string& value) {
        preset->GetChildById("Info", row, "Name,Id")->SetValue(value);
    };
    set("Wind strength", sds::ToString(corner.Wind));
    set("Wind direction", direction->GetAttribute("Name")->GetValue());
    set("Exit weight", sds::ToString(corner.Weight));
    set("Canopy size", sds::ToString(corner.Canopy));
    set("Altitude", sds::ToString(corner.Altitude));
    set("Distance to target at altitude", sds::ToString(corner.Distance));
    set("Altimeter", corner.Altimeter);
    set("Input type", corner.Input);
    const xml::CNodePtr built = lesson::ScenePreset(*world.m_App.m_Config, preset, scene);
    start = built->GetChild("Jumper")->GetAttribute("Position")->GetValue<CVector>();
    return built;
}

// Flies the corner's jump hands off to the ground (from the aircraft: out,
// let go, pulled two seconds later) and through its verdict into the profile;
// `flareAt`, when above 0, flares with both hands at that height of the body.
CFlight Fly(const CCorner& corner, float flareAt)
{
    CFlight flight;
    const auto fail = [&flight](const std::string& what) {
        if (flight.Failure.empty())
            flight.Failure = what;
        return flight;
    };
    CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig(corner.Edition));
    world.m_Units.SelectSystem(corner.Units);
    CVector start, target;
    world.Start([&](const xml::CNodePtr& scene) {
        target = scene->GetChild("Target")->GetAttribute("Position")->GetValue<CVector>();
        return CornerPreset(world, corner, scene, start);
    });
    world.Jump();
    sds::CJumper* jumper = world.Jumper();
    if (!jumper)
        return fail("no jumper");
    const bool inAircraft = jumper->GetCurrentState() == jumper->GetExitPlaneState();
    const CVector startPlace = jumper->GetPos();
    const float startHeight = startPlace.y;
    if (std::fabs(LevelDistance(start, target) - corner.Distance) > 0.5f)
        return fail("the menu's start is " + std::to_string(LevelDistance(start, target)) + " m from the target");
    if (!inAircraft && LevelDistance(startPlace, start) > 15.0f)
        return fail("starts " + std::to_string(LevelDistance(startPlace, start)) + " m from the menu's start");
    if (!inAircraft && std::fabs(startHeight - corner.Altitude) > 5.0f)
        return fail("starts " + std::to_string(startHeight) + " m up");
    // Under the canopy it heads into the wind, for the target; the body faces +x unturned.
    const CVector heading = jumper->GetPhyJumper()->GetOrientation() * CVector(1.0f, 0.0f, 0.0f);
    const CVector toTarget = target - startPlace;
    if (!inAircraft && heading.x * toTarget.x + heading.z * toTarget.z <
                           0.99f * std::hypot(heading.x, heading.z) * std::hypot(toTarget.x, toTarget.z))
        return fail("does not head for the target");

    // The altimeter at the start reads the height the jump starts at; a
    // read-out shows it in the units chosen, rounded up to tens.
    for (const auto& altimeter : jumper->GetAltimeters()) {
        if (!(std::fabs(altimeter->GetAltitude() - startHeight) < 3.0f))
            return fail("the altimeter reads " + std::to_string(altimeter->GetAltitude()) + " m at " +
                        std::to_string(startHeight) + " m");
        if (const auto* digital = dynamic_cast<const sds::CDigitalAltimeter*>(altimeter.get())) {
            const float shown = world.m_Units.ConvertToDisplay(startHeight, "Distance");
            const float readout = std::strtof(digital->GetReadout().c_str(), nullptr);
            if (!(readout >= shown - 1.0f && readout <= shown + 12.0f))
                return fail("the read-out shows '" + digital->GetReadout() + "' at " + std::to_string(shown) + " " +
                            world.m_Units.GetUnitLabel("Distance"));
        }
    }

    const float frame = CJumpWorld::FrameSeconds;
    const double started = world.SimulatedSeconds();
    if (inAircraft) {
        // Out of the door a little past the target, as a trainee would go.
        CVector track = world.m_App.m_Config->GetChild("Airplane")
                            ->GetChild("Movement")
                            ->GetAttribute("Direction")
                            ->GetValue<CVector>();
        track.Normalize();
        for (int i = 0; i < static_cast<int>(120.0f / frame) && (jumper->GetPos() - target).Dot(track) < 20.0f; ++i)
            world.Frame();
        world.Tap("Space"); // out of the door
        world.Tap("Space"); // let go
        world.Frames(120);
        world.Tap("Space"); // pull
    }
    bool flaring = false, toggles = !inAircraft;
    int underCanopy = 0;
    for (int i = 0; i < static_cast<int>(300.0f / frame) && !world.TouchedDown(); ++i) {
        world.Frame();
        if (!IsFinite(jumper->GetPos()) || !IsFinite(jumper->GetVelocity()))
            return fail("the body's place or speed is no number at " + std::to_string(i * frame) + " s");
        // The canopy opens with the hands reaching for the rear risers: once
        // they hold them, they go for the toggles to flare with.
        if (!toggles && flareAt > 0.0f && jumper->GetCurrentState() == jumper->GetCanopyRideState() &&
            ++underCanopy > static_cast<int>(2.0f / frame)) {
            toggles = true;
            world.Tap("X");
            world.Tap("V");
        }
        if (!flaring && flareAt > 0.0f && jumper->GetCurrentState() == jumper->GetCanopyRideState() &&
            jumper->GetPos().y < target.y + flareAt) {
            flaring = true;
            world.Key("A", true);
            world.Key("D", true);
        }
    }
    flight.Seconds = static_cast<float>(world.SimulatedSeconds() - started);
    if (!world.TouchedDown())
        return fail("no touch-down in 300 s");
    const CVector touchDown = jumper->GetPos();
    const auto& jumps = world.m_Engine->GetProfileMgr().GetCurrentProfile()->GetJumps();
    world.Key("A", false);
    world.Key("D", false);

    // The verdict's seconds on the screen, then the jump log with the jump recorded.
    for (int i = 0; i < static_cast<int>(30.0f / frame) && jumps.empty(); ++i)
        world.Frame();
    const CVector rest = jumper->GetPos();
    if (jumps.size() != 1)
        return fail("the jump is not in the profile");
    const xml::CNodePtr info = jumps.front().GetInfo();
    if (!info->HasChildById("Info", "Landing type", "Name,Id"))
        return fail("the record has no landing");
    flight.Verdict = info->GetChildById("Info", "Landing type", "Name,Id")->GetValue();
    // The jump log shows the jump as it was set up.
    for (const auto& [row, value] :
         {std::make_pair("Altitude", corner.Altitude),
          std::make_pair("Distance to target at altitude", corner.Distance),
          std::make_pair("Exit weight", corner.Weight), std::make_pair("Canopy size", corner.Canopy),
          std::make_pair("Wind strength", corner.Wind)})
        if (!(std::fabs(lesson::Row(info, row) - value) < 0.5f))
            return fail(std::string("the record's ") + row + " is " + std::to_string(lesson::Row(info, row)));
    for (const auto& [row, value] :
         {std::make_pair("Altimeter", corner.Altimeter), std::make_pair("Input type", corner.Input)})
        if (info->GetChildById("Info", row, "Name,Id")->GetValue() != value)
            return fail(std::string("the record's ") + row + " is " +
                        info->GetChildById("Info", row, "Name,Id")->GetValue());
    flight.FromTarget = lesson::Row(info, "Distance to target on landing");
    flight.Speed = lesson::Row(info, "Landing speed");
    const std::vector<std::string> verdicts = lesson::VerdictsBestFirst();
    if (std::find(verdicts.begin(), verdicts.end(), flight.Verdict) == verdicts.end())
        return fail("the verdict '" + flight.Verdict + "' is not the judge's");
    if (!std::isfinite(flight.FromTarget) || std::fabs(flight.FromTarget - LevelDistance(touchDown, target)) > 5.0f)
        return fail("the record says " + std::to_string(flight.FromTarget) + " m from the target, the body came down " +
                    std::to_string(LevelDistance(touchDown, target)) + " m from it");

    // The trajectory read back as the jump player reads it.
    std::string reason;
    const std::string file =
        world.m_Engine->GetProfileMgr().GetCurrentProfile()->GetDataFilePath(jumps.front(), reason);
    if (file.empty())
        return fail("no trajectory file: " + reason);
    const sds::CTrajectory trajectory("", 0.0f, 0.0f, 1.0f, "", "", file);
    if (!trajectory.GetLoadError().empty() || trajectory.GetPoints().size() < 2)
        return fail("the trajectory does not read back: " + trajectory.GetLoadError());
    for (const sds::CTrajectory::CSample& sample : trajectory.GetPoints())
        if (!IsFinite(sample.Pos) || !IsFinite(sample.Velocity))
            return fail("the trajectory holds a point of no number");
    if (LevelDistance(trajectory.GetStartPos(), startPlace) > 5.0f ||
        LevelDistance(trajectory.GetFinishPos(), rest) > 5.0f)
        return fail("the trajectory runs from " + std::to_string(LevelDistance(trajectory.GetStartPos(), startPlace)) +
                    " m off the start to " + std::to_string(LevelDistance(trajectory.GetFinishPos(), rest)) +
                    " m off where the body came to rest");
    return flight;
}

} // namespace

// Every corner lands hands off with a verdict of the judge's table, a finite
// distance to the target, its record and its trajectory; and flared, as well.
TEST(JumpRange, EveryCornerOfTheMenuFliesToARecordedVerdict)
{
    for (const CCorner& corner : Corners()) {
        SCOPED_TRACE(corner.Name());
        for (const float flareAt : {0.0f, 3.5f}) {
            const CFlight flight = Fly(corner, flareAt);
            std::cout << corner.Name() << (flareAt > 0.0f ? ", flared: " : ", hands off: ") << flight.Verdict << " at "
                      << flight.Speed << " m/s, " << flight.FromTarget << " m from the target after " << flight.Seconds
                      << " s" << std::endl;
            EXPECT_EQ("", flight.Failure) << (flareAt > 0.0f ? "flared" : "hands off");
        }
    }
}

// At the lowest altitude and either end of the distance, whichever way the
// wind blows, the jump starts clear of each shipped zone's ground and trees
// under the start (the headless world's ground is flat).
TEST(JumpRange, EveryStartIsClearOfTheShippedZonesGroundAndTrees)
{
    using dzgen::CHomeField;
    std::vector<dzgen::CObjectPlacement> trees = CHomeField::Trees();
    for (const dzgen::CObjectPlacement& tree : CHomeField::Woods())
        trees.push_back(tree);
    for (const std::string& edition : MenuEditions()) {
        const CDZMenuDesc desc = sds::GuiStates::ReadDZMenuDesc(*LoadDefaultConfig(edition));
        const CDZMenuDesc::CSpinner& altitude = Spinner(desc, "spAltitude");
        const CDZMenuDesc::CSpinner& distance = Spinner(desc, "spTargetDistance");
        CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig(edition));
        world.Start();
        for (const auto& [name, zone] : sds::EngineStates::CGameModeState::GetSingleton()->GetDropZones()) {
            ASSERT_EQ("Home Field", name) << "a shipped zone whose ground this test does not know";
            const CVector target = zone->GetWorkingTree()
                                       ->GetChild("scene")
                                       ->GetChild("Target")
                                       ->GetAttribute("Position")
                                       ->GetValue<CVector>();
            for (const float degrees : kDirections)
                for (const float out : {distance.Min, distance.Max}) {
                    const float radians = degrees * kPi / 180.0f;
                    const CVector start =
                        sds::GuiStates::StartOnFinal(target, out, altitude.Min,
                                                     CVector(std::cos(radians), 0.0f, std::sin(radians)))
                            .Position;
                    float top = static_cast<float>(CHomeField::Height(start.x, start.z));
                    // The zone's trees are 10 m tall, its pines 14 m, scaled.
                    for (const dzgen::CObjectPlacement& tree : trees)
                        if (std::hypot(tree.x - start.x, tree.z - start.z) < 10.0)
                            top = std::max(top, static_cast<float>(tree.y) +
                                                    (tree.m_Mesh == "Pine.mesh" ? 14.0f : 10.0f) * tree.m_Scale);
                    EXPECT_GT(start.y - top, 5.0f)
                        << edition << ", " << name << ", wind toward " << degrees << " deg, " << out
                        << " m out: " << start.y - top << " m over the ground and trees";
                }
        }
    }
}
