#include "core/XmlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/NodeArena.h"
#include "core/SAXTestHandler.h"
#include "core/Utf8.h"

namespace xml {

namespace {

// The parser library, initialised by the first read and terminated when the
// process ends (initialising it costs more than parsing a small file). The
// static's construction is safe from any thread.
class CXercesLibrary
{
public:
    static const CXercesLibrary& Get()
    {
        static const CXercesLibrary library;
        return library;
    }

    ~CXercesLibrary()
    {
        if (m_Error.empty())
            xercesc::XMLPlatformUtils::Terminate();
    }

    // Empty when the library is ready.
    const std::string& GetError() const { return m_Error; }

private:
    CXercesLibrary()
    {
        try {
            xercesc::XMLPlatformUtils::Initialize();
        } catch (const xercesc::XMLException& e) {
            m_Error = "Error during initialization! Message: " + Transcode(e.getMessage());
        }
    }

    std::string m_Error;
};

// The parser's own memory, capped: an attribute value made of entities grows
// inside the parser before the handler sees it.
class CBoundedMemory : public xercesc::MemoryManager
{
public:
    explicit CBoundedMemory(std::size_t limit) : m_Limit(limit) {}

    // What the parser did not give back (it loses some on a broken DTD) goes
    // with the read.
    ~CBoundedMemory() override
    {
        while (m_Blocks.m_Next != &m_Blocks)
            deallocate(m_Blocks.m_Next + 1);
    }

    void SetOnExceeded(std::function<void()> onExceeded) { m_OnExceeded = std::move(onExceeded); }

    xercesc::MemoryManager* getExceptionMemoryManager() override { return xercesc::XMLPlatformUtils::fgMemoryManager; }

    void* allocate(XMLSize_t size) override
    {
        if (size > m_Limit - m_Used) {
            if (m_OnExceeded)
                m_OnExceeded();
            throw xercesc::OutOfMemoryException();
        }
        // Each block carries its size, for the count on release, and its place
        // in the list of blocks held.
        CBlock* const block = static_cast<CBlock*>(::operator new(size + sizeof(CBlock)));
        block->m_Size = size;
        block->m_Previous = &m_Blocks;
        block->m_Next = m_Blocks.m_Next;
        m_Blocks.m_Next->m_Previous = block;
        m_Blocks.m_Next = block;
        m_Used += size;
        return block + 1;
    }

    void deallocate(void* p) override
    {
        if (!p)
            return;
        CBlock* const block = static_cast<CBlock*>(p) - 1;
        block->m_Previous->m_Next = block->m_Next;
        block->m_Next->m_Previous = block->m_Previous;
        m_Used -= block->m_Size;
        ::operator delete(block);
    }

private:
    struct alignas(std::max_align_t) CBlock
    {
        CBlock* m_Previous;
        CBlock* m_Next;
        std::size_t m_Size;
    };

