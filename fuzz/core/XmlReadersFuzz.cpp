/*
 * Builds a tree from the plain XML reader's callbacks in CPlainTree and compares it with the full
 * reader's tree for the same bytes. Each element start adds a child under m_Current and moves down
 * to it, text is appended to m_Current, and each element end moves back up to the parent, so the
 * calls must nest. Inputs the plain reader refuses are skipped. Any input it accepts must load in
 * the full reader into an identical document element.
 */
#include "fuzz/core/XmlReadersFuzz.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "fuzz/core/XmlFuzz.h"

namespace sds {
namespace fuzz {

void CPlainTree::StartElement(std::string_view name, const xml::CPlainAttribute* attributes, std::size_t count)
{
    const xml::CNodePtr element = m_Current->AddChild(std::string(name));
    for (std::size_t i = 0; i < count; ++i)
        element->AddAttribute(std::string(attributes[i].Name), std::string(attributes[i].Value));
    // The new element stays current until its matching EndElement.
    m_Current = element.get();
}

void CPlainTree::Characters(std::string_view text)
{
    // Text split over several calls is appended in order to the value of the current element.
    m_Current->AppendValue(std::string(text));
}

void CPlainTree::EndElement()
{
    m_Current = m_Current->GetParent();
}

namespace {

// The same names, values, attributes and children in the same order.
bool Identical(const xml::CNode& a, const xml::CNode& b)
{
    const auto same = [](const xml::CNode::CNodeMap& x, const xml::CNode::CNodeMap& y) {
        // Given both ranges, std::equal returns false on different lengths as well as on different
        // entries.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
            return p.first == q.first && Identical(*p.second, *q.second);
        });
    };
    return a.GetName() == b.GetName() && a.GetValue() == b.GetValue() && same(a.GetAttributes(), b.GetAttributes()) &&
           same(a.GetChildren(), b.GetChildren());
}

} // namespace

int FuzzXmlReaders(const std::uint8_t* data, std::size_t size)
{
    QuietXmlMessages();

    const std::string text(reinterpret_cast<const char*>(data), size);
    CPlainTree plain;
    // What the plain reader leaves, the full reader reads alone.
    if (!xml::ReadPlainXml(text, "fuzz.xml", plain))
        return 0;
    xml::CNodePtr full;
    try {
        full = xml::LoadXmlFromMemory(text, "fuzz.xml");
    } catch (const std::runtime_error&) {
        Check(false);
    }
    Check(full && full->GetChildren().size() == 1 && plain.GetRoot().GetChildren().size() == 1);
    Check(Identical(*full->GetChildren().begin()->second, *plain.GetRoot().GetChildren().begin()->second));
    return 0;
}

} // namespace fuzz
} // namespace sds

SDS_FUZZ_EXPORT(sds::fuzz::FuzzXmlReaders)
