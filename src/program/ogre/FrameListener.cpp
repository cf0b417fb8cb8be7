/*
 * Joins the render loop and the input library to the program's events. The constructor opens the
 * keyboard and a mouse. frameStarted polls them, so that their callbacks fire key, button and
 * motion events, and then fires the frame event; frameEnded fills the FPS overlay. The mouse has
 * an input system of its own, rebuilt between frames when the wanted grab differs from the current
 * one, while the keyboard's system stays. windowClosed tears every device down and runs again from
 * the destructor, where its null checks make the second call do nothing.
 */
#include "program/ogre/FrameListener.h"

#include <string>

#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreStringConverter.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayElement.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <ois/OISException.h>
#include <ois/OISInputManager.h>
#include <ois/OISJoyStick.h>

#include "core/ILogMgr.h"
#include "core/ogre/OgreLogMgr.h"
#include "core/services/IApplication.h"

namespace wrappers {

namespace {

sds::ILogMgr& InputLog()
{
    return *sds::ILogMgr::GetSingleton();
}

// The device of that kind, or null when there is none; why is logged.
template <class Device>
Device* CreateDevice(OIS::InputManager& input, OIS::Type type)
{
    try {
        // The true asks for buffered input, so that the device reports through its callbacks
        // during capture.
        return static_cast<Device*>(input.createInputObject(type, true));
    } catch (const OIS::Exception& e) {
        InputLog().LogWarning(std::string("Input device could not be opened: ") + e.eText);
    }
    return nullptr;
}

void SetCaption(const char* element, const std::string& text)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // An element missing from the overlay script is skipped.
    if (overlays.hasOverlayElement(element))
        overlays.getOverlayElement(element)->setCaption(text);
}

// The input system on the window: the keyboard is left to the desktop's
// shortcuts; the pointer is hidden behind the program's own cursor, and
// grabbed (kept in the window) or not.
OIS::InputManager* CreateInputSystem(Ogre::RenderWindow& window, bool grabMouse)
{
    std::size_t handle = 0;
    // The native window handle is passed as a decimal string in the "WINDOW" parameter.
    window.getCustomAttribute("WINDOW", &handle);
    OIS::ParamList parameters;
    parameters.insert(std::make_pair("WINDOW", std::to_string(handle)));
    parameters.insert(std::make_pair("x11_mouse_grab", grabMouse ? "true" : "false"));
    parameters.insert(std::make_pair("x11_mouse_hide", "true"));
    parameters.insert(std::make_pair("x11_keyboard_grab", "false"));
    return OIS::InputManager::createInputSystem(parameters);
}

} // namespace

CFrameListener::CFrameListener(Ogre::RenderWindow* window, bool inputsEnabled)
    : m_FpsOverlay(nullptr), m_LogMgr(dynamic_cast<COgreLogMgr*>(sds::ILogMgr::GetSingleton())),
      m_Keyboard(nullptr), m_JoyStick(nullptr), m_Mouse(nullptr),
      m_Window(window), m_Stop(false), m_InputManager(nullptr), m_MouseInput(nullptr),
      m_InputsEnabled(inputsEnabled), m_MouseGrabbed(false), m_WantMouseGrab(false)
{
    // The keyboard's system never grabs the pointer; only the mouse's system, made in CreateMouse,
    // does.
    m_InputManager = CreateInputSystem(*m_Window, false);
    m_Keyboard = CreateDevice<OIS::Keyboard>(*m_InputManager, OIS::OISKeyboard);
    if (!m_Keyboard)
        InputLog().LogMessage("No keyboard detected");
    else if (m_InputsEnabled)
        m_Keyboard->setEventCallback(this);

    CreateMouse();

    // The overlay starts hidden; UpdateStatistics skips it while it stays hidden.
    m_FpsOverlay = Ogre::OverlayManager::getSingleton().getByName("FPSOverlay");
    if (m_FpsOverlay)
        m_FpsOverlay->hide();
}

CFrameListener::~CFrameListener()
{
    windowClosed(m_Window);
}

