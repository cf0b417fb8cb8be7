/*
 * Packs copies of elements into one string of counted texts and reads them back as nodes.
 * PutElement writes each element depth first: its name and value, a count with name and value
 * pairs for the attributes, then a count and the children. CReader walks the same layout with one
 * cursor into a borrowed string. CPackedNodesBuilder collects start, text and end events into
 * numbered element slots kept from one take to the next, with a stack of open ones and a list of
 * top ones. TakeTrimmed sorts these by name, writes them in the same layout and frees the slots
 * for the next document.
 */
#include "core/PackedNodes.h"

#include <algorithm>

#include "core/ConfigPath.h"
#include "core/Helpers.h"

namespace xml {

namespace {

// A count or a length, seven bits a byte, the low ones first.
void PutCount(std::string& bytes, std::size_t count)
{
    // Example: 300 is written as 0xAC (0x80 marks more to come, plus the low seven bits 0x2C),
    // then 0x02. Any count below 128 takes one byte.
    for (; count >= 0x80; count >>= 7)
        bytes.push_back(static_cast<char>(0x80 | (count & 0x7F)));
    bytes.push_back(static_cast<char>(count));
}

void PutText(std::string& bytes, std::string_view text)
{
    PutCount(bytes, text.size());
    bytes.append(text.data(), text.size());
}

// An element: name, value, its attributes (name and value each), its children.
void PutElement(std::string& bytes, const CNode& node)
{
    PutText(bytes, node.GetName());
    PutText(bytes, node.GetValue());
    PutCount(bytes, node.GetAttributes().size());
    for (const auto& attribute : node.GetAttributes()) {
        PutText(bytes, attribute.first);
        PutText(bytes, attribute.second->GetValue());
    }
    PutCount(bytes, node.GetChildren().size());
    for (const auto& child : node.GetChildren())
        PutElement(bytes, *child.second);
}

class CReader
{
public:
    explicit CReader(const std::string& bytes) : m_Bytes(bytes) {}

    bool AtEnd() const { return m_At == m_Bytes.size(); }

    // Undoes PutCount: 0xAC gives 0x2C, then 0x02 shifted by 7 gives 256, so the result is 300.
    // The bytes must be ones that PutElement or Put wrote.
    std::size_t Count()
    {
        std::size_t count = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = static_cast<unsigned char>(m_Bytes[m_At++]);
            count |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if (byte < 0x80)
                return count;
        }
    }

    std::string Text()
    {
        const std::size_t size = Count();
        const std::size_t at = m_At;
        m_At += size;
        return m_Bytes.substr(at, size);
    }

    void Element(CNode& parent)
    {
        // The name is read into its own local first. The order in which the two arguments of
        // AddChild are evaluated is unspecified, so two Text() calls in one call could swap name
        // and value. The same holds for the attribute below.
        const std::string name = Text();
        const CNodePtr node = parent.AddChild(name, Text());
        for (std::size_t attributes = Count(); attributes > 0; --attributes) {
            const std::string attribute = Text();
            node->AddAttribute(attribute, Text());
        }
        for (std::size_t children = Count(); children > 0; --children)
            Element(*node);
    }

private:
    // Borrowed, so the string must outlive the reader; UnpackInto reads its own member.
    const std::string& m_Bytes;
    std::size_t m_At = 0;
};

} // namespace

CPackedNodes::CPackedNodes(const CNode& parent)
{
    // Packed where the room is already there, then copied once at its size:
    // thousands are packed in a row as a profile is read.
    thread_local std::string packing;
    packing.clear();
    for (const auto& child : parent.GetChildren())
        PutElement(packing, *child.second);
    m_Bytes = packing;
}

void CPackedNodes::UnpackInto(CNode& parent) const
{
    CReader reader(m_Bytes);
    // An empty packing adds nothing; each element at the top becomes a new child of `parent`.
    while (!reader.AtEnd())
        reader.Element(parent);
}

void CPackedNodesBuilder::StartElement(std::string_view name, const CPlainAttribute* attributes, std::size_t count)
{
    // A slot is only appended when all of them are in use. Otherwise the old slot's strings are
    // overwritten, which keeps their room.
    if (m_Used == m_Elements.size())
        m_Elements.emplace_back();
    const std::size_t index = m_Used++;
    CElement& element = m_Elements[index];
    element.m_Name.assign(name.data(), name.size());
    element.m_Value.clear();
    element.m_Attributes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        element.m_Attributes[i].first.assign(attributes[i].Name.data(), attributes[i].Name.size());
        element.m_Attributes[i].second.assign(attributes[i].Value.data(), attributes[i].Value.size());
    }
    element.m_Children.clear();
    (m_Open.empty() ? m_Top : m_Elements[m_Open.back()].m_Children).push_back(index);
    // The new element is open until EndElement. Text and elements that come before then go into
    // it.
    m_Open.push_back(index);
}

void CPackedNodesBuilder::Characters(std::string_view text)
{
    // Text outside every element is dropped. Text inside an element may come in several pieces,
    // which are joined.
    if (!m_Open.empty())
        m_Elements[m_Open.back()].m_Value.append(text.data(), text.size());
}

void CPackedNodesBuilder::EndElement()
{
    if (!m_Open.empty())
        m_Open.pop_back();
}

void CPackedNodesBuilder::Put(std::string& bytes, std::size_t index)
{
    CElement& element = m_Elements[index];
    PutText(bytes, element.m_Name);
    PutText(bytes, sds::Trimmed(element.m_Value, kLayoutBlanks));
    // Ordered as a node's map orders them: by name (no two are equal).
    auto& attributes = element.m_Attributes;
    // A stable insertion sort in place, so the attributes come out as a node's map would order
    // them.
    for (std::size_t i = 1; i < attributes.size(); ++i)
        for (std::size_t j = i; j > 0 && attributes[j].first < attributes[j - 1].first; --j)
            std::swap(attributes[j], attributes[j - 1]);
    PutCount(bytes, element.m_Attributes.size());
    for (const auto& attribute : element.m_Attributes) {
        PutText(bytes, attribute.first);
        PutText(bytes, attribute.second);
    }
    SortByName(element.m_Children);
    PutCount(bytes, element.m_Children.size());
    for (const std::size_t child : element.m_Children)
        Put(bytes, child);
}

void CPackedNodesBuilder::SortByName(std::vector<std::size_t>& elements) const
{
    // By name, equal names in the order they came, as a node's map orders them.
    const auto byName = [this](std::size_t a, std::size_t b) { return m_Elements[a].m_Name < m_Elements[b].m_Name; };
    // stable_sort keeps children with equal names in the order they came, as the multimap keeps
    // equal keys in insertion order.
    if (!std::is_sorted(elements.begin(), elements.end(), byName))
        std::stable_sort(elements.begin(), elements.end(), byName);
}

CPackedNodes CPackedNodesBuilder::TakeTrimmed()
{
    m_Packing.clear();
    SortByName(m_Top);
    for (const std::size_t element : m_Top)
        Put(m_Packing, element);
    // The slots stay allocated for the next take. Elements still open at this point are dropped
    // from the stack.
    m_Used = 0;
    m_Top.clear();
    m_Open.clear();
    CPackedNodes packed;
    // m_Packing keeps its room for the next take, and the copy takes only the packed size.
    packed.m_Bytes = m_Packing;
    return packed;
}

} // namespace xml
