#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Node.h"
#include "core/XmlFile.h"

namespace sds {
namespace fuzz {

// The tree the plain reader hands out, built as the full reader builds its
// own: a root "XmlFile" whose child is the document element.
class CPlainTree : public xml::IPlainXmlHandler
{
public:
    void StartElement(std::string_view name, const xml::CPlainAttribute* attributes, std::size_t count) override;
    void Characters(std::string_view text) override;
    void EndElement() override;

    const xml::CNode& GetRoot() const { return *m_Root; }

private:
    xml::CNodePtr m_Root{new xml::CNode("XmlFile", false)};
    xml::CNode* m_Current = m_Root.get();
};

// Reads the bytes with the plain reader and, when it takes them, with the full
// reader too; aborts when the full reader refuses them or builds another tree.
// A profile the plain reader takes is never read otherwise than the full
// reader would read it.
int FuzzXmlReaders(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
} // namespace sds