    std::size_t m_Limit;
    std::size_t m_Used = 0;
    CBlock m_Blocks{&m_Blocks, &m_Blocks, 0};
    std::function<void()> m_OnExceeded;
};

// With `onChild`, the children of the document element are handed to it one
// by one (SAXTestHandler::HandChildrenTo).
template <class ParseFn>
CNodePtr Parse(const std::string& sourceName, std::size_t sourceBytes, const std::string& namePrefix, ParseFn parse,
               const std::function<void(const CNodePtr&)>& onChild = nullptr)
{
    const std::string& initError = CXercesLibrary::Get().GetError();
    if (!initError.empty()) {
        MessageHandler(initError);
        return CNodePtr();
    }

    // Children let go one by one each have an arena of their own, whose
    // memory goes back to the heap for the next one.
    std::optional<CNodeArena::CScope> arena;
    if (!onChild)
        arena.emplace();
    CNodePtr root(new CNode("XmlFile", sourceName, nullptr, false));
    root->AddAttribute("Name", sourceName);
    bool failed = false;
    std::string reason;
    {
        // Caps the expansion of entities (50,000 by default): a document that
        // defines entities of entities fails instead of growing without bound.
        // Twice the characters the handler accepts (the parser holds them as
        // UTF-16), and room for its buffers and the document's grammar.
        CBoundedMemory memory(2 * (sourceBytes + SAXTestHandler::kMaxExpansion) + (std::size_t(16) << 20));
        xercesc::SecurityManager security;
        xercesc::SAXParser parser(nullptr, &memory);
        parser.setSecurityManager(&security);
        parser.setDisableDefaultEntityResolution(true);
        parser.setValidationScheme(xercesc::SAXParser::Val_Auto);
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setValidationSchemaFullChecking(false);

        SAXTestHandler handler(root, namePrefix, sourceBytes);
        if (onChild)
            handler.HandChildrenTo(onChild);
        parser.setDocumentHandler(&handler);
        parser.setErrorHandler(&handler);
        parser.setEntityResolver(&handler);
        memory.SetOnExceeded([&handler] {
            try {
                handler.StopForExpansion();
            } catch (const SAXTestHandler::CStop&) {
                // The parser unwinds on its own exception.
            }
        });

        try {
            const XMLSize_t start = xercesc::XMLPlatformUtils::getCurrentMillis();
            parse(parser);
            const XMLSize_t elapsed = xercesc::XMLPlatformUtils::getCurrentMillis() - start;
            if (!handler.HasErrors()) {
                MessageHandler(sourceName + ": " + std::to_string(elapsed) + " ms (" +
                               std::to_string(handler.GetElementCount()) + " elems," +
                               std::to_string(handler.GetAttributeCount()) + " attrs," +
                               std::to_string(handler.GetSpaceCount()) + " spaces," +
                               std::to_string(handler.GetCharacterCount()) + " chars)");
            }
        } catch (const SAXTestHandler::CStop&) {
            // Reported by the handler, or thrown by the caller's own handler.
            if (const std::exception_ptr failure = handler.GetChildFailure())
                std::rethrow_exception(failure);
            failed = true;
        } catch (const xercesc::OutOfMemoryException&) {
            failed = true; // reported by the handler
        } catch (const xercesc::XMLException& e) {
            reason = Transcode(e.getMessage());
            ErrorMessageHandler("Error during parsing: '" + sourceName + "' Exception message is: " + reason);
            failed = true;
        } catch (...) {
            ErrorMessageHandler("Unexpected exception during parsing: '" + sourceName + "'");
            failed = true;
        }
        failed = failed || handler.HasErrors();
        if (!handler.GetFirstError().empty())
            reason = handler.GetFirstError();
    }
    if (failed)
        throw CLoadException("Could not load " + sourceName, reason.empty() ? "it is not readable XML" : reason);
    return root;
}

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

enum class EEscape {
    Entities,  // only the five markup characters, nothing checked
    Text,      // element text as the writer writes it
    Attribute, // attribute values as the writer writes them
};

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

std::string Hex(std::uint32_t c, int digits)
{
    std::string text;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += "0123456789ABCDEF"[(c >> shift) & 0xF];
    return text;
}

bool IsXmlChar(std::uint32_t c)
{
    return c != 0xFFFE && c != 0xFFFF;
}

// Appends `text` escaped in one pass, so an entity's own ampersand is never
// escaped again. In the writer's modes the text must be UTF-8 that an XML file
// can hold: the reason it cannot is returned, empty when all went in.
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
            if (mode == EEscape::Attribute)
                out += c == '\t' ? "&#9;" : "&#10;";
            else
                out += *p;
            ++p;
            break;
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
            if (mode == EEscape::Entities) {
                out += *p++;
                break;
            }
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

// True for a name an XML 1.0 reader takes as it stands.
bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    const auto first = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    };
    const auto next = [&](unsigned char c) { return first(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    bool ascii = true;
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

// Writes a tree in the fixed layout through one buffer, handed to the stream
// whenever it fills.
class CWriter
{
public:
    CWriter(std::ostream& out, const std::string& indentation) : m_Out(out), m_Indentation(indentation)
    {
        m_Buffer.reserve(kFlushBytes + 4096);
    }

    void Write(const CNode& node, std::size_t depth)
    {
        // The node hands out copies: one of each serves the whole element.
        const std::string name = node.GetName();
        const std::string value = node.GetValue();
        if (!Start(node, name, value, depth, !node.GetChildren().empty()))
            return;
        for (const auto& child : node.GetChildren())
            Write(*child.second, depth + 1);
        End(name, !value.empty(), depth);
    }

    // The element's start tag, and its text when it has one; false when the
    // element ends there, having neither text nor `children`. `name` and
    // `value` are the node's.
    bool Start(const CNode& node, const std::string& name, const std::string& value, std::size_t depth,
               bool children)
    {
        Indent(depth);
        m_Buffer += '<';
        Name(node, name);

        bool first = true;
        for (const auto& attribute : node.GetAttributes()) {
            if (first) {
                m_Buffer += ' ';
            } else {
                m_Buffer += '\n';
                Indent(depth + 1);
            }
            Name(*attribute.second, attribute.first);
            m_Buffer += "=\"";
            Escaped(*attribute.second, attribute.second->GetValue(), EEscape::Attribute);
            m_Buffer += '"';
            first = false;
        }

        const bool hasValue = !value.empty();
        if (!children && !hasValue) {
            m_Buffer += " />\n";
            FlushIfFull();
            return false;
        }

        m_Buffer += '>';
        if (hasValue)
            Escaped(node, value, EEscape::Text);
        else
            m_Buffer += '\n';
        FlushIfFull();
        return true;
    }

    void End(const std::string& name, bool hasValue, std::size_t depth)
    {
        if (!hasValue)
            Indent(depth);
        m_Buffer += "</";
        m_Buffer += name;
        m_Buffer += ">\n";
        FlushIfFull();
    }

    void Flush()
    {
        m_Out.write(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size()));
        m_Buffer.clear();
    }

private:
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    void Indent(std::size_t depth)
    {
        m_Buffer += m_Indentation;
        m_Buffer.append(depth, '\t');
    }

    void Name(const CNode& node, const std::string& name)
    {
        if (!IsXmlName(name))
            throw CException(node.GetPath() + ": '" + name + "' is not a valid XML name");
        m_Buffer += name;
    }

    void Escaped(const CNode& node, const std::string& text, EEscape mode)
    {
        const std::string refused = AppendEscaped(m_Buffer, text, mode);
        if (!refused.empty())
            throw CException(node.GetPath() + ": " + refused);
    }

    void FlushIfFull()
    {
        if (m_Buffer.size() >= kFlushBytes)
            Flush();
    }

    std::ostream& m_Out;
    const std::string& m_Indentation;
    std::string m_Buffer;
};

} // namespace

CNodePtr LoadXmlFile(const std::string& fileName, const std::string& namePrefix)
{
    return LoadXmlFromMemory(sds::ReadUserFile(fileName), fileName, namePrefix);
}

CNodePtr LoadXmlFromMemory(const std::string& text, const std::string& sourceName, const std::string& namePrefix)
{
    return LoadXmlFromMemoryChildByChild(text, sourceName, nullptr, namePrefix);
}

CNodePtr LoadXmlFileChildByChild(const std::string& fileName, const std::function<void(const CNodePtr&)>& child)
{
    return LoadXmlFromMemoryChildByChild(sds::ReadUserFile(fileName), fileName, child);
}

CNodePtr LoadXmlFromMemoryChildByChild(const std::string& text, const std::string& sourceName,
                                       const std::function<void(const CNodePtr&)>& child,
                                       const std::string& namePrefix)
{
    return Parse(
        sourceName, text.size(), namePrefix,
        [&](xercesc::SAXParser& parser) {
            // The parser only reads the bytes: no copy of them is needed.
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                              sourceName.c_str(), false);
            parser.parse(source);
        },
        child);
}

