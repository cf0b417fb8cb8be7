/*
 * Loads input bindings from XML into named modes and turns raw input into internal events for the
 * mode on top of a mode stack. Global is read first, and every other Mode starts as a copy of
 * Global's bindings before adding its own; each mode also gets an index of its analog bindings by
 * axis. The constructor connects to the event manager, so each key press or release updates the
 * held keys of the current mode's bindings and fires on and off events. Analog input is split into
 * move, half-axis and whole-axis codes and dispatched through the index. Pushing a mode ends the
 * covered mode's events, and a popped mode's active bindings are carried until one of their keys
 * is released.
 */
#include "app/BindingMgr.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/IResourceMgr.h"
#include "core/UserSettings.h"
#include "core/XmlException.h"
#include "core/services/IEventMgr.h"

namespace sds {

namespace {

const char* const GLOBAL_MODE = "Global";

bool TypesMatch(std::int32_t a, std::int32_t b)
{
    // KEY_ANY on either side matches every type, so an "any" key and a "pressed" key on the same
    // input compare as the same key.
    return a == b || a == KEY_ANY || b == KEY_ANY;
}

bool SameKeys(const std::vector<CBindingKey>& a, const std::vector<CBindingKey>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!TypesMatch(a[i].Type, b[i].Type) || a[i].Key != b[i].Key || a[i].Source != b[i].Source)
            return false;
    return true;
}

bool AllHeld(const std::vector<CBindingKey>& keys)
{
    return std::all_of(keys.begin(), keys.end(), [](const CBindingKey& key) { return key.Held; });
}

// A press holds the keys bound to any transition or to the press. A release
// lets them go, and holds the keys bound to that release until EndReleasePulse.
void ApplyInput(std::vector<CBindingKey>& keys, const CDiscreteEvent& event)
{
    const bool pressed = event.Type == EVENT_KEY_PRESSED;
    for (CBindingKey& key : keys) {
        if (key.Key != event.Key || key.Source != event.Source)
            continue;
        // Example: releasing A sets Held false on an ANY or PRESSED A, but true on a RELEASED A,
        // which EndReleasePulse clears again after the event.
        if (key.Type == KEY_ANY || key.Type == KEY_PRESSED)
            key.Held = pressed;
        else if (key.Type == KEY_RELEASED && !pressed)
            key.Held = true;
    }
}

// A key bound to a release is down only while that release is handled, so its
// binding fires on and off once per release.
void EndReleasePulse(std::vector<CBindingKey>& keys)
{
    for (CBindingKey& key : keys)
        if (key.Type == KEY_RELEASED)
            key.Held = false;
}

bool WaitsForRelease(const std::vector<CBindingKey>& keys, const CDiscreteEvent& event)
{
    return std::any_of(keys.begin(), keys.end(), [&](const CBindingKey& key) {
        return key.Type == KEY_RELEASED && key.Key == event.Key && key.Source == event.Source;
    });
}

void ClearHeld(std::vector<CBindingKey>& keys)
{
    for (CBindingKey& key : keys)
        key.Held = false;
}

void FireDiscrete(CInternalEvent event, bool on)
{
    // Only the copy's On is set, so the binding's stored event keeps its own value.
    event.On = on ? 1 : 0;
    IEventMgr::GetSingleton()->FireInternalEvent(event);
}

void Warn(const std::string& text)
{
    ILogMgr::GetSingleton()->LogWarning(text);
}

// Calls `read` once for each ";"-separated alternative of the binding's "Seq",
// with the alternative's ","-separated tokens, trimmed, the empty ones left out.
template <class TRead>
void ForEachAlternative(const xml::CNode& node, TRead read)
{
    std::vector<std::string> tokens;
    // Example: Seq "A, B ; , C" calls read with ["A", "B"] and then ["C"]; an alternative made
    // only of empty tokens is passed as an empty list.
    for (const std::string& alternative : SplitAtAnyOf(node.GetAttribute("Seq", ""), ";")) {
        tokens.clear();
        for (const std::string& part : SplitAtAnyOf(alternative, ",")) {
            std::string token = Trim(part);
            if (!token.empty())
                tokens.push_back(std::move(token));
        }
        read(tokens);
    }
}

} // namespace

