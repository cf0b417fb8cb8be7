/*
 * Tests CBindingMgr over bindings XML built inline. Each test loads modes with Load, feeds key and
 * axis events through the fixture's event manager, and reads back the named events that fired.
 * Fired and FiredAnalog drain what they return, so each check sees only the events since the
 * previous one. The tests cover chords, alternatives, mode pushes and pops and their logging,
 * repeated bindings, analog axes with modifier keys, faulty entries that are warned about and
 * skipped, and the shipped configuration. The last two tests check DescribeSeq and DescribeKeys,
 * which turn Seq strings into the text shown to users.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AppFixture.h"
#include "app/BindingMgr.h"
#include "app/KeyDescriptions.h"
#include "support/DiskResourceMgr.h"

using namespace sds;

namespace {

// Builds one Binding element; extra is pasted in raw as further attributes. For example,
// Binding("pause", "P") gives <Binding Name="pause" Seq="P" />, with the trailing space left by an
// empty extra.
std::string Binding(const std::string& name, const std::string& seq, const std::string& extra = "")
{
    return "<Binding Name=\"" + name + "\" Seq=\"" + seq + "\" " + extra + "/>";
}

// Always writes both a Discrete and an Analog child, either of which may be empty; tests that need
// a mode with only one kind write the XML by hand.
std::string Mode(const std::string& name, const std::string& discrete, const std::string& analog = "")
{
    return "<Mode Name=\"" + name + "\"><Discrete>" + discrete + "</Discrete><Analog>" + analog +
           "</Analog></Mode>";
}

// The code and On value of each fired event, in firing order, so comparing whole vectors checks
// both the order and the count.
typedef std::vector<std::pair<std::int32_t, int>> CFired;

} // namespace

class Bindings : public CAppFixture
{
protected:
    // Replaces the previous manager with one built over the given modes wrapped in InputBindings;
    // RecordNamedEvents is called after the new manager exists.
    void Load(const std::string& modes)
    {
        m_Bindings.reset(new CBindingMgr(ParseElement("<InputBindings>" + modes + "</InputBindings>", "bindings.xml")));
        RecordNamedEvents();
    }

    // ParseKey gives the code of a key as the bindings spell it. A zero code means the name is
    // unknown, and the ASSERT then returns from this helper without firing anything.
    void Key(const std::string& name, std::int32_t type)
    {
        CDiscreteEvent event;
        event.Type = type;
        event.Key = ParseKey(name).Key;
        ASSERT_NE(0, event.Key) << name;
        m_Events->FireDiscreteEvent(event);
    }
    void Press(const std::string& name) { Key(name, EVENT_KEY_PRESSED); }
    void Release(const std::string& name) { Key(name, EVENT_KEY_RELEASED); }

    // Moves only the first axis and leaves the other two positions at the centre, 0.5. source
    // picks the mouse, so a binding to m1 reacts only to source 1.
    void MoveX(float pos, float rel, std::int32_t source = 0)
    {
        CAnalogEvent event;
        event.Pos[0] = pos;
        event.Rel[0] = rel;
        event.Pos[1] = event.Pos[2] = 0.5f;
        event.Source = source;
        m_Events->FireAnalogEvent(event);
    }
    // Always comes from source 0, the mouse that m0 bindings read.
    void MoveY(float pos, float rel)
    {
        CAnalogEvent event;
        event.Pos[0] = event.Pos[2] = 0.5f;
        event.Pos[1] = pos;
        event.Rel[1] = rel;
        m_Events->FireAnalogEvent(event);
    }

    // The discrete named events since the last call: (code, on).
    CFired Fired()
    {
        CFired fired;
        for (const CInternalEvent& e : m_Discrete)
            fired.emplace_back(e.Code, e.On);
        m_Discrete.clear();
        return fired;
    }
    std::vector<std::int32_t> FiredAnalog()
    {
        std::vector<std::int32_t> codes;
        for (const CInternalEvent& e : m_Analog)
            codes.push_back(e.Code);
        m_Analog.clear();
        return codes;
    }

    std::unique_ptr<CBindingMgr> m_Bindings;
};

// next_permutation visits every order only when it starts from sorted input, so the sort gives all
// six press orders. Each pass releases every key, so the next pass starts with nothing held.
TEST_F(Bindings, ChordFiresOnItsLastKeyAndEndsOnce)
{
    Load(Mode("Global", Binding("switch_fps", "Ctrl, Shift, F11")));
    std::vector<std::string> keys = {"Ctrl", "Shift", "F11"};
    std::sort(keys.begin(), keys.end());
    do {
        Press(keys[0]);
        Press(keys[1]);
        EXPECT_EQ(CFired(), Fired());
        Press(keys[2]);
        // The chord fires on whichever of its keys goes down last; 115 is the code switch_fps
        // fires in this file.
        EXPECT_EQ((CFired{{115, 1}}), Fired()) << keys[2];
        // Any further press while the chord is down fires it again.
        Press("A");
        EXPECT_EQ((CFired{{115, 1}}), Fired());
        // Releasing any one key of the chord ends it, so the later releases of the other keys fire
        // nothing more.
        Release(keys[1]);
        EXPECT_EQ((CFired{{115, 0}}), Fired());
        Release(keys[0]);
        Release(keys[2]);
        Release("A");
        EXPECT_EQ(CFired(), Fired());
    } while (std::next_permutation(keys.begin(), keys.end()));
}

TEST_F(Bindings, AlternativesEachFireTheEvent)
{
    // Within a Seq, ';' separates alternatives and ',' separates the keys of one chord.
    Load(Mode("Global", Binding("pause", "Pause; Ctrl, P")));
    Press("Pause");
    Release("Pause");
    Press("Ctrl");
    // Ctrl alone fires nothing, so this pair is the press and release of Pause.
    EXPECT_EQ((CFired{{99, 1}, {99, 0}}), Fired());
    Press("P");
    Release("Ctrl");
    // Releasing Ctrl rather than P also ends the chord.
    EXPECT_EQ((CFired{{99, 1}, {99, 0}}), Fired());
}

TEST_F(Bindings, ModeReplacesAGlobalChordAndSaysSo)
{
    // The same chord is bound in two modes without AllowRepeat, so the later binding is warned
    // about, with the paths of both bindings in the message.
    Load(Mode("Global", Binding("pause", "Ctrl, P")) + Mode("Menu", Binding("restart", "Ctrl, P")));
    EXPECT_EQ(std::vector<std::string>{"Warning: Repeated binding: "
                                       "InputBindings->Mode[Name=Menu]->Discrete->"
                                       "Binding[Name=restart]; Original: "
                                       "InputBindings->Mode[Name=Global]->Discrete->"
                                       "Binding[Name=pause]"},
              Warnings());

    m_Bindings->PushMode("Menu");
    Press("Ctrl");
    Press("P");
    Release("P");
    Release("Ctrl");
    // In Menu only restart (100) fires; the Global pause (99) on the same chord is hidden.
    EXPECT_EQ((CFired{{100, 1}, {100, 0}}), Fired());

    m_Bindings->PopMode();
    Press("Ctrl");
    Press("P");
    // After the pop, the Global binding answers the chord again.
    EXPECT_EQ((CFired{{99, 1}}), Fired());
}

TEST_F(Bindings, PushingAModeEndsTheHeldChordsAndBothAreLogged)
{
    Load(Mode("Global", Binding("pause", "Ctrl, P")) + Mode("Menu", ""));
    Press("Ctrl");
    Press("P");
    EXPECT_EQ((CFired{{99, 1}}), Fired());

    m_Bindings->PushMode("Menu");
    // The off for the chord held in the mode below is sent by PushMode itself, before any key
    // comes up.
    EXPECT_EQ((CFired{{99, 0}}), Fired());
    EXPECT_EQ("New input mode: Menu", m_Log.m_Lines.back());
    // The new mode never saw the keys go down.
    Release("P");
    Release("Ctrl");
    EXPECT_EQ(CFired(), Fired());

    m_Bindings->PopMode();
    EXPECT_EQ("Restored input mode: Global", m_Log.m_Lines.back());
    // Global itself had been logged as a new mode earlier, before this pop restored it.
    EXPECT_TRUE(m_Log.Has("New input mode: Global"));
}

TEST_F(Bindings, ABindingHeldWhenItsModeIsPoppedGoesOffAtItsReleaseAndNeverFiresAgain)
{
    Load(Mode("Global", Binding("pause", "P")) + Mode("FreeFall", Binding("open_canopy", "Space")) +
         Mode("CanopyRide", Binding("control_left_toggle", "X")));
    m_Bindings->PushMode("FreeFall");
    Press("Space");
    m_Bindings->PopMode();
    // Popping FreeFall while Space is held sends no off; only the on from the press has fired.
    EXPECT_EQ((CFired{{27, 1}}), Fired());
    // "Global" has nothing on Space, yet the release still ends the pull.
    Release("Space");
    EXPECT_EQ((CFired{{27, 0}}), Fired());
    Press("Space");
    Release("Space");
    // With FreeFall gone, Space is bound to nothing.
    EXPECT_EQ(CFired(), Fired());

    // A popped mode forgets its held keys: back on top, nothing sticks or re-fires.
    m_Bindings->PushMode("CanopyRide");
    Press("X");
    m_Bindings->PopMode();
    // X is held while CanopyRide is popped, so only its on has fired.
    EXPECT_EQ((CFired{{16, 1}}), Fired());
    m_Bindings->PushMode("CanopyRide");
    // Pushed again, CanopyRide does not count the X that was pressed under the earlier push as
    // held.
    EXPECT_FALSE(m_Bindings->IsEventHeld(16));
    Press("P");
    Release("P");
    EXPECT_EQ((CFired{{99, 1}, {99, 0}}), Fired());
    Release("X");
    Press("X");
    // The late release of X still fires an off, and a fresh press fires again.
    EXPECT_EQ((CFired{{16, 0}, {16, 1}}), Fired());
}

TEST_F(Bindings, ResetEndsHeldBindings)
{
    // turn_left (code 2) has two alternatives; holding either makes the event both active and
    // held.
    Load(Mode("Global", Binding("turn_left", "A; Left")));
    Press("Left");
    EXPECT_TRUE(m_Bindings->IsEventActive(2));
    EXPECT_TRUE(m_Bindings->IsEventHeld(2));
    // Code 3 is turn_right, as MostModifierKeysWinTheAxis shows, and nothing binds it here.
    EXPECT_FALSE(m_Bindings->IsEventActive(3));
    m_Bindings->ResetCurrentMode();
    // The on came from the press; ResetCurrentMode sent the off.
    EXPECT_EQ((CFired{{2, 1}, {2, 0}}), Fired());
    EXPECT_FALSE(m_Bindings->IsEventActive(2));
}

TEST_F(Bindings, AnEmptiedStackIgnoresInput)
{
    Load(Mode("Global", Binding("pause", "P")));
    // Popping Global empties the mode stack, and the log names no mode.
    m_Bindings->PopMode();
    EXPECT_EQ("Restored input mode: (none)", m_Log.m_Lines.back());
    Press("P");
    MoveX(0.7f, 0.1f);
    // A reset and a further pop on the empty stack must not fail.
    m_Bindings->ResetCurrentMode();
    m_Bindings->PopMode();
    EXPECT_FALSE(m_Bindings->IsEventActive(99));
    EXPECT_EQ(CFired(), Fired());
}

TEST_F(Bindings, MostModifierKeysWinTheAxis)
{
    // The three bindings on mouse Y need no modifier key, LeftMouseBtn, and Shift respectively.
    Load(Mode("Global", "",
              Binding("camera_pitch", "m0y") + Binding("turn_left", "LeftMouseBtn, m0y") +
                  Binding("turn_right", "Shift, m0y")));
    MoveY(0.6f, 0.1f);
    // With no modifier down, only the bare axis binding fires (camera_pitch, 45).
    EXPECT_EQ(std::vector<std::int32_t>{45}, FiredAnalog());

    Press("LeftMouseBtn");
    MoveY(0.6f, 0.1f);
    // With LeftMouseBtn held, its binding hides the bare one.
    EXPECT_EQ(std::vector<std::int32_t>{2}, FiredAnalog());

    Press("Shift");
    MoveY(0.6f, 0.1f);
    // With both modifiers held, both one-modifier bindings fire, turn_left first, and the bare
    // binding stays hidden.
    EXPECT_EQ((std::vector<std::int32_t>{2, 3}), FiredAnalog());

    Release("LeftMouseBtn");
    Release("Shift");
    MoveY(0.6f, 0.1f);
    EXPECT_EQ(std::vector<std::int32_t>{45}, FiredAnalog());
    // Nothing is bound discretely, so the modifier presses themselves fired no named events.
    EXPECT_EQ(CFired(), Fired());
}

TEST_F(Bindings, AxisCodesAndTheirValues)
{
    // camera_forward 46: xcp, camera_back 49: xcn, camera_right 50: xp,
    // camera_left 51: xn, camera_yaw 44: x.
    Load(Mode("Global", "",
              Binding("camera_forward", "m0xcp") + Binding("camera_back", "m0xcn") +
                  Binding("camera_right", "m0xp") + Binding("camera_left", "m0xn") + Binding("camera_yaw", "m0x")));
    // Each case gives the X position and relative move, then the code, Change and Value of each
    // fired event in order. The table shows that at 0.75 the p and n bindings get Value (0.75 -
    // 0.5) × 2 = 0.5 and Change 0.1 × 2 = 0.2, while the plain x binding keeps the raw 0.75 and
    // 0.1. A zero move fires nothing, even away from the centre.
    struct
    {
        float pos, rel;
        std::vector<std::int32_t> codes;
        std::vector<float> change, value;
    } cases[] = {
        // At the centre only the direction of movement fires.
        {0.5f, 0.1f, {46}, {0.2f}, {0.0f}},
        {0.75f, 0.1f, {46, 50, 44}, {0.2f, 0.2f, 0.1f}, {0.5f, 0.5f, 0.75f}},
        {0.25f, -0.1f, {49, 51, 44}, {-0.2f, -0.2f, -0.1f}, {-0.5f, 0.5f, 0.25f}},
        {0.75f, 0.0f, {}, {}, {}},
    };
    for (const auto& c : cases) {
        MoveX(c.pos, c.rel);
        // The ASSERT ends the test before the loop below can index past the events that actually
        // fired.
        ASSERT_EQ(c.codes.size(), m_Analog.size()) << c.pos;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(c.codes[i], m_Analog[i].Code);
            EXPECT_FLOAT_EQ(c.change[i], m_Analog[i].Change) << c.pos << " " << i;
            EXPECT_FLOAT_EQ(c.value[i], m_Analog[i].Value) << c.pos << " " << i;
        }
        // The events are cleared by hand because FiredAnalog is not used in this loop.
        m_Analog.clear();
    }
}

TEST_F(Bindings, AxisBelongsToItsMouse)
{
    // m1 bindings take only events whose Source is 1; source 0 fires nothing.
    Load(Mode("Global", "", Binding("camera_back", "m1xcn")));
    MoveX(0.4f, -0.1f, 0);
    EXPECT_EQ(std::vector<std::int32_t>(), FiredAnalog());
    MoveX(0.4f, -0.1f, 1);
    EXPECT_EQ(std::vector<std::int32_t>{49}, FiredAnalog());
}

TEST_F(Bindings, ConfigurationFaultsAreWarnedAndSkipped)
{
    // The faults mixed in are: the unknown key Ctlr twice in one Seq, an event name pase that no
    // event has, an element named Binding1, an analog binding whose only axis key is unknown, and
    // a second FreeFall mode.
    Load(Mode("Global",
              Binding("pause", "Ctlr, P; Ctlr") + Binding("pase", "F5") + "<Binding1 Name=\"restart\" Seq=\"K\"/>",
              Binding("camera_yaw", "Shift, m0q")) +
         Mode("FreeFall", Binding("turn_left", "A")) + Mode("FreeFall", Binding("turn_right", "D")));
    // The list holds every warning, in order; Binding1 and pase add none.
    EXPECT_EQ((std::vector<std::string>{
                  "Warning: Unknown binding key: Ctlr",
                  "Warning: Unknown binding key: Ctlr",
                  "Warning: Unknown binding key: m0q",
                  "Warning: Analog binding without an axis skipped: "
                  "InputBindings->Mode[Name=Global]->Analog->Binding[Name=camera_yaw]",
                  "Warning: Repeated mode skipped: FreeFall",
              }),
              Warnings());
    // Kept for the user's box: which binding of which mode lost which key.
    EXPECT_EQ((std::vector<std::string>{"\"pause\" in mode Global: Ctlr", "\"pause\" in mode Global: Ctlr",
                                        "\"camera_yaw\" in mode Global: m0q"}),
              m_Bindings->GetUnknownKeys());

    // The unknown key is dropped from its chord; a binding to no event is left
    // out, named for the user's box, and fires nothing.
    EXPECT_EQ(std::vector<std::string>{"Binding \"pase\" in mode Global: the program has no event of that name; the "
                                       "binding is left out"},
              m_Bindings->GetUnusableValues());
    // P, F5 and K each fire pause (99) once below; neither pase nor Binding1 fires anything of its
    // own.
    Press("P");
    Press("F5");
    Press("K");
    EXPECT_EQ((CFired{{99, 1}, {99, 1}, {99, 1}}), Fired());
    Release("P");
    Release("F5");
    Release("K");
    // Drains the events from the releases without checking them.
    Fired();

    // The repeated FreeFall is skipped; both A and D fire turn_left (2), and turn_right never
    // fires.
    m_Bindings->PushMode("FreeFall");
    Press("A");
    Press("D");
    EXPECT_EQ((CFired{{2, 1}, {2, 1}}), Fired());
}

TEST_F(Bindings, AValueThatCannotBeUsedCostsItsBindingNotTheFile)
{
    // Each case costs one binding or one mode and gives exactly one line in GetUnusableValues.
    // Modes are numbered from 1 in document order. Afterwards P must still fire pause, and K,
    // whose binding was left out or never existed, nothing.
    const struct
    {
        const char* what;
        std::string modes;
        std::string line;
    } cases[] = {
        {"a switch of no word", Mode("Global", Binding("pause", "P", "AllowRepeat=\"maybe\"")),
         "Binding \"pause\" in mode Global AllowRepeat was 'maybe', neither 1 nor 0; 0 is used"},
        {"an empty switch", Mode("Global", Binding("pause", "P", "AllowRepeat=\"\"")),
         "Binding \"pause\" in mode Global AllowRepeat was empty; 0 is used"},
        {"no keys", Mode("Global", Binding("pause", "P") + "<Binding Name=\"restart\"/>"),
         "Binding \"restart\" in mode Global has no Seq; it is left out"},
        {"no name", Mode("Global", Binding("pause", "P") + "<Binding Seq=\"K\"/>"),
         "A binding in mode Global with Seq 'K' has no Name; it is left out"},
        {"no such event", Mode("Global", Binding("pause", "P") + Binding("pase", "K")),
         "Binding \"pase\" in mode Global: the program has no event of that name; the binding is left out"},
        {"a mode without a name", Mode("Global", Binding("pause", "P")) + "<Mode><Discrete/></Mode>",
         "Mode 2 has no Name; it is left out"},
        {"a first mode without a name", "<Mode><Discrete/></Mode>" + Mode("Global", Binding("pause", "P")),
         "Mode 1 has no Name; it is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Connections.clear();
        Load(c.modes);
        EXPECT_EQ(std::vector<std::string>{c.line}, m_Bindings->GetUnusableValues());
        // The rest of the file stands; what was left out fires nothing.
        Fired();
        Press("P");
        Release("P");
        Press("K");
        Release("K");
        EXPECT_EQ((CFired{{99, 1}, {99, 0}}), Fired());
    }

    // A mode may bind one kind only; nothing is missing.
    Load("<Mode Name=\"Global\"><Discrete>" + Binding("pause", "P") + "</Discrete></Mode>");
    // A mode with only a Discrete element and no Analog element gives no line.
    EXPECT_TRUE(m_Bindings->GetUnusableValues().empty());
}

TEST_F(Bindings, AllowRepeatKeepsBothBindings)
{
    // AllowRepeat="1" on the Menu binding keeps the Global binding on the same key active beneath
    // it, without a warning; one press fires pause, then restart.
    Load(Mode("Global", Binding("pause", "K")) + Mode("Menu", Binding("restart", "K", "AllowRepeat=\"1\"")));
    EXPECT_TRUE(Warnings().empty());
    m_Bindings->PushMode("Menu");
    Press("K");
    EXPECT_EQ((CFired{{99, 1}, {100, 1}}), Fired());
}

TEST_F(Bindings, TransitionPrefixes)
{
    Load(Mode("Global", Binding("menu_mode", "Released Escape") + Binding("pause", "Pressed Space")));
    Press("Escape");
    EXPECT_EQ(CFired(), Fired());
    // A binding to a release fires on and off as the key comes up.
    Release("Escape");
    // 92 is menu_mode in this file; its on and off both arrive with the key-up.
    EXPECT_EQ((CFired{{92, 1}, {92, 0}}), Fired());
    Press("A");
    // A press of a key with no binding fires nothing.
    EXPECT_EQ(CFired(), Fired());

    // Pressed Space behaves as a plain binding: on at the press, off at the release.
    Press("Space");
    Release("Space");
    EXPECT_EQ((CFired{{99, 1}, {99, 0}}), Fired());
}

TEST_F(Bindings, ModeMissingFromTheFileKeepsTheGlobalKeys)
{
    Load(Mode("Global", Binding("menu_mode", "Escape")));
    // An unknown mode is still pushed, with a warning, and the Global bindings keep working under
    // it.
    m_Bindings->PushMode("TrajectoryViewer");
    EXPECT_EQ(std::vector<std::string>{"Warning: Input mode TrajectoryViewer is not in the bindings; it has the "
                                       "Global bindings only"},
              Warnings());
    Press("Escape");
    EXPECT_EQ((CFired{{92, 1}}), Fired());
}

TEST_F(Bindings, HandlersMayChangeModesWhileInputIsHandled)
{
    Load(Mode("Global", "") + Mode("ExitPlane", Binding("letgo_from_plane", "Space")) +
         Mode("HangingOutOfPlane", Binding("letgo_from_plane", "Space")));
    m_Bindings->PushMode("ExitPlane");
    std::vector<std::string> phases;
    // The handler runs while the manager is dispatching the release of letgo_from_plane (29) and
    // swaps the top mode from inside that dispatch.
    boost::signals2::scoped_connection jumper = m_Events->ConnectEvent(29, [&](const CInternalEvent& e) {
        if (e.On)
            return;
        phases.push_back(phases.empty() ? "hanging" : "free fall");
        m_Bindings->PopMode();
        m_Bindings->PushMode("HangingOutOfPlane");
    });

    Press("Space");
    Release("Space");
    EXPECT_EQ(std::vector<std::string>{"hanging"}, phases);
    // The release that moved the jumper out does not also let go.
    EXPECT_FALSE(m_Bindings->IsEventActive(29));
    Press("Space");
    Release("Space");
    // The second press and release reach HangingOutOfPlane's binding, which calls the handler
    // again.
    EXPECT_EQ((std::vector<std::string>{"hanging", "free fall"}), phases);
}

// Without the mode every other one starts from, the file is no bindings file
// (a mode without one kind of binding, a binding without keys: see above).
TEST_F(Bindings, AFileWithoutAGlobalModeThrows)
{
    // The file has only Menu and no Global mode, so the constructor throws CNoNodeException.
    EXPECT_THROW(CBindingMgr(ParseElement("<InputBindings>" + Mode("Menu", "") + "</InputBindings>")),
                 xml::CNoNodeException);
}

TEST_F(Bindings, ShippedBindingsLoadCleanly)
{
    CDiskResourceMgr resources;
    CMessageCapture quiet;
    // The path is relative, so this test depends on the working directory it is run from.
    const xml::CNodePtr config = xml::LoadXmlFile("../conf/conf.xml")->GetChild("sds");
    m_Bindings.reset(new CBindingMgr(config->GetChildById("InputBindings", "Standard", "Edition")));
    RecordNamedEvents();
    // Pushing every mode the program uses checks that each is in the file; a missing one would
    // warn, as ModeMissingFromTheFileKeepsTheGlobalKeys shows.
    for (const char* mode : {"Menu", "ExitPlane", "HangingOutOfPlane", "FreeFall", "CanopyRide", "LandingNormal",
                             "TrajectoryViewer", "Editor", "Global"})
        m_Bindings->PushMode(mode);
    EXPECT_EQ(std::vector<std::string>(), Warnings());

    m_Bindings->PushMode("CanopyRide");
    Press("Space");
    // In CanopyRide, Space fires code 28; with LeftMouseBtn held, a Y move fires turn_left (2).
    EXPECT_EQ((CFired{{28, 1}}), Fired());
    Press("LeftMouseBtn");
    MoveY(0.7f, 0.05f);
    EXPECT_EQ(std::vector<std::int32_t>{2}, FiredAnalog());
}

TEST(KeyDescriptions, SeqsReadAsKeysAndMouse)
{
    const struct
    {
        const char* seq;
        const char* shown;
    } cases[] = {
        {"A; Left", "A or Left arrow"},
        {"Ctrl, R", "Ctrl+R"},
        {"Pause; Ctrl, P", "Pause or Ctrl+P"},
        {"Space; LeftMouseBtn", "Space or left mouse button"},
        {"RightMouseBtn, m0y", "right mouse button + mouse forward-back"},
        {"m0x", "mouse left-right"},
        {"m0z", "mouse wheel"},
        {"Sysrq; F12", "Print Screen or F12"},
        {"Released MiddleMouseBtn", "middle mouse button (on release)"},
        {"Numpad8", "Numpad 8"},
        {"MouseBtn4", "mouse button 4"},
        {"Escape", "Esc"},
        {" ; Q ,", "Q"},
    };
    // The last case shows that spaces and empty alternatives or chord parts are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, DescribeSeq(c.seq)) << c.seq;
}

TEST(KeyDescriptions, AModeWithoutTheActionTakesTheGlobalKeys)
{
    CMessageCapture quiet;
    // CanopyRide binds turn_left in both kinds, so its description joins the discrete alternatives
    // and the analog chord with "or".
    const xml::CNodePtr bindings = ParseElement(
        "<InputBindings>" + Mode("Global", Binding("pause", "Pause") + Binding("turn_left", "J")) +
        Mode("CanopyRide", Binding("turn_left", "A; Left"), Binding("turn_left", "LeftMouseBtn, m0y")) +
        Mode("FreeFall", "") + "</InputBindings>");
    EXPECT_EQ("A or Left arrow or left mouse button + mouse forward-back",
              DescribeKeys(bindings, "CanopyRide", "turn_left"));
    // FreeFall binds nothing, so the Global key is described.
    EXPECT_EQ("J", DescribeKeys(bindings, "FreeFall", "turn_left"));
    EXPECT_EQ("Pause", DescribeKeys(bindings, "CanopyRide", "pause"));
    // cut_away and feet_up are bound in no mode of this file, so both descriptions are empty.
    EXPECT_EQ("", DescribeKeys(bindings, "CanopyRide", "cut_away"));
    EXPECT_EQ("", DescribeKeys(bindings, "NoSuchMode", "feet_up"));

    const xml::CNodePtr nameless = ParseElement("<InputBindings><Mode />" +
                                                Mode("Global", Binding("pause", "Pause")) + "</InputBindings>");
    EXPECT_EQ("Pause", DescribeKeys(nameless, "CanopyRide", "pause")) << "a mode without a name first hides none";
}
