/*
 * Builds a CNode tree from the SAX events of the Xerces parser. It writes names and values as
 * UTF-8 straight into new nodes and keeps counts of elements, attributes and characters. It stops
 * the parse by throwing CStop when external entities appear, when the text grows too much or when
 * a node limit is passed. Elements nested too deep are skipped and reported as errors. When
 * m_OnChild is set, each element at depth 2 is built under its own arena scope and kept off the
 * tree. It is handed to the callback when it ends. Errors set m_Error, keep the first position and
 * message, and go to MessageHandler.
 */
#include "core/SAXTestHandler.h"

#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "core/Utf8.h"

namespace xml {

std::string Transcode(const XMLCh* text, XMLSize_t length)
{
    std::string result;
    if (text)
        sds::AppendUtf16AsUtf8(result, text, length);
    return result;
}

std::string Transcode(const XMLCh* text)
{
    // A null string gives an empty result, as in the two-argument form.
    return text ? Transcode(text, xercesc::XMLString::stringLen(text)) : std::string();
}

namespace {

std::string Describe(const char* kind, const XMLCh* systemId, XMLFileLoc line, XMLFileLoc column,
                     const std::string& message)
{
    return std::string(kind) + " at file " + Transcode(systemId) + ", line " + std::to_string(line) + ", char " +
           std::to_string(column) + ". Message: " + message;
}

std::string Describe(const char* kind, const xercesc::SAXParseException& exception)
{
    return Describe(kind, exception.getSystemId(), exception.getLineNumber(), exception.getColumnNumber(),
                    Transcode(exception.getMessage()));
}

} // namespace

SAXTestHandler::SAXTestHandler(const CNodePtr& root, const std::string& namePrefix, std::size_t sourceBytes)
    : m_Current(root.get()), m_NamePrefix(namePrefix), m_TextLimit(sourceBytes + kMaxExpansion)
{
}

xercesc::InputSource* SAXTestHandler::resolveEntity(const XMLCh* const, const XMLCh* const systemId)
{
    // A file or address named by the document would be pulled into the tree
    // (and into the files written back from it).
    ReportError("external entities and DTDs are not read: '" + Transcode(systemId) + "'");
    // Never returns; the parse ends here.
    throw CStop();
}

void SAXTestHandler::StopForExpansion()
{
    ReportError("entities expand the document by more than " + std::to_string(kMaxExpansion) + " characters");
    throw CStop();
}

void SAXTestHandler::CountText(std::size_t length)
{
    // Without entities and attribute defaults no document delivers more
    // characters than it has bytes.
    m_TextCount += length;
    if (m_TextCount > m_TextLimit)
        StopForExpansion();
}

void SAXTestHandler::CountNodes(std::size_t nodes)
{
    m_NodeCount += nodes;
    // Each element at depth 2 starts a new entry count. Example: an entry with 3 attributes counts
    // 4, and its child with 1 attribute adds 2, for a total of 6. A limit of 0 means no limit.
    if (m_Depth == 2)
        m_ChildNodeCount = 0;
    if (m_Depth >= 2)
        m_ChildNodeCount += nodes;
    if (m_NodeLimit && m_NodeCount > m_NodeLimit) {
        ReportError("the file holds more than " + std::to_string(m_NodeLimit) + " elements and attributes");
        throw CStop();
    }
    if (m_ChildNodeLimit && m_ChildNodeCount > m_ChildNodeLimit) {
        ReportError("an entry holds more than " + std::to_string(m_ChildNodeLimit) + " elements and attributes");
        throw CStop();
    }
}

void SAXTestHandler::setDocumentLocator(const xercesc::Locator* const locator)
{
    m_Locator = locator;
}

void SAXTestHandler::characters(const XMLCh* const chars, const XMLSize_t length)
{
    // Counted before the depth check, so text of skipped elements still counts toward the
    // expansion limit.
    CountText(length);
    if (m_Depth > kMaxDepth || length == 0)
        return;
    std::string& value = m_Current->m_Value;
    const std::size_t before = value.size();
    sds::AppendUtf16AsUtf8(value, chars, length);
    // Counts the UTF-8 bytes added, not the UTF-16 units received.
    m_CharacterCount += static_cast<unsigned>(value.size() - before);
}

void SAXTestHandler::endElement(const XMLCh* const)
{
    // Compares the depth before the decrement. The end of a skipped element only lowers the depth.
    if (m_Depth-- > kMaxDepth)
        return;
    if (m_Depth == 1 && m_Child) {
        m_ChildArena.reset();
        const CNodePtr child = std::move(m_Child);
        // The handed-out element was never added to its parent. So m_Current must be moved back by
        // hand, to the depth-1 element.
        m_Current = child->GetParent();
        try {
            m_OnChild(child);
        } catch (...) {
            // Whatever the callback throws is kept and the parse is stopped.
            m_ChildFailure = std::current_exception();
            throw CStop();
        }
        return;
    }
    // At the document's root there is no parent, and m_Current stays where it is.
    if (CNode* parent = m_Current->GetParent())
        m_Current = parent;
}

void SAXTestHandler::ignorableWhitespace(const XMLCh* const, const XMLSize_t length)
{
    // Only counted; ignorable whitespace never reaches a node's value.
    m_SpaceCount += static_cast<unsigned>(length);
}

void SAXTestHandler::resetDocument()
{
    m_Depth = 0;
    // Drops a handed-out element that was only partly built, with its arena scope.
    m_Child.reset();
    m_ChildArena.reset();
    m_AttributeCount = 0;
    m_CharacterCount = 0;
    m_ElementCount = 0;
    m_SpaceCount = 0;
    m_NodeCount = 0;
    m_ChildNodeCount = 0;
}

void SAXTestHandler::startElement(const XMLCh* const name, xercesc::AttributeList& attributes)
{
    const XMLSize_t count = attributes.getLength();
    // Deeper elements are skipped with their text, and the document fails.
    if (++m_Depth > kMaxDepth) {
        for (XMLSize_t i = 0; i < count; ++i)
            CountText(xercesc::XMLString::stringLen(attributes.getValue(i)));
        // Only an element at the first level past the limit reports. Deeper ones are skipped in
        // silence.
        if (m_Depth == kMaxDepth + 1)
            ReportError("elements are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return;
    }

    CountNodes(1 + count);
    // Such an element is kept in m_Child rather than added to m_Current. It is handed to m_OnChild
    // when it ends.
    const bool handedOut = m_OnChild && m_Depth == 2;
    if (handedOut)
        m_ChildArena = std::make_unique<CNodeArena::CScope>();
    CNodePtr element = CNode::NewParsed(m_Current, false);
    std::string& elementName = element->m_Name;
    sds::AppendUtf16AsUtf8(elementName, name, xercesc::XMLString::stringLen(name));
    // A name equal to the prefix is kept whole. With the prefix "sds:", "sds:Jump" becomes "Jump".
    // Attribute names are never stripped.
    if (!m_NamePrefix.empty() && elementName.size() > m_NamePrefix.size() &&
        elementName.compare(0, m_NamePrefix.size(), m_NamePrefix) == 0)
        elementName.erase(0, m_NamePrefix.size());

    for (XMLSize_t i = 0; i < count; ++i) {
        const XMLCh* const attributeName = attributes.getName(i);
        const XMLCh* const value = attributes.getValue(i);
        const XMLSize_t valueLength = xercesc::XMLString::stringLen(value);
        CountText(valueLength);
        CNodePtr attribute = CNode::NewParsed(element.get(), true);
        sds::AppendUtf16AsUtf8(attribute->m_Name, attributeName, xercesc::XMLString::stringLen(attributeName));
        sds::AppendUtf16AsUtf8(attribute->m_Value, value, valueLength);
        element->AddParsed(std::move(attribute));
    }
    // Taken before the move, which empties `element`.
    CNode* const added = element.get();
    if (handedOut)
        m_Child = std::move(element);
    else
        m_Current->AddParsed(std::move(element));
    m_Current = added;
    ++m_ElementCount;
    m_AttributeCount += static_cast<unsigned>(count);
}

void SAXTestHandler::warning(const xercesc::SAXParseException& exception)
{
    MessageHandler(Describe("Warning", exception));
}

void SAXTestHandler::error(const xercesc::SAXParseException& exception)
{
    // Nonfatal errors do not stop the parse; the flag and the first message are kept.
    m_Error = true;
    KeepFirstError(exception.getLineNumber(), exception.getColumnNumber(), Transcode(exception.getMessage()));
    MessageHandler(Describe("Error", exception));
}

void SAXTestHandler::KeepFirstError(XMLFileLoc line, XMLFileLoc column, const std::string& message)
{
    if (m_FirstError.empty())
        m_FirstError = "line " + std::to_string(line) + ", char " + std::to_string(column) + ": " + message;
}

void SAXTestHandler::fatalError(const xercesc::SAXParseException& exception)
{
    // The scanner stops on its own after a fatal error; the caller sees the flag.
    error(exception);
}

void SAXTestHandler::ReportError(const std::string& text)
{
    m_Error = true;
    if (m_Locator) {
        KeepFirstError(m_Locator->getLineNumber(), m_Locator->getColumnNumber(), text);
        MessageHandler(Describe("Error", m_Locator->getSystemId(), m_Locator->getLineNumber(),
                                m_Locator->getColumnNumber(), text));
    } else {
        // Without a locator the kept message has no position.
        if (m_FirstError.empty())
            m_FirstError = text;
        MessageHandler("Error: " + text);
    }
}

void SAXTestHandler::resetErrors()
{
    // Clears only the flag; the first error text stays as it was.
    m_Error = false;
}

} // namespace xml