CBindingMgr::CBindingMgr(const xml::CNodePtr& bindings)
{
    // Load fills m_Modes, Global included, before PushMode looks Global up.
    Load(ResolveBindings(bindings));
    PushMode(GLOBAL_MODE);

    IEventMgr* events = IEventMgr::GetSingleton();
    SDS_ASSERT(events && "The event manager must exist before the input bindings");
    // The lambdas capture this; the destructor disconnects both connections.
    m_DiscreteConnection = events->ConnectDiscreteEvent([this](const CDiscreteEvent& e) { OnDiscreteInput(e); });
    m_AnalogConnection = events->ConnectAnalogEvent([this](const CAnalogEvent& e) { OnAnalogInput(e); });
}

CBindingMgr::~CBindingMgr()
{
    m_DiscreteConnection.disconnect();
    m_AnalogConnection.disconnect();
}

xml::CNodePtr CBindingMgr::ResolveBindings(const xml::CNodePtr& bindings)
{
    SDS_ASSERT(bindings && "No input bindings are given");
    // Without a File attribute, the given node itself holds the bindings.
    if (!bindings->HasAttribute("File"))
        return bindings;

    const std::string file = bindings->GetAttribute("File")->GetValue();
    IResourceMgr* resources = IResourceMgr::GetSingleton();
    SDS_ASSERT(resources && "The resource manager must exist before the input bindings");
    const xml::CNodePtr root = resources->LoadXml(file);
    if (!root)
        throw CException("Could not load the input bindings " + file);
    // The InputBindings child of the loaded file is used.
    return root->GetChild("InputBindings");
}

xml::CNodePtr CBindingMgr::ChosenBindings(const xml::CNodePtr& config)
{
    // The DefaultBinding attribute of Rules names the InputBindings set to return.
    const std::string set = config->GetChild("Rules")->GetAttribute("DefaultBinding")->GetValue();
    return config->GetChildById("InputBindings", set, "Edition");
}

xml::CNodePtr CBindingMgr::FindMode(const xml::CNode& bindings, const std::string& name)
{
    return xml::FindNamedChild(bindings, "Mode", name);
}

void CBindingMgr::Load(const xml::CNodePtr& bindings)
{
    // Global goes into m_Modes first, because every other mode starts as a copy of it through
    // CopyGlobal.
    CInputMode& global = m_Modes[GLOBAL_MODE];
    global.m_Name = GLOBAL_MODE;
    const xml::CNodePtr globalNode = FindMode(*bindings, GLOBAL_MODE);
    if (!globalNode)
        throw xml::CNoNodeException(bindings->GetPath() + " does not have a child 'Mode' with unique identifier '" +
                                    GLOBAL_MODE + "'");
    ReadBindings(global, globalNode);
    BuildAnalogIndex(global);

    const auto end = bindings->GetChildrenEnd("Mode");
    for (auto it = bindings->GetChildrenBegin("Mode"); it != end; ++it) {
        // The Global node was read above and is skipped here.
        if (it->second == globalNode)
            continue;
        const std::string name = it->second->GetAttribute("Name", "");
        if (Trim(name).empty()) {
            // Example: a third Mode child without a Name is reported as "Mode 3 has no Name",
            // counting every Mode child, Global included.
            m_Unusable.push_back("Mode " + std::to_string(std::distance(bindings->GetChildrenBegin("Mode"), it) + 1) +
                                 " has no Name; it is left out");
            continue;
        }
        // The first Mode of a name wins; later ones, including a second Mode named Global, are
        // skipped with a warning.
        if (m_Modes.count(name) != 0) {
            Warn("Repeated mode skipped: " + name);
            continue;
        }
        // A mode holds the Global bindings first and then its own, so its own binding of a Global
        // key sequence replaces the event there unless AllowRepeat is set.
        CInputMode mode = CopyGlobal(name);
        ReadBindings(mode, it->second);
        BuildAnalogIndex(mode);
        m_Modes.emplace(name, std::move(mode));
    }
}

void CBindingMgr::ReadBindings(CInputMode& mode, const xml::CNodePtr& modeNode)
{
    // A mode may bind only one kind.
    if (modeNode->HasChild("Discrete"))
        xml::ForEachChild(*modeNode->GetChild("Discrete"), "Binding",
                          [&](const xml::CNodePtr& b) { ReadDiscrete(mode, *b); });
    if (modeNode->HasChild("Analog"))
        xml::ForEachChild(*modeNode->GetChild("Analog"), "Binding",
                          [&](const xml::CNodePtr& b) { ReadAnalog(mode, *b); });
}

