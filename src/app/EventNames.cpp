/*
 * Maps names to the codes of events and of keys and mouse buttons, and parses binding tokens into
 * key and axis records. The two tables are built on first use in function-local statics and kept
 * for the run. ParseKey reads the key table after stripping a transition word. ParseAxis matches
 * its own short list of axis names by substring search.
 */
#include "app/EventNames.h"

#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/services/EventCodes.h"

namespace sds {

namespace {

CNameTable MakeEventNameTable()
{
    // Built from EventCodes::kNamedCodes in its order, so for a repeated name the earlier code is
    // kept.
    CNameTable table;
    for (const EventCodes::CNamedCode& event : EventCodes::kNamedCodes)
        NameTableInsert(table, event.Name, event.Code);
    return table;
}

// Input-library key codes (the scan codes); mouse buttons are 0xF00 + button.
CNameTable MakeKeyNameTable()
{
    // Several names share a code: "LeftControl", "Control" and "Ctrl" all give 29. A name listed
    // twice ("Space") is stored once, with its first code, by NameTableInsert.
    static const std::pair<const char*, std::int32_t> keys[] = {
        {"Space", 57}, {"Escape", 1}, {"Minus", 12}, {"Equals", 13}, {"Back", 14}, {"Tab", 15},
        {"LeftBracket", 26}, {"[", 26}, {"RightBracket", 27}, {"]", 27}, {"Return", 28}, {"Enter", 28},
        {"LeftControl", 29}, {"Control", 29}, {"Ctrl", 29}, {"Semicolon", 39}, {"Apostrophe", 40},
        {"Grave", 41}, {"LeftShift", 42}, {"Shift", 42}, {"Backslash", 43}, {"Comma", 51}, {"Period", 52},
        {"Slash", 53}, {"RightShift", 54}, {"Multiply", 55}, {"LeftMenu", 56}, {"LeftAlt", 56}, {"Alt", 56},
        {"Space", 57}, {"Capital", 58}, {"F1", 59}, {"F2", 60}, {"F3", 61}, {"F4", 62}, {"F5", 63},
        {"F6", 64}, {"F7", 65}, {"F8", 66}, {"F9", 67}, {"F10", 68}, {"Numlock", 69}, {"Scroll", 70},
        {"Numpad7", 71}, {"Numpad8", 72}, {"Numpad9", 73}, {"Subtract", 74}, {"Numpad4", 75},
        {"Numpad5", 76}, {"Numpad6", 77}, {"Add", 78}, {"Numpad1", 79}, {"Numpad2", 80}, {"Numpad3", 81},
        {"Numpad0", 82}, {"Decimal", 83}, {"Oem_102", 86}, {"F11", 87}, {"F12", 88}, {"F13", 100},
        {"F14", 101}, {"F15", 102}, {"Kana", 112}, {"Abnt_c1", 115}, {"Convert", 121}, {"Noconvert", 123},
        {"Yen", 125}, {"Abnt_c2", 126}, {"Numpadequals", 141}, {"Prevtrack", 144}, {"At", 145},
        {"Colon", 146}, {"Underline", 147}, {"Kanji", 148}, {"Stop", 149}, {"Ax", 150}, {"Unlabeled", 151},
        {"Nexttrack", 153}, {"Numpadenter", 156}, {"Rcontrol", 157}, {"Mute", 160}, {"Calculator", 161},
        {"Playpause", 162}, {"Mediastop", 164}, {"Volumedown", 174}, {"Volumeup", 176}, {"Webhome", 178},
        {"Numpadcomma", 179}, {"Divide", 181}, {"Sysrq", 183}, {"Rmenu", 184}, {"Ralt", 184},
        {"Pause", 197}, {"Home", 199}, {"Up", 200}, {"Pgup", 201}, {"Left", 203}, {"Right", 205},
        {"End", 207}, {"Down", 208}, {"Pgdown", 209}, {"Insert", 210}, {"Delete", 211}, {"Lwin", 219},
        {"Rwin", 220}, {"Apps", 221}, {"Power", 222}, {"Sleep", 223}, {"Wake", 227}, {"Websearch", 229},
        {"Webfavorites", 230}, {"Webrefresh", 231}, {"Webstop", 232}, {"Webforward", 233},
        {"Webback", 234}, {"Mycomputer", 235}, {"Mail", 236}, {"Mediaselect", 237},
        {"LeftMouseBtn", MOUSE_BUTTON_KEY_BASE + 0}, {"RightMouseBtn", MOUSE_BUTTON_KEY_BASE + 1},
        {"MiddleMouseBtn", MOUSE_BUTTON_KEY_BASE + 2}, {"MouseBtn3", MOUSE_BUTTON_KEY_BASE + 3},
        {"MouseBtn4", MOUSE_BUTTON_KEY_BASE + 4}, {"MouseBtn5", MOUSE_BUTTON_KEY_BASE + 5},
        {"MouseBtn6", MOUSE_BUTTON_KEY_BASE + 6}, {"MouseBtn7", MOUSE_BUTTON_KEY_BASE + 7},
        {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"9", 10}, {"0", 11},
        {"Q", 16}, {"W", 17}, {"E", 18}, {"R", 19}, {"T", 20}, {"Y", 21}, {"U", 22}, {"I", 23}, {"O", 24},
        {"P", 25}, {"A", 30}, {"S", 31}, {"D", 32}, {"F", 33}, {"G", 34}, {"H", 35}, {"J", 36}, {"K", 37},
        {"L", 38}, {"Z", 44}, {"X", 45}, {"C", 46}, {"V", 47}, {"B", 48}, {"N", 49}, {"M", 50},
    };
    CNameTable table;
    for (const auto& key : keys)
        NameTableInsert(table, key.first, key.second);
    return table;
}

bool Contains(const std::string& text, const char* part)
{
    // True when `part` occurs anywhere in `text`, not only at its start.
    return text.find(part) != std::string::npos;
}

} // namespace

void NameTableInsert(CNameTable& table, const std::string& name, std::int32_t code)
{
    // std::map::insert leaves an existing entry untouched, which is what keeps the first code for
    // a name.
    table.insert(CNameTable::value_type(name, code));
}

const CNameTable& GetEventNameTable()
{
    // Built on the first call; every later call returns the same table.
    static const CNameTable table = MakeEventNameTable();
    return table;
}

const CNameTable& GetKeyNameTable()
{
    static const CNameTable table = MakeKeyNameTable();
    return table;
}

std::int32_t GetEventCode(const std::string& eventName)
{
    const CNameTable& table = GetEventNameTable();
    const auto found = table.find(eventName);
    if (found != table.end())
        return found->second;
    ILogMgr::GetSingleton()->LogWarning("Unknown event type: " + eventName);
    return 0;
}

CBindingKey ParseKey(const std::string& token)
{
    static const std::pair<const char*, std::int32_t> prefixes[] = {
        {"Pressed ", KEY_PRESSED}, {"Released ", KEY_RELEASED}, {"Clicked ", KEY_CLICKED}};

    // Example: " Pressed  Space" trims to "Pressed  Space". "Pressed " is found at 0 and erased,
    // leaving " Space". That trims to "Space", giving Type KEY_PRESSED and Key 57.
    std::string name = Trim(token);
    std::int32_t type = KEY_ANY;
    // The transition word is searched for anywhere in the token, and only the first match in this
    // list is taken. With none, the key reacts to either transition (KEY_ANY).
    for (const auto& prefix : prefixes) {
        const std::string::size_type at = name.find(prefix.first);
        if (at != std::string::npos) {
            type = prefix.second;
            name = Trim(name.erase(at, std::char_traits<char>::length(prefix.first)));
            break;
        }
    }

    CBindingKey key;
    const CNameTable& table = GetKeyNameTable();
    const auto found = table.find(name);
    // An unknown name returns the default record with Type KEY_NONE, whatever transition word it
    // carried.
    if (found == table.end())
        return key;
    key.Type = type;
    key.Key = found->second;
    return key;
}

CAnalogEvent ParseAxis(const std::string& token)
{
    // Longer names first: "xcp" also contains "x".
    static const std::pair<const char*, std::int32_t> axes[] = {
        {"xcp", AXIS_XCP}, {"xcn", AXIS_XCN}, {"ycp", AXIS_YCP}, {"ycn", AXIS_YCN}, {"zcp", AXIS_ZCP},
        {"zcn", AXIS_ZCN}, {"xp", AXIS_XP},   {"xn", AXIS_XN},   {"yp", AXIS_YP},   {"yn", AXIS_YN},
        {"zp", AXIS_ZP},   {"zn", AXIS_ZN},   {"x", AXIS_X},     {"y", AXIS_Y},     {"z", AXIS_Z},
    };

    const std::string text = Trim(token);
    CAnalogEvent axis;
    axis.Type = AXIS_NONE;
    // Source is 1 only for a token with "m1" and no "m0"; any other token gives 0.
    axis.Source = Contains(text, "m0") ? 0 : (Contains(text, "m1") ? 1 : 0);
    // The first listed axis name found anywhere in the token wins. For "m1xcn", "xcp" is absent
    // and "xcn" matches, giving AXIS_XCN. For "m0y", nothing matches until "y", giving AXIS_Y. A
    // token matching none keeps AXIS_NONE.
    for (const auto& entry : axes) {
        if (Contains(text, entry.first)) {
            axis.Type = entry.second;
            break;
        }
    }
    return axis;
}

} // namespace sds
