/*
 * Builds the hidden marker a CObjAttached follows. The XML form reads the element's name and
 * "Offset" and delegates; the other creates a uniquely named "cube" child of the parent at the
 * summed offset.
 */
#include "jumper/ObjAttached.h"

#include <sstream>

namespace sds {

CObjAttached::CObjAttached(const xml::CNodePtr& element, const CGfxObjPtr& parent, const CVector& extraOffset)
    : CObjAttached(element->GetName(), xml::ParseVector(element->GetAttribute("Offset")->GetValue()), parent,
                   extraOffset)
{
}

CObjAttached::CObjAttached(const std::string& name, const CVector& offset, const CGfxObjPtr& parent,
                           const CVector& extraOffset)
{
    // The point's address makes the marker's name unique among living points.
    std::ostringstream unique;
    unique << name << static_cast<const void*>(this);
    m_Object = parent->CreateChild(unique.str(), "cube");
    m_Object->SetPos(offset + extraOffset);
    // Shrunk to a thousandth and hidden, the marker only carries a position and never shows.
    m_Object->SetScale(CVector(0.001f, 0.001f, 0.001f));
    m_Object->SetVisible(false);
}

} // namespace sds