template <class TBinding>
bool CBindingMgr::ReadBindingHead(const CInputMode& mode, const xml::CNode& node, TBinding& binding)
{
    // Read as the user settings' switches are.
    static const CUserSetting allowRepeat{"", "AllowRepeat", true, 0.0f, 1.0f, nullptr, 0.0f};
    const std::string name = node.GetAttribute("Name", "");
    const std::string where = "Binding \"" + name + "\" in mode " + mode.m_Name;
    binding.m_Description = node.GetPath();
    // An AllowRepeat text that does not read is reported in m_Unusable and replaced by the
    // setting's default.
    float repeat = allowRepeat.Default;
    if (node.HasAttribute(allowRepeat.Name) &&
        !ReadSettingText(allowRepeat, node.GetAttribute(allowRepeat.Name)->GetValue(), repeat)) {
        m_Unusable.push_back(DescribeUnusableValue(
            where + " " + allowRepeat.Name, node.GetAttribute(allowRepeat.Name)->GetValue(), "neither 1 nor 0", "0"));
        repeat = allowRepeat.Default;
    }
    // Any nonzero value allows repeats.
    binding.m_AllowRepeat = repeat != 0.0f;
    // The head is filled before these checks, so an AllowRepeat problem is reported even when the
    // binding is then left out; each refusal is recorded in m_Unusable.
    if (!node.HasAttribute("Seq")) {
        m_Unusable.push_back(where + " has no Seq; it is left out");
        return false;
    }
    if (Trim(name).empty()) {
        m_Unusable.push_back("A binding in mode " + mode.m_Name + " with Seq '" + node.GetAttribute("Seq", "") +
                             "' has no Name; it is left out");
        return false;
    }
    if (GetEventNameTable().count(name) == 0) {
        m_Unusable.push_back(where + ": the program has no event of that name; the binding is left out");
        return false;
    }
    binding.m_Event.Code = GetEventCode(name);
    // The stored event is a template: FireDiscrete sets On on each copy it fires, and DispatchAxis
    // sets Change and Value.
    binding.m_Event.On = 1;
    return true;
}

void CBindingMgr::UnknownKey(const CInputMode& mode, const xml::CNode& binding, const std::string& key)
{
    Warn("Unknown binding key: " + key);
    // Called only after ReadBindingHead has passed, so the Name attribute exists.
    m_UnknownKeys.push_back("\"" + binding.GetAttribute("Name")->GetValue() + "\" in mode " + mode.m_Name + ": " + key);
}

void CBindingMgr::ReadDiscrete(CInputMode& mode, const xml::CNode& node)
{
    CDiscreteBinding binding;
    if (!ReadBindingHead(mode, node, binding))
        return;
    ForEachAlternative(node, [&](const std::vector<std::string>& tokens) {
        // One binding object is reused: each alternative resets the keys and is added as its own
        // copy, sharing the name, the event and AllowRepeat.
        binding.m_Keys.clear();
        for (const std::string& token : tokens) {
            const CBindingKey key = ParseKey(token);
            if (key.Type == KEY_NONE)
                UnknownKey(mode, node, token);
            else
                binding.m_Keys.push_back(key);
        }
        // An alternative with no known keys adds nothing.
        if (!binding.m_Keys.empty())
            AddBinding(mode, binding);
    });
}

void CBindingMgr::ReadAnalog(CInputMode& mode, const xml::CNode& node)
{
    CAnalogBinding binding;
    if (!ReadBindingHead(mode, node, binding))
        return;
    ForEachAlternative(node, [&](const std::vector<std::string>& tokens) {
        binding.m_Keys.clear();
        // Reset for each alternative, so the axis of a previous alternative is not kept.
        binding.m_Axis = CAnalogEvent();
        binding.m_Axis.Type = AXIS_NONE;
        for (const std::string& token : tokens) {
            const CBindingKey key = ParseKey(token);
            // Tokens are tried as keys first and then as axes; with several axes, the last one
            // wins.
            if (key.Type != KEY_NONE) {
                binding.m_Keys.push_back(key);
                continue;
            }
            const CAnalogEvent axis = ParseAxis(token);
            if (axis.Type == AXIS_NONE)
                UnknownKey(mode, node, token);
            else
                binding.m_Axis = axis;
        }
        // Without an axis the binding could never fire.
        if (binding.m_Axis.Type == AXIS_NONE)
            Warn("Analog binding without an axis skipped: " + binding.m_Description);
        else
            AddBinding(mode, binding);
    });
}

