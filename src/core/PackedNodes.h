#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Node.h"
#include "core/XmlFile.h"

namespace xml {

// Copies of the children of a node (their attributes and subtrees too) packed
// into one string: names and values one after the other, each behind its
// length. A tree of nodes takes about ten times the bytes of its texts, which
// matters for what is kept by the hundred, such as the rows of each jump of a
// profile.
class CPackedNodes
{
public:
    CPackedNodes() = default;
    explicit CPackedNodes(const CNode& parent);

    // Adds copies of the packed nodes as children of `parent`, in their order.
    void UnpackInto(CNode& parent) const;

    bool IsEmpty() const { return m_Bytes.empty(); }
    // The bytes the nodes take here.
    std::size_t GetSize() const { return m_Bytes.size(); }

private:
    friend class CPackedNodesBuilder;

    std::string m_Bytes;
};

// Packs elements as the plain reader hands them out, with no tree of nodes
// between: the bytes are those CPackedNodes makes of the same elements as the
// children of one node, attributes and children in the order of their names.
// Its room is kept from one take to the next.
class CPackedNodesBuilder : public IPlainXmlHandler
{
public:
    void StartElement(std::string_view name, const CPlainAttribute* attributes, std::size_t count) override;
    void Characters(std::string_view text) override;
    void EndElement() override;

    // The elements handed in since the last take, each value without the
    // blanks around it that TrimNodeValues takes off.
    CPackedNodes TakeTrimmed();

private:
    struct CElement
    {
        std::string m_Name;
        std::string m_Value;
        std::vector<std::pair<std::string, std::string>> m_Attributes;
        std::vector<std::size_t> m_Children;
    };

    void Put(std::string& bytes, std::size_t element);
    void SortByName(std::vector<std::size_t>& elements) const;

    // The first m_Used are this take's; the top ones are those without a parent.
    std::vector<CElement> m_Elements;
    std::size_t m_Used = 0;
    std::vector<std::size_t> m_Top;
    std::vector<std::size_t> m_Open;
    std::string m_Packing;
};

} // namespace xml
