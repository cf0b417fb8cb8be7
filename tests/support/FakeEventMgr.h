/*
 * Implements the event service with plain boost signals that a test fires by hand. Handlers per
 * event code and per GUI window get their own signal, made on their first connection. Firing a
 * code or window that nobody has connected to calls nothing. Frame events reach subscribers only
 * through FireFrame. GetEventCode numbers names per device type.
 */
#pragma once

#include <map>
#include <memory>
#include <set>

#include <boost/signals2/signal.hpp>

#include "core/services/IEventMgr.h"

// An event service for tests of subscribers: plain signals, with the frame event
// and the device queries driven by the test.
class CFakeEventMgr : public sds::IEventMgr
{
public:
    CConnection ConnectInternalEvent(const CInternalHandler& h) override { return m_Internal.connect(h); }
    CConnection ConnectAnalogInternalEvent(const CInternalHandler& h) override { return m_AnalogInternal.connect(h); }
    CConnection ConnectFrameEvent(EFrameSubscriber subscriber, const CFrameHandler& h) override
    {
        // The subscriber enum's value becomes the signal's group. Boost calls lower groups first,
        // so frame handlers run in the enum's order whatever order they connected in.
        return m_Frame.connect(static_cast<int>(subscriber), h);
    }
    CConnection ConnectGUIEvent(const sds::CGUIEvent& key, const CGUIHandler& h) override
    {
        // A new window gets an empty pointer from operator[], and the signal is created once for
        // it. All later handlers of that window share that signal, keyed only by the event's
        // Window.
        auto& signal = m_Windows[key.Window];
        if (!signal)
            signal = std::make_shared<boost::signals2::signal<void(const sds::CGUIEvent&)>>();
        return signal->connect(h);
    }
    CConnection ConnectEvent(std::int32_t code, const CInternalHandler& h) override
    {
        // Same lazy creation as for windows, here keyed by the event code.
        auto& signal = m_Codes[code];
        if (!signal)
            signal = std::make_shared<boost::signals2::signal<void(const sds::CInternalEvent&)>>();
        return signal->connect(h);
    }
    CConnection ConnectAnalogEvent(const CAnalogHandler& h) override { return m_Analog.connect(h); }
    CConnection ConnectDiscreteEvent(const CDiscreteHandler& h) override { return m_Discrete.connect(h); }
    CConnection ConnectAnyGUIEvent(const CGUIHandler& h) override { return m_AnyGUI.connect(h); }

    void FireEvent(const sds::CInternalEvent& e) override
    {
        // find rather than operator[], so firing an unheard code adds no entry to the map.
        auto found = m_Codes.find(e.Code);
        if (found != m_Codes.end())
            (*found->second)(e);
    }
    bool IsKeyDown(std::int32_t key) const override { return m_KeysDown.count(key) != 0; }
    sds::CVector GetMousePosition() const override { return m_MousePosition; }
    std::int32_t GetEventCode(const std::string& type, const std::string& name) override
    {
        auto& names = m_Devices[type];
        auto found = names.find(name);
        if (found != names.end())
            return found->second;
        // A new name gets the count of names already known for its type: the first is 0, the
        // second 1. Asking again returns the same code. Different types can hand out equal codes.
        const std::int32_t id = static_cast<std::int32_t>(names.size());
        names[name] = id;
        return id;
    }
    void FireInternalEvent(const sds::CInternalEvent& e) override
    {
        // Handlers of every internal event run first, then those connected to this event's code.
        m_Internal(e);
        FireEvent(e);
    }
    void FireAnalogInternalEvent(const sds::CInternalEvent& e) override
    {
        m_AnalogInternal(e);
        FireEvent(e);
    }
    void FireGUIEvent(const sds::CGUIEvent& e) override
    {
        // Handlers of any GUI event run before those of the event's window.
        m_AnyGUI(e);
        auto found = m_Windows.find(e.Window);
        if (found != m_Windows.end())
            (*found->second)(e);
    }
    // Discrete and analog events have no per-code signals, so only their catch-all handlers hear
    // them.
    void FireDiscreteEvent(const sds::CDiscreteEvent& e) override { m_Discrete(e); }
    void FireAnalogEvent(const sds::CAnalogEvent& e) override { m_Analog(e); }

    // Test drivers.
    void FireFrame(float seconds)
    {
        sds::CFrameEvent e;
        // Both time fields carry the given seconds; every other field keeps its default.
        e.TimeSinceLastEvent = e.TimeSinceLastFrame = seconds;
        m_Frame(e);
    }

    // Tests fill these to decide what IsKeyDown and GetMousePosition answer.
    std::set<std::int32_t> m_KeysDown;
    sds::CVector m_MousePosition;

private:
    boost::signals2::signal<void(const sds::CInternalEvent&)> m_Internal;
    boost::signals2::signal<void(const sds::CInternalEvent&)> m_AnalogInternal;
    boost::signals2::signal<void(const sds::CFrameEvent&)> m_Frame;
    boost::signals2::signal<void(const sds::CAnalogEvent&)> m_Analog;
    boost::signals2::signal<void(const sds::CDiscreteEvent&)> m_Discrete;
    boost::signals2::signal<void(const sds::CGUIEvent&)> m_AnyGUI;
    std::map<std::int32_t, std::shared_ptr<boost::signals2::signal<void(const sds::CInternalEvent&)>>> m_Codes;
    std::map<std::string, std::shared_ptr<boost::signals2::signal<void(const sds::CGUIEvent&)>>> m_Windows;
    // Device type to name to code, filled only by GetEventCode.
    std::map<std::string, std::map<std::string, std::int32_t>> m_Devices;
};