void CBindingMgr::AddBinding(CInputMode& mode, const CDiscreteBinding& binding)
{
    if (!binding.m_AllowRepeat) {
        for (CDiscreteBinding& existing : mode.m_Discrete) {
            // Without AllowRepeat, a sequence already bound in the mode is rebound to the new
            // event in place, keeping its position and its description.
            if (SameKeys(existing.m_Keys, binding.m_Keys)) {
                existing.m_Event = binding.m_Event;
                Warn("Repeated binding: " + binding.m_Description + "; Original: " + existing.m_Description);
                return;
            }
        }
    }
    mode.m_Discrete.push_back(binding);
}

void CBindingMgr::AddBinding(CInputMode& mode, const CAnalogBinding& binding)
{
    if (!binding.m_AllowRepeat) {
        for (CAnalogBinding& existing : mode.m_Analog) {
            // Analog bindings repeat one another when their keys, their axis type (compared with
            // the same TypesMatch) and their axis source all match.
            if (SameKeys(existing.m_Keys, binding.m_Keys) && TypesMatch(existing.m_Axis.Type, binding.m_Axis.Type) &&
                existing.m_Axis.Source == binding.m_Axis.Source) {
                existing.m_Event = binding.m_Event;
                Warn("Repeated binding: " + binding.m_Description + "; Original: " + existing.m_Description);
                return;
            }
        }
    }
    mode.m_Analog.push_back(binding);
}

void CBindingMgr::BuildAnalogIndex(CInputMode& mode)
{
    mode.m_AnalogIndex.clear();
    for (std::size_t i = 0; i < mode.m_Analog.size(); ++i)
        mode.m_AnalogIndex[mode.m_Analog[i].m_Axis].push_back(i);
    for (auto& entry : mode.m_AnalogIndex) {
        // Within an axis, bindings with more keys come first and ties keep file order, so
        // DispatchAxis reaches "Button, m0y" (1 key) before the bare "m0y" (0 keys).
        std::stable_sort(entry.second.begin(), entry.second.end(), [&](std::size_t a, std::size_t b) {
            return mode.m_Analog[a].m_Keys.size() > mode.m_Analog[b].m_Keys.size();
        });
    }
}

CBindingMgr::CInputMode CBindingMgr::CopyGlobal(const std::string& name) const
{
    // at throws if Global is missing, but Load adds Global before any copy is made.
    CInputMode mode = m_Modes.at(GLOBAL_MODE);
    mode.m_Name = name;
    for (CDiscreteBinding& binding : mode.m_Discrete) {
        // Copied Global bindings start released and inactive, whatever Global's state is at the
        // time of the copy.
        ClearHeld(binding.m_Keys);
        binding.m_Active = false;
    }
    for (CAnalogBinding& binding : mode.m_Analog) {
        ClearHeld(binding.m_Keys);
        binding.m_Active = false;
    }
    return mode;
}

void CBindingMgr::PushMode(const std::string& name)
{
    ILogMgr::GetSingleton()->LogMessage("New input mode: " + name);
    // The covered mode ends its active events first, with an off event fired for each.
    if (!m_Stack.empty())
        EndEvents(*m_Stack.back());

    auto found = m_Modes.find(name);
    if (found == m_Modes.end()) {
        // A mode missing from the binding file still answers the Global keys
        // (the menu key above all), so the user is never left without input.
        Warn("Input mode " + name + " is not in the bindings; it has the Global bindings only");
        // emplace keeps this copy in m_Modes, so later pushes of the same name reuse it.
        found = m_Modes.emplace(name, CopyGlobal(name)).first;
    }
    m_Stack.push_back(&found->second);
}

