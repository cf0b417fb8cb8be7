#include "core/XmlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/FileAccess.h"
#include "core/Helpers.h"

namespace xml {

namespace {

// Deeper documents are left to the full reader, which knows its own limit.
constexpr std::size_t kPlainMaxDepth = 64;
// So are tags of more attributes: the reader holds a tag's all at once.
constexpr std::size_t kPlainMaxAttributes = 256;
// Past this many attributes in a tag, a new name is looked up in a set, not
// compared with each before it: a tag of thousands took seconds.
constexpr std::size_t kPlainListedNames = 16;

bool IsPlainSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsPlainNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsPlainNameChar(char c)
{
    return IsPlainNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters every XML 1.0 reader takes.
bool IsPlainXmlChar(std::uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendPlainUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads a document handed in as pieces, each but the last ending right before
// a "<": where a piece ends, no tag, reference or character is cut in two
// (no "<" stands within one in a well-formed document).
class CPlainReader
{
public:
    explicit CPlainReader(IPlainXmlHandler& handler) : m_Handler(handler) {}

    // False as soon as the document is seen not to be plain XML or not to be
    // well-formed, and at its last piece unless it ended whole there.
    bool Read(std::string_view piece, bool last)
    {
        m_At = piece.data();
        m_End = m_At + piece.size();
        // A carriage return (whose line ends the full reader folds) is no
        // blank and no character here: the writer writes none.
        if (m_Phase == EPhase::Declaration) {
            if (Ahead("<?xml") && !Declaration())
                return false;
            m_Phase = EPhase::Prolog;
        }
        if (m_Phase == EPhase::Prolog) {
            SkipSpaces();
            if (m_At == m_End)
                return !last;
            if (!Take('<') || !StartTag())
                return false;
            m_Phase = EPhase::Content;
        }
        while (m_Depth > 0) {
            if (!Text())
                return false;
            if (m_At == m_End)
                return !last;
            ++m_At;
            if (Take('/') ? !EndTag() : !StartTag())
                return false;
        }
        SkipSpaces();
        return last && m_At == m_End;
    }

    unsigned m_ElementCount = 0;
    unsigned m_AttributeCount = 0;
    std::size_t m_CharacterCount = 0;

private:
    enum class EPhase { Declaration, Prolog, Content };

    bool Ahead(const char* text) const
    {
        const std::size_t size = std::strlen(text);
        return static_cast<std::size_t>(m_End - m_At) >= size && std::memcmp(m_At, text, size) == 0;
    }

    bool Take(char c)
    {
        if (m_At == m_End || *m_At != c)
            return false;
        ++m_At;
        return true;
    }

    bool Take(const char* text)
    {
        if (!Ahead(text))
            return false;
        m_At += std::strlen(text);
        return true;
    }

    bool SkipSpaces()
    {
        const char* const from = m_At;
        while (m_At != m_End && IsPlainSpace(*m_At))
            ++m_At;
        return m_At != from;
    }

    std::string_view Name()
    {
        const char* const from = m_At;
        if (m_At == m_End || !IsPlainNameStart(*m_At))
            return std::string_view();
        while (m_At != m_End && IsPlainNameChar(*m_At))
            ++m_At;
        return std::string_view(from, static_cast<std::size_t>(m_At - from));
    }

    bool Equals()
    {
        SkipSpaces();
        const bool taken = Take('=');
        SkipSpaces();
        return taken;
    }

    // <?xml version="1.0" encoding="UTF-8" ?>, the encoding optional.
    bool Declaration()
    {
        m_At += 5;
        if (!SkipSpaces() || !Take("version") || !Equals() || !(Take("\"1.0\"") || Take("'1.0'")))
            return false;
        const bool spaced = SkipSpaces();
        if (spaced && Take("encoding") &&
            (!Equals() || !(Take("\"UTF-8\"") || Take("'UTF-8'") || Take("\"utf-8\"") || Take("'utf-8'"))))
            return false;
        SkipSpaces();
        return Take("?>");
    }

    // Past one character of text or of a value that needs no reference;
    // false for what the plain reader leaves to the full one.
    bool Character(bool blanks)
    {
        const unsigned char c = static_cast<unsigned char>(*m_At);
        if (c >= 0x20 && c < 0x7F) {
            ++m_At;
            return true;
        }
        if (c == '\t' || c == '\n') {
            ++m_At;
            return blanks;
        }
        if (c < 0x80)
            return false;
        // Well-formed UTF-8 of a character above the C1 controls.
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(m_End - m_At) < length)
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char next = static_cast<unsigned char>(m_At[i]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code < 0xA0 || (code >= 0xD800 && code <= 0xDFFF) || !IsPlainXmlChar(code))
            return false;
        m_At += length;
        return true;
    }

    // Past "&...;", its character appended to `out`.
    bool Reference(std::string& out)
    {
        ++m_At;
        if (Take('#')) {
            const bool hex = Take('x');
            std::uint32_t code = 0;
            std::size_t digits = 0;
            for (; m_At != m_End && *m_At != ';'; ++m_At, ++digits) {
                const char c = *m_At;
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0 || digits >= 8)
                    return false;
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (digits == 0 || !Take(';') || !IsPlainXmlChar(code))
                return false;
            AppendPlainUtf8(out, code);
            return true;
        }
        static const std::pair<const char*, char> entities[] = {
            {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
        for (const auto& entity : entities)
            if (Take(entity.first)) {
                out += entity.second;
                return true;
            }
        return false;
    }

    // An element's text up to the next "<" or the piece's end, handed out.
    bool Text()
    {
        const char* run = m_At;
        const auto hand = [this](const char* from, const char* to) {
            if (to == from)
                return;
            m_Handler.Characters(std::string_view(from, static_cast<std::size_t>(to - from)));
            m_CharacterCount += static_cast<std::size_t>(to - from);
        };
        while (m_At != m_End && *m_At != '<') {
            const char c = *m_At;
            if (c == '&') {
                hand(run, m_At);
                m_Decoded.clear();
                if (!Reference(m_Decoded))
                    return false;
                hand(m_Decoded.data(), m_Decoded.data() + m_Decoded.size());
                run = m_At;
            } else if (c == ']' && Ahead("]]>")) {
                return false;
            } else if (!Character(true)) {
                return false;
            }
        }
        hand(run, m_At);
        return true;
    }

    // An attribute read: its value a view into the document or, when it held
    // references, the bytes of m_Values from `m_At` on.
    struct CReadAttribute
    {
        std::string_view m_Name;
        std::string_view m_Value;
        bool m_Decoded;
        std::size_t m_At;
        std::size_t m_Size;
    };

    // Past an attribute's quoted value.
    bool Value(CReadAttribute& attribute)
    {
        if (m_At == m_End || (*m_At != '"' && *m_At != '\''))
            return false;
        const char quote = *m_At++;
        const char* const from = m_At;
        attribute.m_Decoded = false;
        attribute.m_At = m_Values.size();
        const char* run = m_At;
        while (m_At != m_End && *m_At != quote) {
            if (*m_At == '<')
                return false;
            if (*m_At == '&') {
                m_Values.append(run, m_At);
                attribute.m_Decoded = true;
                if (!Reference(m_Values))
                    return false;
                run = m_At;
            } else if (!Character(false)) {
                return false;
            }
        }
        if (m_At == m_End)
            return false;
        if (attribute.m_Decoded)
            m_Values.append(run, m_At);
        attribute.m_Size = m_Values.size() - attribute.m_At;
        attribute.m_Value = std::string_view(from, static_cast<std::size_t>(m_At - from));
        ++m_At;
        return true;
    }

    // Whether no attribute read of the tag so far has this name.
    bool IsNewName(std::string_view name)
    {
        if (m_Read.size() < kPlainListedNames) {
            for (const CReadAttribute& earlier : m_Read)
                if (earlier.m_Name == name)
                    return false;
            return true;
        }
        if (m_Names.empty())
            for (const CReadAttribute& earlier : m_Read)
                m_Names.insert(earlier.m_Name);
        return m_Names.insert(name).second;
    }

    // After "<": the start tag, handed out; an empty element is ended too.
    bool StartTag()
    {
        const std::string_view name = Name();
        if (name.empty() || m_Depth >= kPlainMaxDepth)
            return false;
        m_Read.clear();
        m_Names.clear();
        m_Values.clear();
        for (;;) {
            const bool spaced = SkipSpaces();
            const bool empty = Take("/>");
            if (empty || Take('>')) {
                m_Attributes.clear();
                for (const CReadAttribute& read : m_Read)
                    m_Attributes.push_back(CPlainAttribute{
                        read.m_Name, read.m_Decoded ? std::string_view(m_Values.data() + read.m_At, read.m_Size)
                                                    : read.m_Value});
                ++m_ElementCount;
                m_AttributeCount += static_cast<unsigned>(m_Attributes.size());
                m_Handler.StartElement(name, m_Attributes.data(), m_Attributes.size());
                if (empty) {
                    m_Handler.EndElement();
                } else {
                    // Kept as a copy: the piece it stands in goes before the element ends.
                    if (m_Depth == m_Open.size())
                        m_Open.emplace_back();
                    m_Open[m_Depth++].assign(name.data(), name.size());
                }
                return true;
            }
            if (!spaced || m_Read.size() == kPlainMaxAttributes)
                return false;
            CReadAttribute attribute{Name(), std::string_view(), false, 0, 0};
            if (attribute.m_Name.empty() || !Equals() || !Value(attribute) || !IsNewName(attribute.m_Name))
                return false;
            m_Read.push_back(attribute);
        }
    }

    // After "</": the end tag of the element open last.
    bool EndTag()
    {
        if (Name() != m_Open[m_Depth - 1])
            return false;
        SkipSpaces();
        if (!Take('>'))
            return false;
        --m_Depth;
        m_Handler.EndElement();
        return true;
    }

    const char* m_At = nullptr;
    const char* m_End = nullptr;
    IPlainXmlHandler& m_Handler;
    EPhase m_Phase = EPhase::Declaration;
    // The names of the elements open, the first m_Depth of them.
    std::vector<std::string> m_Open;
    std::size_t m_Depth = 0;
    std::string m_Decoded;
    std::string m_Values;
    std::vector<CReadAttribute> m_Read;
    // The names of m_Read, once it holds kPlainListedNames.
    std::unordered_set<std::string_view> m_Names;
    std::vector<CPlainAttribute> m_Attributes;
};

void LogPlainRead(const std::string& sourceName, const CPlainReader& reader,
                  std::chrono::steady_clock::time_point start)
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    MessageHandler(sourceName + ": " + std::to_string(elapsed) + " ms (" + std::to_string(reader.m_ElementCount) +
                   " elems," + std::to_string(reader.m_AttributeCount) + " attrs,0 spaces," +
                   std::to_string(reader.m_CharacterCount) + " chars)");
}

} // namespace

bool ReadPlainXml(std::string_view text, const std::string& sourceName, IPlainXmlHandler& handler)
{
    const auto start = std::chrono::steady_clock::now();
    CPlainReader reader(handler);
    if (!reader.Read(text, true))
        return false;
    LogPlainRead(sourceName, reader, start);
    return true;
}

bool ReadPlainXmlFile(const std::string& fileName, IPlainXmlHandler& handler)
{
    const auto start = std::chrono::steady_clock::now();
    std::string refused;
    const int fd = sds::OpenForReading(fileName, sds::ByteLimitOf(fileName), refused);
    if (fd < 0)
        return false;
    // Read a piece at a time into the same room: fresh pages for the whole
    // file, megabytes for a long profile, would cost more than the reading.
    CPlainReader reader(handler);
    std::vector<char> buffer(std::size_t(256) << 10);
    std::size_t held = 0;
    bool read = true;
    for (bool last = false; read && !last;) {
        if (held == buffer.size())
            buffer.resize(2 * buffer.size());
        const ssize_t got = ::read(fd, buffer.data() + held, buffer.size() - held);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        held += static_cast<std::size_t>(got);
        last = got == 0;
        // Up to the last "<" but one at the start, which waits for its tag.
        std::size_t cut = held;
        if (!last) {
            cut = 0;
            for (std::size_t i = held; i-- > 1;)
                if (buffer[i] == '<') {
                    cut = i;
                    break;
                }
            if (cut == 0)
                continue;
        }
        read = reader.Read(std::string_view(buffer.data(), cut), last);
        std::memmove(buffer.data(), buffer.data() + cut, held - cut);
        held -= cut;
    }
    close(fd);
    if (!read || held != 0)
        return false;
    LogPlainRead(fileName, reader, start);
    return true;
}

} // namespace xml
