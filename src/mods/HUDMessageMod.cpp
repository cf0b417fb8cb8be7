/*
 * Shows a centred overlay message. SetCaption stores the text, wraps it to LINE_CHARACTERS and
 * deepens the backdrop to fit the lines. ShowMessage starts a countdown, and Update hides the
 * message and clears it once the countdown goes below zero.
 */
#include "mods/HUDMessageMod.h"

#include <algorithm>

#include "graphics/IGfxMgr.h"

namespace sds {

std::string CHUDMessageMod::WrapLines(const std::string& text, std::size_t width)
{
    std::string wrapped;
    std::size_t start = 0;
    // The condition uses <= so that empty text, or text ending in a newline, still yields a final
    // empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::size_t from = start;
        // For example, "ab cd" with width 3 cuts at the blank at 2, giving "ab\ncd". "abcdef" with
        // width 4 has no blank, so it cuts at 4, giving "abcd\nef".
        while (end - from > width) {
            // At the last blank that leaves the line within the width; a word
            // longer than that (a path) is cut.
            const std::size_t blank = text.rfind(' ', from + width);
            const bool atBlank = blank != std::string::npos && blank > from;
            std::size_t cut = atBlank ? blank : from + width;
            // Not inside a character of several bytes.
            while (!atBlank && cut > from + 1 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            wrapped.append(text, from, cut - from).append("\n");
            // Skips the blank so the next line does not start with it.
            from = atBlank ? cut + 1 : cut;
        }
        wrapped.append(text, from, end - from);
        if (end == text.size())
            break;
        wrapped += '\n';
        start = end + 1;
    }
    return wrapped;
}

CHUDMessageMod::CHUDMessageMod()
    : ILevelMod("HUDMessage"), m_Overlay(IGfxMgr::GetSingleton()->CreateOverlayed("CenterMessage")),
      m_Backdrop(m_Overlay->GetElement("CenterMessage/Panel")),
      m_Element(m_Overlay->GetElement("CenterMessage/Message")), m_BandHeight(m_Backdrop->GetHeight()),
      m_Margin(m_Element->GetTop()), m_LineHeight((m_BandHeight - 2.0f * m_Margin) / 2.0f)
{
    m_Overlay->SetVisible(false);
}

CHUDMessageMod::~CHUDMessageMod()
{
    m_Overlay->SetVisible(false);
}

void CHUDMessageMod::Update(const CTiming& timing)
{
    if (!m_Overlay->IsVisible())
        return;
    // The check uses >=, so a timer of exactly 0 lasts one more frame. This is why Restart's empty
    // message goes within two frames.
    if (m_FadeTimer >= 0.0f) {
        m_FadeTimer -= timing.m_Elapsed;
        return;
    }
    m_Overlay->SetVisible(false);
    SetCaption("");
}

void CHUDMessageMod::Restart()
{
    SetCaption("");
    m_Overlay->SetVisible(true);
    m_FadeTimer = 0.0f;
}

void CHUDMessageMod::Pause()
{
    m_Overlay->SetVisible(false);
}

void CHUDMessageMod::Resume()
{
    m_Overlay->SetVisible(!m_Text.empty());
}

void CHUDMessageMod::ShowMessage(const std::string& text, float fadeTime)
{
    SetCaption(text);
    m_Overlay->SetVisible(true);
    m_FadeTimer = fadeTime >= 0.0f ? fadeTime : DEFAULT_FADE_TIME;
}

void CHUDMessageMod::SetCaption(const std::string& text)
{
    m_Text = text;
    const std::string shown = WrapLines(text, LINE_CHARACTERS);
    m_Element->SetCaption(shown);
    const auto lines = static_cast<float>(std::count(shown.begin(), shown.end(), '\n') + 1);
    // The line height is half of band minus margins, so 1 or 2 lines keep the band height and 3
    // lines add one line height.
    m_Backdrop->SetHeight(std::max(m_BandHeight, 2.0f * m_Margin + lines * m_LineHeight));
    m_Backdrop->SetVisible(!text.empty());
}

} // namespace sds