void CBindingMgr::PopMode()
{
    if (!m_Stack.empty()) {
        CInputMode& popped = *m_Stack.back();
        for (CDiscreteBinding& binding : popped.m_Discrete) {
            // A binding still on when its mode is popped gets no off event now; its off is carried
            // until a release of one of its keys.
            if (binding.m_Active)
                m_Carried.push_back({binding.m_Keys, binding.m_Event});
            binding.m_Active = false;
            ClearHeld(binding.m_Keys);
        }
        for (CAnalogBinding& binding : popped.m_Analog) {
            binding.m_Active = false;
            ClearHeld(binding.m_Keys);
        }
        m_Stack.pop_back();
    }
    ILogMgr::GetSingleton()->LogMessage("Restored input mode: " + (m_Stack.empty() ? std::string("(none)")
                                                                                    : m_Stack.back()->m_Name));
}

void CBindingMgr::ResetCurrentMode()
{
    if (!m_Stack.empty())
        EndEvents(*m_Stack.back());
}

bool CBindingMgr::IsEventActive(std::int32_t code) const
{
    if (m_Stack.empty())
        return false;
    // Any alternative of the event counts: "A; Left" is held by either key.
    const std::vector<CDiscreteBinding>& bindings = m_Stack.back()->m_Discrete;
    return std::any_of(bindings.begin(), bindings.end(), [code](const CDiscreteBinding& binding) {
        return binding.m_Event.Code == code && binding.m_Active;
    });
}

void CBindingMgr::EndEvents(CInputMode& mode)
{
    // Index loops: a handler of an off event may push or pop modes meanwhile;
    // the modes themselves never move.
    for (std::size_t i = 0; i < mode.m_Discrete.size(); ++i) {
        CDiscreteBinding& binding = mode.m_Discrete[i];
        ClearHeld(binding.m_Keys);
        if (binding.m_Active) {
            binding.m_Active = false;
            // Each active binding gets one off event, and held keys are cleared for every binding,
            // active or not.
            FireDiscrete(binding.m_Event, false);
        }
    }
    for (CAnalogBinding& binding : mode.m_Analog) {
        ClearHeld(binding.m_Keys);
        // Analog bindings send no off event; they just stop being eligible in DispatchAxis.
        binding.m_Active = false;
    }
}

void CBindingMgr::OnDiscreteInput(const CDiscreteEvent& event)
{
    // Only presses and releases are handled; other discrete event types are ignored, as is any
    // input when no mode is pushed.
    if (m_Stack.empty() || (event.Type != EVENT_KEY_PRESSED && event.Type != EVENT_KEY_RELEASED))
        return;
    // The mode current when the input arrived takes all of it, even when a
    // handler changes modes meanwhile.
    CInputMode& mode = *m_Stack.back();
    const bool pressed = event.Type == EVENT_KEY_PRESSED;

    for (std::size_t i = 0; i < mode.m_Discrete.size(); ++i) {
        CDiscreteBinding& binding = mode.m_Discrete[i];
        ApplyInput(binding.m_Keys, event);
        // Every press re-fires a binding whose keys are all down; a release
        // fires only the bindings waiting for that release.
        if (AllHeld(binding.m_Keys) && (pressed || WaitsForRelease(binding.m_Keys, event))) {
            binding.m_Active = true;
            FireDiscrete(binding.m_Event, true);
        }
        // After a release has fired, release-bound keys go back up and the check below turns the
        // binding off. Example: a binding of a single RELEASED key fires on and then off within
        // one release.
        if (!pressed)
            EndReleasePulse(binding.m_Keys);
        // A press that leaves other keys up fires nothing; releasing any held key of an active
        // binding fires its off event.
        if (!AllHeld(binding.m_Keys) && binding.m_Active) {
            binding.m_Active = false;
            FireDiscrete(binding.m_Event, false);
        }
    }
    for (CAnalogBinding& binding : mode.m_Analog) {
        ApplyInput(binding.m_Keys, event);
        // A RELEASED key never stays held here, so analog bindings are eligible only through
        // pressed or any-type keys.
        EndReleasePulse(binding.m_Keys);
        binding.m_Active = AllHeld(binding.m_Keys);
    }
    // Carried off events are settled only on releases.
    if (!pressed)
        FireCarriedReleases(event);
}

