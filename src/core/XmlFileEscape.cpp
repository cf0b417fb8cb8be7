/*
 * Escapes text for the XML writer, checks names and turns name tokens back into characters. A
 * table built once sorts every byte value into a class, and AppendEscaped copies runs of plain
 * bytes whole, deciding each other byte by its class and the mode. In the writer's modes it stops
 * at the first byte an XML file cannot hold and returns why. IsXmlName checks pure ASCII names
 * itself and gives any other name, as UTF-16, to the parser's name tables. EscapeText and
 * UnescapeName are the two callers of this escaping that XmlFile.h offers.
 */
#include "core/XmlFileEscape.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/util/XMLChar.hpp>

#include "core/Utf8.h"
#include "core/XmlFile.h"

namespace xml {

namespace {

// Built once on first call, and UnescapeName replaces the tokens in this order.
const std::vector<std::pair<std::string, char>>& NameTokens()
{
    // Byte-wise order of the tokens: the order they are replaced in.
    static const std::vector<std::pair<std::string, char>> tokens = {
        {"_amp_", '&'}, {"_aps_", '\''}, {"_bsl_", '\\'}, {"_cbl_", '}'},  {"_cbr_", '{'}, {"_cln_", ':'},
        {"_fsl_", '/'}, {"_grt_", '>'},  {"_nln_", '\n'}, {"_qmk_", '?'}, {"_qou_", '"'}, {"_ref_", '#'},
        {"_smc_", ';'}, {"_spc_", ' '},  {"_srt_", '<'},  {"_tab_", '\t'}};
    return tokens;
}

// What a byte of a value needs on its way into XML.
enum EByte : unsigned char {
    kPlain,
    kEntity,    // " & ' < >
    kBreak,     // tab and line feed: a character reference in attribute values
    kReturn,    // carriage return: a character reference everywhere
    kRefused,   // the other control characters: no XML 1.0 document holds them
    kMultiByte, // the lead of a UTF-8 sequence, checked as a whole
};

struct CByteTable
{
    EByte m_Kind[256];

    // Bytes below 0x20 start refused and bytes from 0x80 up start as UTF-8, then the markup
    // characters, tab, line feed and carriage return are set apart.
    CByteTable()
    {
        for (int c = 0; c < 256; ++c)
            m_Kind[c] = c < 0x20 ? kRefused : c < 0x80 ? kPlain : kMultiByte;
        for (unsigned char c : {'"', '&', '\'', '<', '>'})
            m_Kind[c] = kEntity;
        m_Kind[static_cast<unsigned char>('\t')] = kBreak;
        m_Kind[static_cast<unsigned char>('\n')] = kBreak;
        m_Kind[static_cast<unsigned char>('\r')] = kReturn;
    }
};

const CByteTable& Bytes()
{
    static const CByteTable table;
    return table;
}

// Only kEntity bytes reach here, so the default can only be '>'.
const char* Entity(char c)
{
    switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    default: return "&gt;";
    }
}

// Writes the lowest `digits` hex digits, most significant first: Hex(0x1B, 2) gives "1B".
std::string Hex(std::uint32_t c, int digits)
{
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += "0123456789ABCDEF"[(c >> shift) & 0xF];
    return text;
}

// Only these two are refused here.
bool IsXmlChar(std::uint32_t c)
{
    return c != 0xFFFE && c != 0xFFFF;
}

} // namespace

// On failure `out` keeps what was appended before the byte that failed. In Text mode "a<b" appends
// "a", "&lt;" and "b".
std::string AppendEscaped(std::string& out, const std::string& text, EEscape mode)
{
    const CByteTable& table = Bytes();
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* run = p;
        while (run != end && table.m_Kind[static_cast<unsigned char>(*run)] == kPlain)
            ++run;
        out.append(p, run);
        if (run == end)
            break;
        p = run;
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (table.m_Kind[c]) {
        case kEntity:
            out += Entity(*p);
            ++p;
            break;
        case kBreak:
            // A reader turns a literal tab or line feed in an attribute value into a space, so
            // only a reference keeps it.
            if (mode == EEscape::Attribute)
                out += c == '\t' ? "&#9;" : "&#10;";
            else
                out += *p;
            ++p;
            break;
        // A reader folds a literal carriage return into a line feed, so the writer's modes write
        // it as a reference.
        case kReturn:
            if (mode == EEscape::Entities)
                out += *p;
            else
                out += "&#13;";
            ++p;
            break;
        case kRefused:
            if (mode != EEscape::Entities)
                return "the control character 0x" + Hex(c, 2) + " cannot be written to XML";
            out += *p++;
            break;
        default: {
            // With no check, every byte of the sequence, continuation bytes included, is copied
            // one at a time.
            if (mode == EEscape::Entities) {
                out += *p++;
                break;
            }
            // A length of zero means no valid UTF-8 sequence starts at this byte.
            const auto decoded = sds::DecodeUtf8At(text, static_cast<std::size_t>(p - text.data()));
            if (decoded.second == 0)
                return "the text is not valid UTF-8";
            if (!IsXmlChar(decoded.first))
                return "the character U+" + Hex(decoded.first, 4) + " cannot be written to XML";
            out.append(p, decoded.second);
            p += decoded.second;
            break;
        }
        }
    }
    return std::string();
}

bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    const auto first = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    };
    const auto next = [&](unsigned char c) { return first(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    bool ascii = true;
    // The loop stops at the first byte from 0x80 up, so only the ASCII bytes before it have been
    // checked.
    for (std::size_t i = 0; i < name.size() && ascii; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            ascii = false;
        else if (!(i == 0 ? first(c) : next(c)))
            return false;
    }
    if (ascii)
        return true;
    // Beyond ASCII the parser's own tables decide.
    std::u16string wide;
    for (std::size_t i = 0; i < name.size();) {
        const auto decoded = sds::DecodeUtf8At(name, i);
        const std::uint32_t c = decoded.first;
        if (decoded.second == 0)
            return false;
        // Characters past U+FFFF become a surrogate pair: U+1F600 gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(c);
        }
        i += decoded.second;
    }
    return xercesc::XMLChar1_0::isValidName(wide.data(), wide.size());
}

std::string EscapeText(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    // Entities mode never returns a reason, so the result needs no check.
    AppendEscaped(result, text, EEscape::Entities);
    return result;
}

std::string UnescapeName(const std::string& text)
{
    std::string result = text;
    for (const auto& token : NameTokens()) {
        std::string::size_type position = result.find(token.first);
        while (position != std::string::npos) {
            result.replace(position, token.first.size(), 1, token.second);
            // Searching from just past the inserted character keeps it from being scanned again
            // while tokens that follow it are still found.
            position = result.find(token.first, position + 1);
        }
    }
    return result;
}

} // namespace xml
