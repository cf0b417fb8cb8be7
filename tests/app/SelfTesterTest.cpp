// The self tester: a session recorded into a file plays back as the same
// events at the same times, and the end of a recording ends the program.

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/SelfTester.h"
#include "core/XmlFile.h"
#include "support/TempDir.h"

using namespace sds;
using test::CSelfTester;

namespace {

// Fixture that turns every discrete and analog event fired on m_Events into a line of text in
// m_Heard, so a recording and its playback can be compared as lists.
class SelfTesterTest : public CAppFixture
{
protected:
    SelfTesterTest()
    {
        // Both handlers append in firing order, so m_Heard keeps the order in which listeners
        // received the events, whether a test fired them or the tester played them.
        m_Connections.emplace_back(
            m_Events->ConnectDiscreteEvent([this](const CDiscreteEvent& e) { m_Heard.push_back(Describe(e)); }));
        m_Connections.emplace_back(
            m_Events->ConnectAnalogEvent([this](const CAnalogEvent& e) { m_Heard.push_back(Describe(e)); }));
    }

    // The tester reads time only through this clock, so time passes only when a test adds to
    // m_Now; a recorder created at 5000 stamps an event fired at 5100 as Time 0.1.
    CSelfTester::CClock Clock()
    {
        return [this] { return m_Now; };
    }

    static std::string Describe(const CDiscreteEvent& e)
    {
        // Characters past 127 are written as their number, e.g. 0x65E5 gives "#26085", so each
        // description stays plain single-byte text.
        const std::string character =
            e.Char < 128 ? std::string(1, static_cast<char>(e.Char)) : "#" + std::to_string(e.Char);
        return "key " + std::to_string(e.Type) + " " + std::to_string(e.Key) + " '" + character + "' from " +
               std::to_string(e.Source);
    }
    static std::string Describe(const CAnalogEvent& e)
    {
        char text[128];
        // Three decimals are enough to tell apart the positions used here, such as 0.625 and 0.75.
        std::snprintf(text, sizeof(text), "move %d to %.3f,%.3f,%.1f by %.3f,%.3f,%.1f from %d", e.Type, e.Pos[0],
                      e.Pos[1], e.Pos[2], e.Rel[0], e.Rel[1], e.Rel[2], e.Source);
        return text;
    }

    void Key(std::int32_t type, std::int32_t key, std::uint32_t c, std::int32_t source = 0)
    {
        CDiscreteEvent event;
        event.Type = type;
        event.Key = key;
        event.Char = c;
        event.Source = source;
        m_Events->FireDiscreteEvent(event);
    }

    void Move(float x, float y, float dx, float dy)
    {
        CAnalogEvent event;
        event.Pos[0] = x;
        event.Pos[1] = y;
        event.Rel[0] = dx;
        event.Rel[1] = dy;
        m_Events->FireAnalogEvent(event);
    }

    // The clock moves before the frame fires, so the tester sees the new time when the frame
    // reaches it; 50 ms gives TimeSinceLastFrame 0.05.
    void Frame(std::uint64_t milliseconds)
    {
        m_Now += milliseconds;
        CFrameEvent frame;
        frame.TimeSinceLastFrame = milliseconds / 1000.0f;
        m_Events->FireFrameEvent(frame);
    }

    // A session: a key, the pointer moved twice, a click, at known times.
    void RecordSession(const std::string& file)
    {
        // The recorder counts times from its creation; it goes at the end of this method, and the
        // next test finds the "Saving" log right after this returns.
        CSelfTester recorder(file, Clock());
        EXPECT_TRUE(m_Log.Has("CSelfTester: Recording events"));
        // Resulting times: the key's press and release at 0.1 s, the moves at 0.5 and 0.52, the
        // click's press at 0.52 and its release at 0.6.
        m_Now += 100;
        // A character of more than one byte, as a keyboard of another script types it.
        Key(EVENT_KEY_PRESSED, 57, 0x65E5, 3);
        Key(EVENT_KEY_RELEASED, 57, ' ', 3);
        m_Now += 400;
        Move(0.5f, 0.625f, 0.0f, 0.125f);
        m_Now += 20;
        Move(0.75f, 0.625f, 0.25f, 0.0f);
        Key(EVENT_KEY_PRESSED, MOUSE_BUTTON_KEY_BASE, ' ');
        m_Now += 80;
        Key(EVENT_KEY_RELEASED, MOUSE_BUTTON_KEY_BASE, ' ');
    }

    // The recording of a file "events.xml" that holds `parts` in its root.
    CSelfTester::CRecording Recording(const std::string& parts)
    {
        // "events.xml" is the file name that refusal messages quote.
        return CSelfTester::ReadRecording(ParseElement("<RecordedEvents>" + parts + "</RecordedEvents>"), "events.xml");
    }