void CBindingMgr::FireCarriedReleases(const CDiscreteEvent& event)
{
    // A handler may pop another mode meanwhile, which carries more releases.
    std::vector<CCarriedRelease> carried;
    // Entries not yet let go are put back into m_Carried after the handlers have added any of
    // their own.
    carried.swap(m_Carried);
    for (const CCarriedRelease& release : carried) {
        // Any one key of the carried sequence coming up ends it.
        const bool letGo = std::any_of(release.m_Keys.begin(), release.m_Keys.end(), [&](const CBindingKey& key) {
            return key.Key == event.Key && key.Source == event.Source;
        });
        if (letGo)
            FireDiscrete(release.m_Event, false);
        else
            m_Carried.push_back(release);
    }
}

void CBindingMgr::OnAnalogInput(const CAnalogEvent& event)
{
    if (m_Stack.empty())
        return;
    CInputMode& mode = *m_Stack.back();

    static const std::int32_t positiveMove[3] = {AXIS_XCP, AXIS_YCP, AXIS_ZCP};
    static const std::int32_t negativeMove[3] = {AXIS_XCN, AXIS_YCN, AXIS_ZCN};
    static const std::int32_t positiveHalf[3] = {AXIS_XP, AXIS_YP, AXIS_ZP};
    static const std::int32_t negativeHalf[3] = {AXIS_XN, AXIS_YN, AXIS_ZN};
    static const std::int32_t wholeAxis[3] = {AXIS_X, AXIS_Y, AXIS_Z};

    // Positions 0..1 become -1..1 around the centre.
    float pos[3];
    float rel[3];
    for (int i = 0; i < 3; ++i) {
        // Example: Pos 0.75 gives 0.5, Pos 0.25 gives -0.5, and Rel 0.1 gives 0.2.
        pos[i] = 2.0f * (event.Pos[i] - 0.5f);
        rel[i] = 2.0f * event.Rel[i];
    }

    // Move codes fire for any nonzero movement, and its sign picks the positive or the negative
    // code.
    for (int i = 0; i < 3; ++i) {
        if (rel[i] > 0.0f)
            DispatchAxis(mode, event, positiveMove[i], rel[i], pos[i]);
        else if (rel[i] < 0.0f)
            DispatchAxis(mode, event, negativeMove[i], rel[i], pos[i]);
    }
    // Half-axis and whole-axis codes fire only when the axis moved and stands off centre; exactly
    // at the centre, neither fires.
    for (int i = 0; i < 3; ++i) {
        if (rel[i] == 0.0f)
            continue;
        if (pos[i] > 0.0f) {
            DispatchAxis(mode, event, positiveHalf[i], rel[i], pos[i]);
            // The whole axis gets the raw Rel and Pos, with Pos in 0..1, not the scaled values.
            DispatchAxis(mode, event, wholeAxis[i], event.Rel[i], event.Pos[i]);
        } else if (pos[i] < 0.0f) {
            // The negative half gets its distance from the centre as a positive value.
            DispatchAxis(mode, event, negativeHalf[i], rel[i], -pos[i]);
            DispatchAxis(mode, event, wholeAxis[i], event.Rel[i], event.Pos[i]);
        }
    }
}

void CBindingMgr::DispatchAxis(CInputMode& mode, const CAnalogEvent& event, std::int32_t axisCode, float change,
                               float value)
{
    for (const auto& entry : mode.m_AnalogIndex) {
        // An index entry matches when its axis type matches the code, KEY_ANY matching every code,
        // and its source is the event's source.
        if (!TypesMatch(entry.first.Type, axisCode) || entry.first.Source != event.Source)
            continue;
        // Only the bindings with the most modifier keys held move: holding a
        // button turns "Button, m0y" on and the bare "m0y" off.
        std::size_t mostKeys = 0;
        for (const std::size_t index : entry.second) {
            const CAnalogBinding& binding = mode.m_Analog[index];
            // Bindings without keys are always eligible, and keyed ones only while all of their
            // keys are held.
            const bool eligible = binding.m_Active || binding.m_Keys.empty();
            // Since each list is sorted by key count, most first, once a binding fires mostKeys
            // skips those with fewer keys, while bindings with an equal count all fire. Example:
            // with Button held, "Button, m0y" fires, sets mostKeys to 1, and the bare "m0y" is
            // skipped.
            if (!eligible || binding.m_Keys.size() < mostKeys)
                continue;
            CInternalEvent fired = binding.m_Event;
            fired.Change = change;
            fired.Value = value;
            IEventMgr::GetSingleton()->FireAnalogInternalEvent(fired);
            mostKeys = binding.m_Keys.size();
        }
    }
}

} // namespace sds
