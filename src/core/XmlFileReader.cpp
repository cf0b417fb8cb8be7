#include "core/XmlFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/NodeArena.h"
#include "core/SAXTestHandler.h"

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
               const std::function<void(const CNodePtr&)>& onChild = nullptr, const CNodeLimits& limits = CNodeLimits())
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
        handler.LimitNodes(limits.Document, limits.Child);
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

} // namespace

CNodePtr LoadXmlFile(const std::string& fileName, const std::string& namePrefix)
{
    return LoadXmlFromMemoryChildByChild(sds::ReadUserFile(fileName), fileName, nullptr, namePrefix,
                                         CNodeLimits{sds::NodeLimitOf(fileName), 0});
}

CNodePtr LoadXmlFromMemory(const std::string& text, const std::string& sourceName, const std::string& namePrefix)
{
    return LoadXmlFromMemoryChildByChild(text, sourceName, nullptr, namePrefix);
}

CNodePtr LoadXmlFileChildByChild(const std::string& fileName, const std::function<void(const CNodePtr&)>& child,
                                 const CNodeLimits& limits)
{
    return LoadXmlFromMemoryChildByChild(sds::ReadUserFile(fileName), fileName, child, "", limits);
}

CNodePtr LoadXmlFromMemoryChildByChild(const std::string& text, const std::string& sourceName,
                                       const std::function<void(const CNodePtr&)>& child, const std::string& namePrefix,
                                       const CNodeLimits& limits)
{
    return Parse(
        sourceName, text.size(), namePrefix,
        [&](xercesc::SAXParser& parser) {
            // The parser only reads the bytes: no copy of them is needed.
            xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                              sourceName.c_str(), false);
            parser.parse(source);
        },
        child, limits);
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

} // namespace xml