namespace {

// Deeper documents are left to the full reader, which knows its own limit.
constexpr std::size_t kPlainMaxDepth = 64;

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

    // After "<": the start tag, handed out; an empty element is ended too.
    bool StartTag()
    {
        const std::string_view name = Name();
        if (name.empty() || m_Depth >= kPlainMaxDepth)
            return false;
        m_Read.clear();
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
            if (!spaced)
                return false;
            CReadAttribute attribute{Name(), std::string_view(), false, 0, 0};
            if (attribute.m_Name.empty() || !Equals() || !Value(attribute))
                return false;
            for (const CReadAttribute& earlier : m_Read)
                if (earlier.m_Name == attribute.m_Name)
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

const char* const TEMPORARY_FILE_SUFFIX = ".tmp";

namespace {

thread_local std::string g_SaveFailure;

// Keeps why a save failed from the system's error number, and says so.
void ReportSaveFailure(const std::string& what, int error)
{
    g_SaveFailure = sds::DescribeFileError(error);
    MessageHandler(what + " (" + g_SaveFailure + ")");
}

// Writes the file through a temporary one, as SaveXmlFile says.
bool SaveThroughTemporary(const std::string& fileName, const std::string& prolog,
                          const std::function<void(std::ostream&)>& write)
{
    g_SaveFailure.clear();
    sds::CNewFile file(fileName);
    if (!file.IsOpen()) {
        ReportSaveFailure("Could not open file for writing: " + fileName, file.GetError());
        return false;
    }
    std::ostream& out = file.GetStream();
    std::string refused;
    out << "<?xml version=\"1.0\" ?>" << std::endl << prolog;
    try {
        write(out);
    } catch (const CException& e) {
        refused = e.what();
    }
    if (!refused.empty()) {
        g_SaveFailure = refused;
        MessageHandler("Could not write file: " + fileName + ". " + refused);
        return false;
    }
    // A full disk may show while the file is written or only as its last
    // bytes go out.
    if (!file.Commit()) {
        ReportSaveFailure("Could not write file: " + fileName, file.GetError());
        return false;
    }
    return true;
}

} // namespace

const std::string& GetSaveFailure()
{
    return g_SaveFailure;
}

std::string Bracketed(const std::string& reason)
{
    return reason.empty() ? std::string() : " (" + reason + ")";
}

bool SaveXmlFile(const std::string& fileName, const CNodePtr& node, const std::string& prolog)
{
    return SaveThroughTemporary(fileName, prolog, [&node](std::ostream& out) { WriteNode(out, *node, ""); });
}

bool SaveXmlFile(const std::string& fileName, const CNode& root, const std::function<CNodePtr()>& next)
{
    return SaveThroughTemporary(fileName, "", [&](std::ostream& out) {
        const std::string indentation;
        CWriter writer(out, indentation);
        const std::string name = root.GetName();
        const std::string value = root.GetValue();
        CNodePtr child = next();
        if (writer.Start(root, name, value, 0, child != nullptr)) {
            for (; child; child = next())
                writer.Write(*child, 1);
            writer.End(name, !value.empty(), 0);
        }
        writer.Flush();
    });
}

std::string ReadProlog(const std::string& text)
{
    const char* const blanks = " \t\r\n";
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    at = text.find_first_not_of(blanks, at);
    if (at != std::string::npos && text.compare(at, 5, "<?xml") == 0) {
        const std::size_t end = text.find("?>", at);
        at = end == std::string::npos ? std::string::npos : end + 2;
    }
    const std::size_t first = at == std::string::npos ? at : text.find_first_not_of(blanks, at);
    std::size_t last = first;
    for (std::size_t next = first; next != std::string::npos && text.compare(next, 4, "<!--") == 0;) {
        const std::size_t end = text.find("-->", next + 4);
        if (end == std::string::npos)
            break;
        last = end + 3;
        next = text.find_first_not_of(blanks, last);
    }
    if (first == std::string::npos || last == first)
        return std::string();
    return text.substr(first, last - first) + "\n";
}

void WriteNode(std::ostream& out, const CNode& node, const std::string& indentation)
{
    CWriter writer(out, indentation);
    writer.Write(node, 0);
    writer.Flush();
}

std::string EscapeText(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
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
            position = result.find(token.first, position + 1);
        }
    }
    return result;
}

} // namespace xml
