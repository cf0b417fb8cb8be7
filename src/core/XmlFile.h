#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/Node.h"

namespace xml {

// Parses a file into a root "XmlFile" (value and attribute "Name" are the file
// name) whose only child is the document element. A parse error throws
// std::runtime_error "Could not load <name>"; a parser library that cannot be
// initialised gives a null pointer. An element name longer than `namePrefix`
// and beginning with it loses the prefix. A file holding more elements and
// attributes than its kind may (sds::NodeLimitOf) fails there, naming where.
CNodePtr LoadXmlFile(const std::string& fileName, const std::string& namePrefix = "");
// The same for XML text in memory; `sourceName` stands in for the file name.
CNodePtr LoadXmlFromMemory(const std::string& text, const std::string& sourceName, const std::string& namePrefix = "");
// The same for a document whose element holds a long list: each child of the
// document element is handed to `child`, with its subtree, as soon as it is
// read, and let go after; the tree returned holds the document element with
// its attributes alone. A list of tens of thousands is never in memory as a
// tree (whose fresh pages cost more than the parse). What `child` throws ends
// the read and passes on.
// `limits` bounds the elements and attributes, counted together, in the
// whole document and in each child with its subtree (0: no bound); past
// either the read fails with where and why, before the parser reads on. A
// caller bounds what a file of its kind may hold, as its bytes are bounded:
// handed out one by one, millions of tiny children still cost their time.
struct CNodeLimits
{
    std::size_t Document = 0;
    std::size_t Child = 0;
};
CNodePtr LoadXmlFileChildByChild(const std::string& fileName, const std::function<void(const CNodePtr&)>& child,
                                 const CNodeLimits& limits = CNodeLimits());
CNodePtr LoadXmlFromMemoryChildByChild(const std::string& text, const std::string& sourceName,
                                       const std::function<void(const CNodePtr&)>& child,
                                       const std::string& namePrefix = "", const CNodeLimits& limits = CNodeLimits());

// An attribute as the plain reader hands it out; the views hold only during
// the call they are handed to.
struct CPlainAttribute
{
    std::string_view Name;
    std::string_view Value;
};

// Receives a document from the plain reader as it is read.
class IPlainXmlHandler
{
public:
    virtual ~IPlainXmlHandler() = default;
    virtual void StartElement(std::string_view name, const CPlainAttribute* attributes, std::size_t count) = 0;
    // Text of the element started last and not yet ended, in pieces, in the
    // document's order, references replaced.
    virtual void Characters(std::string_view text) = 0;
    virtual void EndElement() = 0;
};

// Reads a document in the plain XML this program writes, many times faster
// than the full reader, handing out what the full reader would build: UTF-8
// elements, attributes and text with the five entities and character
// references, after at most a declaration of version 1.0 in UTF-8. Anything
// else (a byte-order mark, a DTD, a comment, CDATA, a processing instruction,
// a carriage return, a control character, a name beyond ASCII) and anything
// not well-formed gives false, perhaps after handing out part of the
// document: the caller then drops what it got and reads the document with the
// full reader, which tells why it cannot when it cannot. A document read
// whole is logged as the full reader logs it, under `sourceName`.
bool ReadPlainXml(std::string_view text, const std::string& sourceName, IPlainXmlHandler& handler);
// The same for a regular file, read a piece at a time.
bool ReadPlainXmlFile(const std::string& fileName, IPlainXmlHandler& handler);

// Writes the node as the document element. The file is written whole or not at
// all (a temporary file renamed over the old one); false when it could not be.
// `prolog` (comments, as ReadProlog gives them) goes between the declaration
// and the document element.
bool SaveXmlFile(const std::string& fileName, const CNodePtr& node, const std::string& prolog = "");
// Why the last SaveXmlFile on this thread could not write its file, in the
// user's words ("the disk is full"); empty when it could.
const std::string& GetSaveFailure();
// " (" + the reason + ")" to follow the file's name in a message; empty
// without a reason.
std::string Bracketed(const std::string& reason);
// The same file for the root with the children `next` hands out one at a time
// until it gives a null pointer (the root's own children are not written):
// each is let go once written, so that a file of many is written without a
// second copy of them all in memory.
bool SaveXmlFile(const std::string& fileName, const CNode& root, const std::function<CNodePtr()>& next);
// The comments before the document element of an XML text, as they stand, one
// line end after the last: what the reader leaves out of the tree and a file
// written back should keep (its header comment). Empty when there are none.
std::string ReadProlog(const std::string& text);
// SaveXmlFile writes the file name followed by this first; one left behind is
// a write that was cut off.
extern const char* const TEMPORARY_FILE_SUFFIX;
// Writes the node and its subtree with tab indentation.
void WriteNode(std::ostream& out, const CNode& node, const std::string& indentation);

// Replaces " & ' < > by their entities in one pass.
std::string EscapeText(const std::string& text);
// Replaces the name tokens (_fsl_, _spc_, …) by the characters they stand for.
std::string UnescapeName(const std::string& text);

} // namespace xml