bool CFrameListener::frameStarted(const Ogre::FrameEvent& event)
{
    // Returning false ends the render loop before any device is polled.
    if (m_Stop || m_Window->isClosed())
        return false;
    // Never from inside a poll: the grab changes between frames.
    if (m_WantMouseGrab != m_MouseGrabbed && m_InputManager)
        CreateMouse();

    if (m_Keyboard)
        m_Keyboard->capture();
    if (m_JoyStick)
        m_JoyStick->capture();
    if (m_Mouse) {
        // The poll's start is marked before capture, so that the motion the callbacks report in
        // this poll is counted from here.
        m_MousePosition.BeginPoll();
        m_Mouse->capture();
    }

    sds::CFrameEvent frame;
    frame.TimeSinceLastEvent = event.timeSinceLastEvent;
    frame.TimeSinceLastFrame = event.timeSinceLastFrame;
    if (m_LogMgr)
        m_LogMgr->IncrementFrameCount();
    FireFrameEvent(frame);
    // A frame whose handlers ended the program (Exit, a signal) is not drawn:
    // they took down the level and the cameras it would draw.
    return !m_Stop;
}

bool CFrameListener::frameEnded(const Ogre::FrameEvent&)
{
    if (m_Stop)
        return false;
    UpdateStatistics();
    return true;
}

void CFrameListener::windowResized(Ogre::RenderWindow* window)
{
    SetMouseArea(window->getWidth(), window->getHeight());
}

void CFrameListener::windowFocusLost(Ogre::RenderWindow* window)
{
    // With inputs disabled no press was ever recorded, so there is nothing to release.
    if (window != m_Window || !m_InputsEnabled)
        return;
    // A copy: each release leaves the set.
    const std::set<std::int32_t> held = m_HeldKeys;
    for (const std::int32_t key : held)
        FireKey(OIS::KeyEvent(m_Keyboard, static_cast<OIS::KeyCode>(key), 0), sds::EVENT_KEY_RELEASED);
}

void CFrameListener::windowClosed(Ogre::RenderWindow* window)
{
    // A null input system means the devices are already gone, so the destructor's call after a
    // close returns here.
    if (window != m_Window || !m_InputManager)
        return;
    if (m_Keyboard)
        m_InputManager->destroyInputObject(m_Keyboard);
    if (m_JoyStick)
        m_InputManager->destroyInputObject(m_JoyStick);
    m_Keyboard = nullptr;
    m_JoyStick = nullptr;
    DestroyMouse();
    OIS::InputManager::destroyInputSystem(m_InputManager);
    m_InputManager = nullptr;
}

void CFrameListener::SetMouseGrab(bool grab)
{
    m_WantMouseGrab = grab;
}

void CFrameListener::CreateMouse()
{
    // The input library takes the grab only when a mouse is made: a new mouse,
    // on an input system of its own, for each change. The keyboard stays.
    DestroyMouse();
    m_MouseInput = CreateInputSystem(*m_Window, m_WantMouseGrab);
    // The grab state follows the wish even when no mouse can be made, so frameStarted does not
    // retry on every frame.
    m_MouseGrabbed = m_WantMouseGrab;
    m_Mouse = CreateDevice<OIS::Mouse>(*m_MouseInput, OIS::OISMouse);
    if (!m_Mouse)
        return;
    if (m_InputsEnabled)
        m_Mouse->setEventCallback(this);
    SetMouseArea(m_Window->getWidth(), m_Window->getHeight());
}

void CFrameListener::DestroyMouse()
{
    if (!m_MouseInput)
        return;
    if (m_Mouse)
        m_MouseInput->destroyInputObject(m_Mouse);
    m_Mouse = nullptr;
    OIS::InputManager::destroyInputSystem(m_MouseInput);
    m_MouseInput = nullptr;
}

bool CFrameListener::keyPressed(const OIS::KeyEvent& event)
{
    FireKey(event, sds::EVENT_KEY_PRESSED);
    return true;
}

bool CFrameListener::keyReleased(const OIS::KeyEvent& event)
{
    FireKey(event, sds::EVENT_KEY_RELEASED);
    return true;
}

