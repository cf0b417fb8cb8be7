/*
 * Parses the bytes as XML, writes the document element back out after a declaration, reparses that
 * output and checks that the two trees match. Input that the reader refuses, or that the writer
 * refuses, ends the run quietly. Once the writer has produced output, a refusal to reload it or a
 * different tree stops the run through Check.
 */
#include "fuzz/core/XmlReaderFuzz.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/core/XmlFuzz.h"

namespace sds {
namespace fuzz {
namespace {

bool SameTree(const xml::CNode& written, const xml::CNode& read);

bool SameNodes(const xml::CNode::CNodeMap& written, const xml::CNode::CNodeMap& read)
{
    if (written.size() != read.size())
        return false;
    // Walks both maps in step; their sizes were found equal, so b never passes the end of read.
    for (auto a = written.begin(), b = read.begin(); a != written.end(); ++a, ++b) {
        if (a->first != b->first || !SameTree(*a->second, *b->second))
            return false;
    }
    return true;
}

// The writer's layout adds line ends and tabs after the text of an element
// with children; everything else reads back exactly.
bool SameTree(const xml::CNode& written, const xml::CNode& read)
{
    if (written.GetName() != read.GetName())
        return false;
    const std::string value = written.GetValue();
    const std::string back = read.GetValue();
    // Example: a written value "x" on an element with children may read back as "x\n\t\t", which
    // passes, while "x y" fails.
    if (written.GetChildren().empty()) {
        if (back != value)
            return false;
    } else if (back.compare(0, value.size(), value) != 0 ||
               back.find_first_not_of("\t\n", value.size()) != std::string::npos) {
        return false;
    }
    return SameNodes(written.GetAttributes(), read.GetAttributes()) &&
           SameNodes(written.GetChildren(), read.GetChildren());
}

const xml::CNode& DocumentElement(const xml::CNodePtr& file)
{
    // The loaded file must be a root whose only child is the document element.
    Check(file && file->GetChildren().size() == 1);
    return *file->GetChildren().begin()->second;
}

} // namespace

int FuzzXmlReader(const std::uint8_t* data, std::size_t size)
{
    QuietXmlMessages();

    const std::string text(reinterpret_cast<const char*>(data), size);
    xml::CNodePtr first;
    try {
        first = xml::LoadXmlFromMemory(text, "fuzz.xml");
    } catch (const std::runtime_error&) {
        return 0;
    }
    const xml::CNode& document = DocumentElement(first);

    std::ostringstream out;
    out << "<?xml version=\"1.0\" ?>\n";
    try {
        xml::WriteNode(out, document, "");
    } catch (const xml::CException&) {
        // What only an XML 1.1 document holds (control characters, names) is
        // refused rather than written into a file that would not load.
        return 0;
    }

    xml::CNodePtr second;
    try {
        // The writer's own output must always load again.
        second = xml::LoadXmlFromMemory(out.str(), "fuzz.xml");
    } catch (const std::runtime_error&) {
        Check(false);
    }
    Check(SameTree(document, DocumentElement(second)));
    return 0;
}

} // namespace fuzz
} // namespace sds

SDS_FUZZ_EXPORT(sds::fuzz::FuzzXmlReader)
