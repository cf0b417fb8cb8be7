#pragma once

#include <cstddef>
#include <string>

#include "core/SingletonTmpl.h"
#include "graphics/IOverlayed.h"
#include "mods/ILevelMod.h"

namespace sds {

// The line of text in the middle of the screen ("CenterMessage"): shown for a
// while, then hidden. The overlays, the landing states, the game mode and the
// jump log flash their messages with it.
class CHUDMessageMod : public ILevelMod, public CSingletonTmpl<CHUDMessageMod>
{
public:
    // Seconds a message stays when no time is given.
    static constexpr float DEFAULT_FADE_TIME = 3.0f;
    // The text area draws each line centred and breaks none: a line wider than
    // the screen loses both its ends (a path the jump player cannot show, with
    // the reason). This many characters fit the band on a 4:3 screen.
    static constexpr std::size_t LINE_CHARACTERS = 56;

    // The text with each line longer than `width` broken at blanks, a word
    // longer than a line cut.
    static std::string WrapLines(const std::string& text, std::size_t width);

    CHUDMessageMod();
    ~CHUDMessageMod() override;

    // Counts the message's time down; hides it once the time has run out.
    void Update(const CTiming& timing) override;
    // An empty message that goes within two frames.
    void Restart() override;
    void Pause() override;
    // Shows the message again if there is one.
    void Resume() override;

    // Shows the text for `fadeTime` seconds plus a frame; a negative time takes
    // the default.
    void ShowMessage(const std::string& text, float fadeTime);
    // The message as it was given, before its lines were broken.
    std::string GetMessage() const { return m_Text; }
    bool IsVisible() const { return m_Overlay->IsVisible(); }
    void SetVisible(bool visible) { m_Overlay->SetVisible(visible); }

private:
    // The band behind the text: shown with a text, hidden without one, and
    // deep enough for its lines.
    void SetCaption(const std::string& text);

    COverlayedPtr m_Overlay;
    IOverlayElement* m_Backdrop;
    IOverlayElement* m_Element;
    // As the overlay draws them: the band holds two lines between the text's
    // margins above and below it.
    float m_BandHeight;
    float m_Margin;
    float m_LineHeight;
    float m_FadeTimer = 0.0f;
    std::string m_Text;
};

} // namespace sds