bool CFrameListener::mouseMoved(const OIS::MouseEvent& event)
{
    const OIS::MouseState& state = event.state;
    const sds::IApplication* application = sds::IApplication::GetSingleton();
    sds::CAnalogEvent moved;
    // The relative X, Y and wheel motion moves the position within the application's window size;
    // an event is fired only when MoveBySum returns true.
    if (m_MousePosition.MoveBySum(state.X.rel, state.Y.rel, state.Z.rel, application->GetWindowWidth(),
                                  application->GetWindowHeight(), moved))
        FireAnalogEvent(moved);
    return true;
}

bool CFrameListener::mousePressed(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    FireButton(event, button, sds::EVENT_KEY_PRESSED);
    return true;
}

bool CFrameListener::mouseReleased(const OIS::MouseEvent& event, OIS::MouseButtonID button)
{
    FireButton(event, button, sds::EVENT_KEY_RELEASED);
    return true;
}

bool CFrameListener::IsKeyDown(std::int32_t key) const
{
    return m_Keyboard && m_Keyboard->isKeyDown(static_cast<OIS::KeyCode>(key));
}

sds::CVector CFrameListener::GetMousePosition() const
{
    return m_MousePosition.Get();
}

void CFrameListener::FireKey(const OIS::KeyEvent& event, std::int32_t type)
{
    sds::CDiscreteEvent key;
    key.Type = type;
    key.Key = event.key;
    // The whole character: its low byte alone would type another one.
    key.Char = event.text <= sds::LAST_CODE_POINT ? event.text : 0;
    key.Source = m_Keyboard ? m_Keyboard->getID() : 0;
    // A repeated press stays one entry in the set; windowFocusLost releases exactly the keys still
    // in it.
    if (type == sds::EVENT_KEY_PRESSED)
        m_HeldKeys.insert(key.Key);
    else
        m_HeldKeys.erase(key.Key);
    FireDiscreteEvent(key);
}

void CFrameListener::FireButton(const OIS::MouseEvent& event, OIS::MouseButtonID button, std::int32_t type)
{
    // The motion goes out first, so that the button acts at the pointer's current place; because
    // motion is counted from the poll's start, none of it is reported twice.
    mouseMoved(event);
    sds::CDiscreteEvent key;
    key.Type = type;
    // Buttons 0 to 7 map to MOUSE_BUTTON_KEY_BASE plus the button, so button 2 gives base+2; any
    // other id falls back to base+0.
    key.Key = sds::MOUSE_BUTTON_KEY_BASE + (button >= 0 && button <= 7 ? button : 0);
    key.Char = ' ';
    key.Source = 0;
    FireDiscreteEvent(key);
}

void CFrameListener::UpdateStatistics()
{
    // A hidden overlay keeps its old numbers until it is shown again.
    if (!m_FpsOverlay || !m_FpsOverlay->isVisible())
        return;
    using Ogre::StringConverter;
    const Ogre::RenderTarget::FrameStats& stats = m_Window->getStatistics();
    SetCaption("FPSOverlay/AverageFps", "Average FPS: " + StringConverter::toString(stats.avgFPS));
    SetCaption("FPSOverlay/CurrFps", "Current FPS: " + StringConverter::toString(stats.lastFPS));
    SetCaption("FPSOverlay/BestFps", "Best FPS: " + StringConverter::toString(stats.bestFPS) + " " +
                                         StringConverter::toString(stats.bestFrameTime) + " ms");
    SetCaption("FPSOverlay/WorstFps", "Worst FPS: " + StringConverter::toString(stats.worstFPS) + " " +
                                          StringConverter::toString(stats.worstFrameTime) + " ms");
    SetCaption("FPSOverlay/NumTris", "Triangle Count: " + StringConverter::toString(stats.triangleCount));
}

void CFrameListener::SetMouseArea(unsigned width, unsigned height)
{
    if (!m_Mouse)
        return;
    // The state is const, but the input library declares width and height mutable, so they can be
    // set through it; the library keeps the absolute pointer within them.
    const OIS::MouseState& state = m_Mouse->getMouseState();
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
}

} // namespace wrappers
