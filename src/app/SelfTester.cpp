/*
 * Records the raw analog and discrete input events, each with the seconds since the tester
 * started, or fires a recorded set back into the event manager frame by frame. In recording mode
 * the two event signals push onto the two recorders, and the destructor writes them to the file
 * through ToXml. In playing mode the queues that ReadRecording checked are drained in OnFrame as
 * their times fall due. Parsing checks every attribute and throws with the element's path, so a
 * bad file is refused before anything plays.
 */
#include "app/SelfTester.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/ScenePosition.h"
#include "core/WallClock.h"
#include "core/XmlFile.h"
#include "core/services/IApplication.h"
#include "core/services/IEventMgr.h"

namespace sds {
namespace test {

namespace {

const char* const ROOT_NAME = "RecordedEvents";
const char* const EVENT_NAME = "Event";
// The program ends on the frame that finds nothing to play for the third time.
const unsigned IDLE_FRAMES_BEFORE_END = 3;

CVector ToVector(const float (&v)[3])
{
    return CVector(v[0], v[1], v[2]);
}

void Write(xml::CNode& node, const CSelfTester::CEventInOutAnalog& item)
{
    node.AddAttribute("Time", ToString(item.m_Time));
    node.AddAttribute("Source", ToString(item.m_Event.Source));
    node.AddAttribute("Id", ToString(item.m_Event.Type));
    node.AddAttribute("Pos", ToVector(item.m_Event.Pos));
    node.AddAttribute("Rel", ToVector(item.m_Event.Rel));
}

void Write(xml::CNode& node, const CSelfTester::CEventInOutDiscrete& item)
{
    node.AddAttribute("Time", ToString(item.m_Time));
    node.AddAttribute("Source", ToString(item.m_Event.Source));
    node.AddAttribute("Id", ToString(item.m_Event.Type));
    node.AddAttribute("Key", ToString(item.m_Event.Key));
    node.AddAttribute("Char", ToString(static_cast<int>(item.m_Event.Char)));
}

// The longest recording played, in seconds: a later event would hold the
// program for ever.
const double MAX_EVENT_TIME = 24.0 * 3600.0;

// The whole attribute as a number; `what` tells what it must be.
double Number(const xml::CNode& node, const std::string& where, const char* name, const char* what)
{
    const std::string text = node.HasAttribute(name) ? node.GetAttribute(name)->GetValue() : std::string();
    double value = 0.0;
    if (!ReadNumber(text, value))
        throw std::runtime_error(where + " \"" + name + "\" is '" + text + "'; it must be " + what);
    return value;
}

std::int32_t Integer(const xml::CNode& node, const std::string& where, const char* name, double low, double high)
{
    // The bounds are shown through int, which holds the int32 limits passed here.
    const std::string what = "a whole number from " + ToString(static_cast<int>(low)) + " to " +
                             ToString(static_cast<int>(high));
    const double value = Number(node, where, name, what.c_str());
    // A fraction such as 2.5 fails the floor test, and a value past either bound is refused, so
    // the cast below never goes out of range.
    if (value != std::floor(value) || value < low || value > high)
        throw std::runtime_error(where + " \"" + name + "\" is '" + node.GetAttribute(name)->GetValue() +
                                 "'; it must be " + what);
    return static_cast<std::int32_t>(value);
}

void Coordinates(const xml::CNode& node, const std::string& where, const char* name, float (&out)[3])
{
    const std::string text = node.HasAttribute(name) ? node.GetAttribute(name)->GetValue() : std::string();
    // The attribute is refused when fewer than three values are read or when any value is not
    // finite.
    bool usable = ReadSeparatedFloats(text, out, 3) == 3;
    for (const float value : out)
        usable = usable && std::isfinite(value);
    if (!usable)
        throw std::runtime_error(where + " \"" + name + "\" is '" + text + "'; it must be three numbers");
}

// Seconds from the start, never before the event ahead of it: a nan, a
// negative or a far time would fire garbage or hold the program for ever.
float Time(const xml::CNode& node, const std::string& where, float previous)
{
    const double time = Number(node, where, "Time", "a number from 0 to 86400");
    if (time < 0.0 || time > MAX_EVENT_TIME)
        throw std::runtime_error(where + " \"Time\" is '" + node.GetAttribute("Time")->GetValue() +
                                 "'; it must be a number from 0 to 86400");
    // Compared as played: the event before was kept as a float.
    const float played = static_cast<float>(time);
    // Rounding to float keeps order, so the stored times of one kind never decrease; times of 1.5
    // and then 1.2 throw on the second event.
    if (played < previous)
        throw std::runtime_error(where + " \"Time\" is '" + node.GetAttribute("Time")->GetValue() +
                                 "'; it must not be earlier than the event before it (" + ToString(previous) + ")");
    return played;
}

const double INT_LOW = -2147483648.0;
const double INT_HIGH = 2147483647.0;

void Read(const xml::CNode& node, const std::string& where, float previous, CSelfTester::CEventInOutAnalog& item)
{
    item.m_Time = Time(node, where, previous);
    item.m_Event.Source = Integer(node, where, "Source", INT_LOW, INT_HIGH);
    item.m_Event.Type = Integer(node, where, "Id", INT_LOW, INT_HIGH);
    Coordinates(node, where, "Pos", item.m_Event.Pos);
    Coordinates(node, where, "Rel", item.m_Event.Rel);
}

void Read(const xml::CNode& node, const std::string& where, float previous, CSelfTester::CEventInOutDiscrete& item)
{
    item.m_Time = Time(node, where, previous);
    item.m_Event.Source = Integer(node, where, "Source", INT_LOW, INT_HIGH);
    item.m_Event.Type = Integer(node, where, "Id", INT_LOW, INT_HIGH);
    item.m_Event.Key = Integer(node, where, "Key", INT_LOW, INT_HIGH);
    // The character is kept only from 0 to LAST_CODE_POINT, so a negative number never wraps to a
    // huge unsigned value.
    item.m_Event.Char = static_cast<std::uint32_t>(Integer(node, where, "Char", 0, LAST_CODE_POINT));
}

template <class T>
void WriteRecorder(xml::CNode& root, const CEventRecorderTmpl<T>& recorder)
{
    const xml::CNodePtr parent = root.AddChild(recorder.GetName());
    // Elements of one name keep the order they were added in.
    for (const T& item : recorder.m_Events)
        Write(*parent->AddChild(EVENT_NAME), item);
}

template <class T>
void ReadRecorder(const xml::CNode& root, const std::string& name, std::deque<T>& events)
{
    const xml::CNodePtr recorder = root.GetChild(name);
    // Each kind is checked on its own: the first event of each may start anywhere from 0, and
    // analog and discrete times may interleave freely.
    float previous = 0.0f;
    xml::ForEachChild(*recorder, EVENT_NAME, [&](const xml::CNodePtr& event) {
        T item;
        // The message names the element's path and the event's position counted from 1, taken
        // before the event is pushed.
        const std::string where =
            PathInFile(*recorder) + "->" + EVENT_NAME + " " + ToString(static_cast<unsigned>(events.size() + 1));
        Read(*event, where, previous, item);
        previous = item.m_Time;
        events.push_back(item);
    });
}

} // namespace

CSelfTester::CSelfTester(const std::string& fileName, const CClock& clock)
    : m_Clock(clock ? clock : CClock(GetWallClockMs)), m_Start(m_Clock()), m_Analog("Analog"),
      m_Discrete("Discrete"), m_FileName(fileName), m_Playing(false), m_IdleFrames(0)
{
    // Each handler appends the event with its time as it arrives, so both queues stay oldest
    // first.
    IEventMgr* events = IEventMgr::GetSingleton();
    m_DiscreteConnection = events->ConnectDiscreteEvent([this](const CDiscreteEvent& e) { OnDiscrete(e); });
    m_AnalogConnection = events->ConnectAnalogEvent([this](const CAnalogEvent& e) { OnAnalog(e); });
    ILogMgr::GetSingleton()->LogMessage("CSelfTester: Recording events");
}

CSelfTester::CRecording CSelfTester::ReadRecording(const xml::CNodePtr& recording, const std::string& fileName)
{
    CRecording events;
    try {
        // Accepts either the recording element itself or a tree that holds it as a direct child.
        const xml::CNodePtr root = recording->GetName() == ROOT_NAME ? recording : recording->GetChild(ROOT_NAME);
        ReadRecorder(*root, "Analog", events.m_Analog);
        ReadRecorder(*root, "Discrete", events.m_Discrete);
    } catch (const std::exception& e) {
        // Any standard exception from parsing is wrapped, so the message begins with the file
        // name.
        throw std::runtime_error("The file " + fileName + " cannot be used (" + e.what() +
                                 "),\nso its events cannot be played.");
    }
    return events;
}

CSelfTester::CSelfTester(const CRecording& recording, const CClock& clock)
    : m_Clock(clock ? clock : CClock(GetWallClockMs)), m_Start(0), m_Analog("Analog"), m_Discrete("Discrete"),
      m_Playing(true), m_IdleFrames(0)
{
    m_Analog.m_Events = recording.m_Analog;
    m_Discrete.m_Events = recording.m_Discrete;
    m_FrameConnection = IEventMgr::GetSingleton()->ConnectFrameEvent(IEventMgr::EFrameSubscriber::SelfTester,
                                                                     [this](const CFrameEvent& e) { OnFrame(e); });
    ILogMgr::GetSingleton()->LogMessage("CSelfTester: Playing events");
    // The start is taken only after connecting and logging, so that work does not count against
    // the recording's times.
    m_Start = m_Clock();
}

CSelfTester::~CSelfTester()
{
    // Disconnecting first keeps events from reaching the recorders while they are written. Only
    // the recording constructor sets m_FileName, so a player never saves.
    m_DiscreteConnection.disconnect();
    m_AnalogConnection.disconnect();
    m_FrameConnection.disconnect();
    if (!m_FileName.empty())
        Save();
}

xml::CNodePtr CSelfTester::ToXml() const
{
    // Discrete is written before analog; ReadRecording finds each by name, so the order of the two
    // does not matter when the file is read back.
    const xml::CNodePtr root(new xml::CNode(ROOT_NAME, false));
    WriteRecorder(*root, m_Discrete);
    WriteRecorder(*root, m_Analog);
    return root;
}

float CSelfTester::GetTime() const
{
    // Converts milliseconds since m_Start to seconds: a start of 5000 and a clock of 6500 give
    // 1.5.
    return static_cast<float>((m_Clock() - m_Start) / 1000.0);
}

void CSelfTester::OnDiscrete(const CDiscreteEvent& event)
{
    m_Discrete.m_Events.push_back({GetTime(), event});
}

void CSelfTester::OnAnalog(const CAnalogEvent& event)
{
    m_Analog.m_Events.push_back({GetTime(), event});
}

void CSelfTester::OnFrame(const CFrameEvent&)
{
    // Once both queues are empty they stay empty, so m_IdleFrames climbs by one each frame. The
    // first such frame logs, the third asks the application to quit, and later frames do nothing
    // more.
    if (m_Analog.m_Events.empty() && m_Discrete.m_Events.empty()) {
        ++m_IdleFrames;
        if (m_IdleFrames == 1)
            ILogMgr::GetSingleton()->LogMessage("CSelfTester: All events are played");
        // The end of a recording is a normal end of the program.
        if (m_IdleFrames == IDLE_FRAMES_BEFORE_END) {
            ILogMgr::GetSingleton()->LogMessage("CSelfTester: No more events to play, ending the program");
            IApplication::GetSingleton()->Quit();
        }
        return;
    }

    const float now = GetTime();
    IEventMgr* events = IEventMgr::GetSingleton();
    // Every event due at or before now fires in this frame, all analog ones before any discrete
    // ones, so a late frame plays several events at once.
    while (!m_Analog.m_Events.empty() && m_Analog.m_Events.front().m_Time <= now) {
        const CAnalogEvent event = m_Analog.m_Events.front().m_Event;
        m_Analog.m_Events.pop_front();
        events->FireAnalogEvent(event);
    }
    while (!m_Discrete.m_Events.empty() && m_Discrete.m_Events.front().m_Time <= now) {
        const CDiscreteEvent event = m_Discrete.m_Events.front().m_Event;
        m_Discrete.m_Events.pop_front();
        events->FireDiscreteEvent(event);
    }
}

void CSelfTester::Save() const
{
    ILogMgr::GetSingleton()->LogMessage("CSelfTester: Saving recorded data");
    // A failed write is logged as an error rather than thrown, since this runs from the
    // destructor.
    if (!xml::SaveXmlFile(m_FileName, ToXml()))
        ILogMgr::GetSingleton()->LogError("CSelfTester: The recorded events could not be written to " + m_FileName);
}

} // namespace test
} // namespace sds
