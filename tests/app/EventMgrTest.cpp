/*
 * Tests the event manager: its lifetime as the singleton and the log lines it writes, and device
 * event codes taken from the configuration. They also cover the order in which internal, analog,
 * GUI, raw and frame events reach their handler lists. The last tests check handlers that are
 * blocked, disconnected or throwing, and handlers that connect or disconnect while an event is
 * being fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/signals2/shared_connection_block.hpp>

#include "AppFixture.h"

using namespace sds;

namespace {

// Builds an internal event with the given code and On set to 1 or 0; every other field keeps its
// default.
CInternalEvent Named(std::int32_t code, bool on = true)
{
    CInternalEvent event;
    event.Code = code;
    event.On = on ? 1 : 0;
    return event;
}

} // namespace

TEST(EventMgrLifecycle, LogsAndPublishesItself)
{
    CCapturingLogMgr log;
    CFakeApplication app(MakeConfig());
    {
        // While this object lives it is the singleton; leaving the inner scope clears the
        // singleton and logs the destruction line.
        CTestEventMgr events;
        EXPECT_EQ(&events, IEventMgr::GetSingleton());
        EXPECT_EQ(std::vector<std::string>{"Event Manager is created"}, log.m_Lines);
    }
    EXPECT_EQ(nullptr, IEventMgr::GetSingleton());
    EXPECT_EQ("Event Manager is destroyed", log.m_Lines.back());
}

TEST(EventMgrLifecycle, MouseDevicesComeFromTheConfiguration)
{
    CCapturingLogMgr log;
    CFakeApplication app(ParseElement("<sds><Devices Type=\"Keyboard\"/><Devices Type=\"Mouse\">"
                                      "<Device Id=\"4\">left_spc_hand</Device><Device Id=\"9\"></Device>"
                                      "</Devices></sds>"));
    CTestEventMgr events;
    // Name tokens are turned back into their characters.
    EXPECT_EQ(4, events.GetEventCode("Mouse", "left hand"));
    // A new name gets the count of names already under its type.
    EXPECT_EQ(1, events.GetEventCode("Mouse", "trackball"));
    // Asking again for a name already given returns its code rather than counting it as a new
    // name.
    EXPECT_EQ(1, events.GetEventCode("Mouse", "trackball"));
    // Joystick has no configured devices, so its names count from 0: stick is 0, pedals 1, and
    // stick again 0.
    EXPECT_EQ(0, events.GetEventCode("Joystick", "stick"));
    EXPECT_EQ(1, events.GetEventCode("Joystick", "pedals"));
    EXPECT_EQ(0, events.GetEventCode("Joystick", "stick"));
}

TEST(EventMgrLifecycle, BrokenDeviceConfigurationThrows)
{
    CCapturingLogMgr log;
    // Both configurations must make the constructor throw CNoNodeException; the config text is
    // streamed into the failure message to show which one failed.
    for (const char* config : {"<sds/>", "<sds><Devices Type=\"Mouse\"><Device>m</Device></Devices></sds>"}) {
        CFakeApplication app(ParseElement(config));
        EXPECT_THROW(CTestEventMgr(), xml::CNoNodeException) << config;
    }
}

class EventMgr : public CAppFixture
{
};

TEST_F(EventMgr, InternalEventsReachTheListThenTheirCode)
{
    std::vector<std::string> calls;
    auto all = m_Events->ConnectInternalEvent([&](const CInternalEvent& e) { calls.push_back("all" + std::to_string(e.Code)); });
    auto code = m_Events->ConnectEvent(27, [&](const CInternalEvent& e) { calls.push_back("27:" + std::to_string(e.On)); });
    auto analog = m_Events->ConnectAnalogInternalEvent([&](const CInternalEvent& e) { calls.push_back("analog"); });
    auto second = m_Events->ConnectEvent(27, [&](const CInternalEvent&) { calls.push_back("27 second"); });

    // The all-events list runs first, then code 27's handlers in the order they connected; the
    // analog list is not reached.
    m_Events->FireInternalEvent(Named(27, false));
    EXPECT_EQ((std::vector<std::string>{"all27", "27:0", "27 second"}), calls);

    calls.clear();
    // The analog list takes the place of the all-events list, followed by the same per-code
    // handlers.
    m_Events->FireAnalogInternalEvent(Named(27));
    EXPECT_EQ((std::vector<std::string>{"analog", "27:1", "27 second"}), calls);

    // Nobody listens to code 28.
    calls.clear();
    // FireEvent reaches only per-code handlers; otherwise the all-events handler would have
    // recorded "all28".
    m_Events->FireEvent(Named(28));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventMgr, GUIEventsReachAnyWindowThenTheirWindow)
{
    std::vector<std::string> calls;
    auto any = m_Events->ConnectAnyGUIEvent([&](const CGUIEvent& e) { calls.push_back("any " + e.Window); });
    auto ok = m_Events->ConnectGUIEvent(CGUIEvent("wndMenu/btnOk"),
                                        [&](const CGUIEvent& e) { calls.push_back("ok " + std::to_string(e.Type)); });

    // The window handler records the event's type, which is expected to be 102 here.
    m_Events->FireGUIEvent(CGUIEvent("wndMenu/btnOk", EVENT_GUI, 1.5f));
    // No handler is bound to btnCancel, so only the any-window handler sees this event.
    m_Events->FireGUIEvent(CGUIEvent("wndMenu/btnCancel"));
    EXPECT_EQ((std::vector<std::string>{"any wndMenu/btnOk", "ok 102", "any wndMenu/btnCancel"}), calls);
}

TEST_F(EventMgr, RawAndFrameEventsReachTheirLists)
{
    int discrete = 0, analog = 0;
    float frameTime = 0.0f;
    auto d = m_Events->ConnectDiscreteEvent([&](const CDiscreteEvent& e) { discrete += e.Key; });
    // Adding 1 makes the expected total of 1 show both that the event arrived and that a default
    // event's Source is 0.
    auto a = m_Events->ConnectAnalogEvent([&](const CAnalogEvent& e) { analog += e.Source + 1; });
    auto f = m_Events->ConnectFrameEvent(sds::IEventMgr::EFrameSubscriber::Engine,
                                         [&](const CFrameEvent& e) { frameTime += e.TimeSinceLastFrame; });

    CDiscreteEvent key;
    key.Key = 57;
    m_Events->FireDiscreteEvent(key);
    m_Events->FireAnalogEvent(CAnalogEvent());
    CFrameEvent frame;
    frame.TimeSinceLastFrame = 0.25f;
    m_Events->FireFrameEvent(frame);
    EXPECT_EQ(57, discrete);
    EXPECT_EQ(1, analog);
    EXPECT_EQ(0.25f, frameTime);
}

// The frame's subscribers run in their stated order, whenever they connect.
TEST_F(EventMgr, FrameSubscribersRunInTheirOrderNotInTheOrderTheyConnected)
{
    typedef IEventMgr::EFrameSubscriber E;
    std::string order;
    std::vector<IEventMgr::CConnection> connections;
    for (const auto& subscriber :
         {std::make_pair(E::Fader, 'F'), std::make_pair(E::Engine, 'E'), std::make_pair(E::SelfTester, 'S'),
          std::make_pair(E::TestRunner, 'T'), std::make_pair(E::GuiTimePulse, 'G')}) {
        const char name = subscriber.second;
        connections.push_back(
            m_Events->ConnectFrameEvent(subscriber.first, [&order, name](const CFrameEvent&) { order += name; }));
    }
    m_Events->FireFrameEvent(CFrameEvent());
    // The handlers were connected as F,E,S,T,G but run as G,T,S,E,F, so their order comes from the
    // subscriber kind rather than from the order of connection.
    EXPECT_EQ("GTSEF", order);
    for (IEventMgr::CConnection& connection : connections)
        connection.disconnect();
}

TEST_F(EventMgr, BlockedAndDisconnectedHandlersAreSkipped)
{
    int calls = 0;
    boost::signals2::connection connection = m_Events->ConnectEvent(99, [&](const CInternalEvent&) { ++calls; });
    {
        // While the block object is in scope the handler is skipped; it runs again once the block
        // is destroyed.
        boost::signals2::shared_connection_block block(connection);
        m_Events->FireInternalEvent(Named(99));
        EXPECT_EQ(0, calls);
    }
    m_Events->FireInternalEvent(Named(99));
    EXPECT_EQ(1, calls);

    connection.disconnect();
    m_Events->FireInternalEvent(Named(99));
    EXPECT_EQ(1, calls);
    // A list emptied again stays and takes new handlers.
    auto again = m_Events->ConnectEvent(99, [&](const CInternalEvent&) { calls += 10; });
    // The new handler reaches the old count: 1 + 10 gives 11.
    m_Events->FireEvent(Named(99));
    EXPECT_EQ(11, calls);
}

TEST_F(EventMgr, HandlerExceptionStopsTheFireAndReachesTheCaller)
{
    bool laterRan = false;
    auto failing = m_Events->ConnectEvent(5, [](const CInternalEvent&) { throw std::runtime_error("broken"); });
    auto later = m_Events->ConnectEvent(5, [&](const CInternalEvent&) { laterRan = true; });
    // The exception leaves FireEvent from the first handler, so the handler connected after it
    // never runs.
    EXPECT_THROW(m_Events->FireEvent(Named(5)), std::runtime_error);
    EXPECT_FALSE(laterRan);
}

TEST_F(EventMgr, HandlersMaySubscribeAndUnsubscribeWhileFiring)
{
    std::vector<boost::signals2::scoped_connection> added;
    int newCode = 0;
    boost::signals2::connection self;
    // The lambda captures self by reference, so at the moment it runs it sees the connection
    // assigned here and can disconnect itself.
    self = m_Events->ConnectEvent(1, [&](const CInternalEvent&) {
        // Lists created meanwhile must not disturb the running one.
        for (int code = 200; code < 300; ++code)
            added.emplace_back(m_Events->ConnectEvent(code, [&](const CInternalEvent&) { ++newCode; }));
        self.disconnect();
    });
    m_Events->FireEvent(Named(1));
    // This second fire reaches no handler, because self disconnected during the first one; that
    // keeps the count of added connections at 100.
    m_Events->FireEvent(Named(1));
    // Only one of the 100 new handlers listens to code 250, so newCode becomes 1.
    m_Events->FireEvent(Named(250));
    EXPECT_EQ(100u, added.size());
    EXPECT_EQ(1, newCode);
}