    std::uint64_t m_Now = 5000;
    std::vector<std::string> m_Heard;
    CTempDir m_Dir;
};

} // namespace

TEST_F(SelfTesterTest, RecordingIsWrittenWhenTheTesterGoes)
{
    const std::string file = m_Dir.File("session.xml");
    RecordSession(file);
    EXPECT_TRUE(m_Log.Has("CSelfTester: Saving recorded data"));

    const xml::CNodePtr root = xml::LoadXmlFile(file)->GetChild("RecordedEvents");
    const xml::CNodePtr analog = root->GetChild("Analog");
    const xml::CNodePtr discrete = root->GetChild("Discrete");
    // Two moves; four key events, the key's press and release and the click's.
    ASSERT_EQ(2u, analog->GetChildren().count("Event"));
    ASSERT_EQ(4u, discrete->GetChildren().count("Event"));
    const xml::CNodePtr move = analog->GetChild("Event");
    EXPECT_EQ("0.5", move->GetAttribute("Time")->GetValue());
    // Id holds the event's Type: the one-frame test below reads Id 101 back as "key 101".
    EXPECT_EQ("200", move->GetAttribute("Id")->GetValue());
    EXPECT_EQ("0.5,0.625,0", move->GetAttribute("Pos")->GetValue());
    EXPECT_EQ("0,0.125,0", move->GetAttribute("Rel")->GetValue());
    const xml::CNodePtr key = discrete->GetChild("Event");
    EXPECT_EQ("0.1", key->GetAttribute("Time")->GetValue());
    EXPECT_EQ("100", key->GetAttribute("Id")->GetValue());
    EXPECT_EQ("57", key->GetAttribute("Key")->GetValue());
    // The character 0x65E5 is written as its decimal value.
    EXPECT_EQ("26085", key->GetAttribute("Char")->GetValue());
    EXPECT_EQ("3", key->GetAttribute("Source")->GetValue());
}

TEST_F(SelfTesterTest, PlaybackFiresTheRecordedEventsWhenTheyAreDue)
{
    const std::string file = m_Dir.File("session.xml");
    RecordSession(file);
    const std::vector<std::string> recorded = m_Heard;
    m_Heard.clear();

    // The player starts at m_Now, so event times count from its creation and not from the
    // recording's.
    CSelfTester player(CSelfTester::ReadRecording(xml::LoadXmlFile(file), file), Clock());
    EXPECT_TRUE(m_Log.Has("CSelfTester: Playing events"));
    // Elapsed 0.05 s, before the first event at 0.1.
    Frame(50);
    EXPECT_TRUE(m_Heard.empty()) << "nothing is due yet";
    // Elapsed 0.11 s: both events at 0.1 are due.
    Frame(60);
    EXPECT_EQ(2u, m_Heard.size()) << "the key's press and release";
    // Elapsed 0.51 s: the move at 0.5 is due, the one at 0.52 is not.
    Frame(400);
    EXPECT_EQ(3u, m_Heard.size()) << "the first move";
    // Elapsed 0.61 s fires the second move, the click's press and its release; moves go first,
    // which matches the order they were recorded in here.
    Frame(100);
    EXPECT_EQ(recorded, m_Heard);
    // All events have played, yet the program is not ended: that takes idle frames after the last
    // event.
    EXPECT_FALSE(m_App.m_QuitCalled);
}

TEST_F(SelfTesterTest, EventsDueInOneFrameFirePointerMovesFirst)
{
    // The key at 0.1 s is earlier than the move at 0.2 s, yet the move fires first once both are
    // due in one 300 ms frame.
    CSelfTester player(Recording("<Analog><Event Time=\"0.2\" Source=\"0\" Id=\"200\" Pos=\"0.5,0.5,0\" "
                                 "Rel=\"0.1,0,0\"/></Analog>"
                                 "<Discrete><Event Time=\"0.1\" Source=\"0\" Id=\"101\" Key=\"3840\" "
                                 "Char=\"32\"/></Discrete>"),
                       Clock());
    Frame(300);
    ASSERT_EQ(2u, m_Heard.size());
    EXPECT_EQ(0u, m_Heard[0].find("move 200")) << m_Heard[0];
    EXPECT_EQ("key 101 3840 ' ' from 0", m_Heard[1]);
}

TEST_F(SelfTesterTest, TheEndOfARecordingEndsTheProgramOnTheThirdIdleFrame)
{
    // An empty recording has nothing to wait for, so its first frame already finds all events
    // played.
    CSelfTester player(Recording("<Analog/><Discrete/>"), Clock());
    Frame(16);
    EXPECT_TRUE(m_Log.Has("CSelfTester: All events are played"));
    Frame(16);
    EXPECT_FALSE(m_App.m_QuitCalled);
    // Only this third idle frame ends the program.
    Frame(16);
    EXPECT_TRUE(m_App.m_QuitCalled);
    EXPECT_TRUE(m_Log.Has("CSelfTester: No more events to play, ending the program"));
}

