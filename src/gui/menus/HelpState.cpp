/*
 * Fills the help screen each time it is entered: the close button, the about text and the keyboard
 * page. The keyboard page is rebuilt from its layout text through three steps: WithFlareCue
 * replaces the flare-cue token, FillKeys puts in the bound keys and drops lines whose actions have
 * none, and IndentWrapped breaks long item lines. JumpPreset feeds the flare cue the current
 * jump's preset, reached through the engine, the game mode and the drop zone's working tree.
 */
#include "gui/menus/HelpState.h"

#include <sstream>

#include "app/BindingMgr.h"
#include "app/Engine.h"
#include "app/IGameMode.h"
#include "app/KeyDescriptions.h"
#include "core/FlareCue.h"
#include "core/Helpers.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/Version.h"
#include "gui/menus/GuiEngine.h"
#include "scene/DropZoneLevel.h"

namespace sds {
namespace GuiStates {

namespace {

// The jump's preset (the flown or the next jump's, which holds the jumper's
// weight and canopy); none before the first choice of a drop zone.
xml::CNodePtr JumpPreset()
{
    // Any missing link (engine, game mode, drop zone, tree, scene or preset) gives an empty
    // pointer, and WithFlareCue then uses its default jumper.
    const CEngine* engine = CEngine::GetSingleton();
    const IGameMode* gameMode = engine ? engine->GetGameMode() : nullptr;
    const std::shared_ptr<CDropZoneLevel> dropZone = gameMode ? gameMode->GetCurrentDropZone() : nullptr;
    const xml::CNodePtr tree = dropZone ? dropZone->GetWorkingTree() : xml::CNodePtr();
    if (!tree || !tree->HasChild("scene") || !tree->GetChild("scene")->HasChild("Preset"))
        return xml::CNodePtr();
    return tree->GetChild("scene")->GetChild("Preset");
}

} // namespace

CHelpState::CHelpState(CGuiEngine* owner) : CGuiEngineState(owner, "wndHelp")
{
}

CHelpState::~CHelpState()
{
    m_CloseConnection.disconnect();
}

void CHelpState::Enter()
{
    CGuiEngineState::Enter();
    CGuiEngine* machine = m_Owner;
    // Captures the machine rather than this; closing pops this screen off the GUI stack.
    m_CloseConnection = Subscribe("btnClose", [machine](const CGUIEvent&) { machine->PopState(); });
    IGUI& gui = *IGUI::GetSingleton();
    gui.SetText(m_WindowName + "/mleAboutInfo", MakeAboutText());
    const std::string keyboard = m_WindowName + "/mleKeyboard";
    // Read only once, because the first Enter overwrites the widget with the filled page. Reading
    // it again would lose the "{...}" placeholders.
    if (!m_KeyboardPageRead) {
        m_KeyboardPage = gui.GetText(keyboard);
        m_KeyboardPageRead = true;
    }
    const xml::CNodePtr config = IApplication::GetSingleton()->GetConfig();
    // The order matters. FillKeys would take "{FlareCue}" as the Global action "FlareCue" and drop
    // its line if that action has no keys, so the cue goes in first. Wrapping comes last because
    // line lengths are only known after both substitutions.
    gui.SetText(keyboard,
                IndentWrapped(FillKeys(WithFlareCue(m_KeyboardPage, *config, JumpPreset().get()), KeysOf(config))));
}

void CHelpState::Exit()
{
    CGuiEngineState::Exit();
    // The destructor disconnects too, covering a screen destroyed while shown.
    m_CloseConnection.disconnect();
}

std::string CHelpState::MakeAboutText()
{
    const xml::CNodePtr application = IApplication::GetSingleton()->GetConfig()->GetChild("Application");
    const xml::CNodePtr about = application->GetChild("About");
    auto description = [&](const std::string& name) {
        // Each description is the "Description" child whose Name or Id matches.
        return about->GetChildById("Description", name, "Name,Id")->GetValue();
    };
    // The "General" and "Special" texts are followed directly by the next part with no separator
    // added, and the version comes from GetVersionString.
    return description("General") + application->GetChild("GfxCfg")->GetChild("Title")->GetValue() + "\n" +
           about->GetChild("Edition")->GetValue() + "\n" + description("Special") + "Version: " + GetVersionString() +
           "\n" + description("Links");
}

std::string CHelpState::FillKeys(const std::string& page, const CKeysOf& keysOf)
{
    std::string filled;
    std::istringstream lines(page);
    std::string line;
    bool first = true;
    // Each line is checked independently. For example, "  Flare {Canopy/flare}" with the key "F"
    // becomes "  Flare F", while a line with any unbound action is dropped entirely. The first
    // flag means dropped lines leave no blank lines behind.
    while (std::getline(lines, line)) {
        std::string shown;
        bool unbound = false;
        std::size_t from = 0;
        for (std::size_t open; (open = line.find('{', from)) != std::string::npos;) {
            const std::size_t close = line.find('}', open);
            // An unclosed '{' stops the scan, and the rest of the line, brace included, is kept as
            // written.
            if (close == std::string::npos)
                break;
            const std::string name = line.substr(open + 1, close - open - 1);
            const std::size_t slash = name.find('/');
            // Without a slash the action belongs to "Global". Otherwise the name splits at its
            // first slash, so "Canopy/flare" looks up mode "Canopy", action "flare".
            const std::string keys = slash == std::string::npos ? keysOf("Global", name)
                                                                : keysOf(name.substr(0, slash), name.substr(slash + 1));
            // Scanning goes on after an unbound action, but the line is later dropped as a whole.
            unbound = unbound || keys.empty();
            shown += line.substr(from, open - from) + keys;
            from = close + 1;
        }
        if (unbound)
            continue;
        filled += (first ? "" : "\n") + shown + line.substr(from);
        first = false;
    }
    return filled;
}

std::string CHelpState::WithFlareCue(const std::string& page, const xml::CNode& config, const xml::CNode* preset)
{
    const std::string token = "{FlareCue}";
    // A page without the token comes back unchanged, without building a CFlareCue.
    if (page.find(token) == std::string::npos)
        return page;
    const CFlareCue cue(config);
    // A missing preset or row gives 0, and so does a value read with 0 as its fallback.
    const auto row = [preset](const char* name) {
        return preset && preset->HasChildById("Info", name, "Name,Id")
                   ? preset->GetChildById("Info", name, "Name,Id")->GetValueOr<float>(0.0f)
                   : 0.0f;
    };
    const float weight = row("Exit weight"), canopy = row("Canopy size");
    // Both the weight and the canopy size must be positive; otherwise the cue's default words are
    // used.
    const std::string words = weight > 0.0f && canopy > 0.0f ? cue.Words(weight, canopy) : cue.Words();
    std::string shown = page;
    ReplaceAll(shown, token, words);
    return shown;
}

std::string CHelpState::IndentWrapped(const std::string& page, std::size_t columns)
{
    std::string wrapped;
    std::istringstream lines(page);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        wrapped += first ? "" : "\n";
        first = false;
        // An unindented line (indent 0), a blank line (npos) or one whose last non-blank fits
        // within the columns is kept as it is.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == 0 || indent == std::string::npos || line.find_last_not_of(' ') < columns) {
            wrapped += line;
            continue;
        }
        // Later pieces are indented two more than the item. For example, with columns 10, "  aaa
        // bbb ccc" becomes "  aaa bbb" and "    ccc".
        const std::string hanging(indent + 2, ' ');
        std::size_t from = 0;
        std::string lead;
        // Loops while the remaining text plus its lead is wider than the columns; each pass emits
        // one piece.
        while (line.size() - from + lead.size() > columns) {
            // The last blank that keeps the piece within the columns, past the indent.
            const std::size_t room = columns - lead.size();
            std::size_t cut = line.rfind(' ', from + room);
            // A blank inside the first piece's indent, or at the piece start, would give an empty
            // piece, so the cut then moves to the next blank after the room.
            if (cut == std::string::npos || cut <= from + (lead.empty() ? indent : 0))
                cut = line.find(' ', from + room); // a word longer than the line: cut after it
            // With no blank left, the rest stays as one over-long line.
            if (cut == std::string::npos)
                break;
            wrapped += lead + line.substr(from, cut - from) + "\n";
            // Blanks at the cut are skipped; trailing blanks give npos and end the line.
            from = line.find_first_not_of(' ', cut);
            lead = hanging;
            if (from == std::string::npos)
                break;
        }
        if (from != std::string::npos)
            wrapped += lead + line.substr(from);
    }
    return wrapped;
}

CHelpState::CKeysOf CHelpState::KeysOf(const xml::CNodePtr& config)
{
    // Bindings are resolved once, when KeysOf is called. The returned function keeps them, so
    // later binding changes need a new KeysOf.
    const xml::CNodePtr bindings = CBindingMgr::ResolveBindings(CBindingMgr::ChosenBindings(config));
    // Only the event-copy mod acts on the next control type; without it the key does nothing.
    const bool nextControlType = config->GetChild("Rules")->GetAttribute<bool>("EventCopyMod", false);
    return [bindings, nextControlType](const std::string& mode, const std::string& action) {
        if (action == "next_canopy_control_type" && !nextControlType)
            return std::string();
        return DescribeKeys(bindings, mode, action);
    };
}

} // namespace GuiStates
} // namespace sds
