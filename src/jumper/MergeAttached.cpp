/*
 * Places a point where lines from several sources meet on their way to an anchor. Each update
 * carries every source a fixed distance along its line towards the anchor and blends the carried
 * points into one position. The XML constructors read the distance and delegate to the one that
 * takes it, and the one- and two-source forms wrap their points in a list.
 */
#include "jumper/MergeAttached.h"

namespace sds {

CMergeAttached::CMergeAttached(const xml::CNodePtr& element, const CAttachmentPointPtr& anchor,
                               const std::vector<CAttachmentPointPtr>& sources)
    : CMergeAttached(element->GetAttribute("Distance")->GetValue<float>(), anchor, sources)
{
}

CMergeAttached::CMergeAttached(float distance, const CAttachmentPointPtr& anchor,
                               const std::vector<CAttachmentPointPtr>& sources)
    : m_Anchor(anchor), m_Sources(sources), m_Distance(distance)
{
}

CMergeAttached::CMergeAttached(const xml::CNodePtr& element, const CAttachmentPointPtr& anchor,
                               const CAttachmentPointPtr& first, const CAttachmentPointPtr& second)
    : CMergeAttached(element, anchor, std::vector<CAttachmentPointPtr>{first, second})
{
}

CMergeAttached::CMergeAttached(const xml::CNodePtr& element, const CAttachmentPointPtr& anchor,
                               const CAttachmentPointPtr& source)
    : CMergeAttached(element, anchor, std::vector<CAttachmentPointPtr>{source})
{
}

void CMergeAttached::Update(const CTiming&)
{
    bool first = true;
    for (const CAttachmentPointPtr& source : m_Sources) {
        // Example: a source at (0,0,0), an anchor at (0,10,0) and a distance of 2 carry the source
        // to (0,2,0).
        CVector towards = m_Anchor->m_Pos - source->m_Pos;
        towards.Normalize();
        const CVector carried = source->m_Pos + towards * m_Distance;
        // Each new point is averaged with the running result: carried points at x=0, 4 and 8 give
        // 2, then 5. With no sources m_Pos keeps its last value.
        m_Pos = first ? carried : (carried + m_Pos) * 0.5f;
        first = false;
    }
}

} // namespace sds