TEST_F(SelfTesterTest, ARecordingWithoutItsPartsIsRefused)
{
    // Each text lacks Discrete, lacks Analog, has the wrong root, or has an event without its
    // attributes.
    for (const char* text : {"<RecordedEvents><Analog/></RecordedEvents>",
                             "<RecordedEvents><Discrete/></RecordedEvents>", "<Recorded/>",
                             "<RecordedEvents><Analog/><Discrete><Event Time=\"1\"/></Discrete></RecordedEvents>"})
        EXPECT_ANY_THROW(CSelfTester::ReadRecording(ParseElement(text), "events.xml")) << text;
}

// A time that is no number, negative, endless or out of order would fire
// events at once, never or in the wrong order; any other value that is no
// number would be played as 0 or garbage. The file, the event and the value are named.
TEST_F(SelfTesterTest, AnEventOfUnusableValuesIsRefusedNamingTheFileTheEventAndTheValue)
{
    const std::string key = "<Event Time=\"0.5\" Source=\"0\" Id=\"100\" Key=\"1\" Char=\"0\"/>";
    const std::string move = "<Event Time=\"0.5\" Source=\"0\" Id=\"200\" Pos=\"1,2,0\" Rel=\"0,0,0\"/>";
    // The first occurrence of `from` is replaced; in the key event "0.5" first occurs in Time.
    auto keyWith = [&key](const std::string& from, const std::string& to) {
        std::string event = key;
        return event.replace(event.find(from), from.size(), to);
    };
    auto moveWith = [&move](const std::string& from, const std::string& to) {
        std::string event = move;
        return event.replace(event.find(from), from.size(), to);
    };
    // "1e39" lies beyond the range of a float, "1e6" past 86400, and "0.5s" and "0.5 1" have text
    // after the number; 1114112 is one past the largest Unicode code point.
    const struct
    {
        std::string analog, discrete, reason;
    } cases[] = {
        {"", keyWith("0.5", "nan"), "Discrete->Event 1 \"Time\" is 'nan'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "-1"), "Discrete->Event 1 \"Time\" is '-1'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "inf"), "Discrete->Event 1 \"Time\" is 'inf'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "1e39"), "Discrete->Event 1 \"Time\" is '1e39'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "abc"), "Discrete->Event 1 \"Time\" is 'abc'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "1e6"), "Discrete->Event 1 \"Time\" is '1e6'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "0.5s"), "Discrete->Event 1 \"Time\" is '0.5s'; it must be a number from 0 to 86400"},
        {"", keyWith("0.5", "0.5 1"), "Discrete->Event 1 \"Time\" is '0.5 1'; it must be a number from 0 to 86400"},
        {"", key + keyWith("0.5", "0.25"),
         "Discrete->Event 2 \"Time\" is '0.25'; it must not be earlier than the event before it (0.5)"},
        {"", keyWith("Key=\"1\"", "Key=\"x\""), "Discrete->Event 1 \"Key\" is 'x'; it must be a whole number"},
        {"", keyWith("Char=\"0\"", "Char=\"1114112\""),
         "Discrete->Event 1 \"Char\" is '1114112'; it must be a whole number from 0 to 1114111"},
        {moveWith("Pos=\"1,2,0\"", "Pos=\"1,nan,0\""), "",
         "Analog->Event 1 \"Pos\" is '1,nan,0'; it must be three numbers"},
        {moveWith("Id=\"200\"", "Id=\"2.5\""), "", "Analog->Event 1 \"Id\" is '2.5'; it must be a whole number"},
    };
    for (const auto& c : cases) {
        try {
            Recording("<Analog>" + c.analog + "</Analog><Discrete>" + c.discrete + "</Discrete>");
            // Reaching this line means the recording was accepted.
            ADD_FAILURE() << c.reason << ": played";
        } catch (const std::exception& e) {
            const std::string text = e.what();
            // The reason must come right after the file's name, at the very start of the message;
            // the next check finds the message's fixed ending.
            EXPECT_EQ(0u, text.find("The file events.xml cannot be used (RecordedEvents->" + c.reason)) << text;
            EXPECT_NE(std::string::npos, text.find("),\nso its events cannot be played.")) << text;
        }
    }
    // Two events with the same time are accepted, since only an earlier time counts as out of
    // order.
    EXPECT_EQ(2u, Recording("<Analog/><Discrete>" + key + key + "</Discrete>").m_Discrete.size())
        << "events at one time are in order";
}
