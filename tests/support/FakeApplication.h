/*
 * Stands in for the application service in tests. Each override only records its call or argument
 * in a public field that a test can preset or read afterwards. Nothing opens a window or runs a
 * loop.
 */
#pragma once

#include "core/services/IApplication.h"

// An application service for tests: holds a configuration and a settings tree.
class CFakeApplication : public sds::IApplication
{
public:
    // Each default argument builds a fresh empty root node on every call. Two fakes therefore
    // share a configuration or settings tree only when a test passes the same node to both.
    explicit CFakeApplication(const xml::CNodePtr& config = xml::CNodePtr(new xml::CNode("sds", false)),
                              const xml::CNodePtr& settings = xml::CNodePtr(new xml::CNode("Settings", false)))
        : m_Config(config), m_Settings(settings)
    {
    }

    // Both getters return the held pointer by reference, so code under test that assigns a new
    // tree changes m_Config or m_Settings directly.
    xml::CNodePtr& GetConfig() override { return m_Config; }
    xml::CNodePtr& GetSettings() override { return m_Settings; }
    void Run() override {}
    void Quit() override { m_QuitCalled = true; }
    // Restart sets its own flag and then goes through Quit, so m_QuitCalled is also true after a
    // restart.
    void Restart() override
    {
        m_RestartCalled = true;
        Quit();
    }
    void SetIcon(int iconId) override { m_Icon = iconId; }
    void SetFullscreen(bool fullScreen, unsigned width, unsigned height) override
    {
        m_FullScreen = fullScreen;
        m_Width = width;
        m_Height = height;
    }
    unsigned GetWindowWidth() const override { return m_Width; }
    unsigned GetWindowHeight() const override { return m_Height; }
    bool IsFullScreen() const override { return m_FullScreen; }
    void UpdateWindow() override { ++m_WindowUpdates; }
    void SkipDrawing() override { ++m_SkippedDrawings; }
    bool IsWindowShown() const override { return m_WindowShown; }
    void SetMouseGrab(bool grab) override { m_MouseGrabbed = grab; }

    xml::CNodePtr m_Config;
    xml::CNodePtr m_Settings;
    bool m_QuitCalled = false;
    bool m_RestartCalled = false;
    bool m_FullScreen = false;
    // The window size the getters report until SetFullscreen stores another.
    unsigned m_Width = 1024;
    unsigned m_Height = 768;
    int m_Icon = 0;
    int m_WindowUpdates = 0;
    int m_SkippedDrawings = 0;
    // Tests set this to false to make the window look hidden.
    bool m_WindowShown = true;
    bool m_MouseGrabbed = false;
};
