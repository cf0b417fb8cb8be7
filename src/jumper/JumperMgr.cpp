/*
 * Keeps the level's jumpers in the order they were added, updates each of them once per frame, and
 * hands each input event to the jumper at the index the event carries. A jumper's index is its
 * position in the list, so the order of AddToUpdateList calls decides which index means which
 * jumper. An event whose index falls outside the list is logged and dropped.
 */
#include "jumper/JumperMgr.h"

#include "core/ILogMgr.h"
#include "core/UpdateEachOfCopy.h"
#include "jumper/IJumper.h"

namespace sds {

CJumperMgr::~CJumperMgr()
{
    m_Jumpers.clear();
}

void CJumperMgr::AddToUpdateList(const std::shared_ptr<IJumper>& jumper)
{
    m_Jumpers.push_back(jumper);
}

void CJumperMgr::UpdateAll(const CTiming& timing)
{
    sds::UpdateEachOfCopy(m_Jumpers, timing);
}

void CJumperMgr::ForwardEvent(const CInternalEvent& event)
{
    if (IJumper* jumper = FindJumper(event))
        jumper->OnDiscreteEvent(event);
}

void CJumperMgr::ForwardAnalogEvent(const CInternalEvent& event)
{
    if (IJumper* jumper = FindJumper(event))
        jumper->OnAnalogEvent(event);
}

IJumper* CJumperMgr::FindJumper(const CInternalEvent& event) const
{
    // With no jumpers at all the event is dropped without the warning below.
    if (m_Jumpers.empty())
        return nullptr;
    // The sign test comes first because casting a negative index to size_t would wrap it; with 2
    // jumpers, indices -1 and 2 are both dropped.
    if (event.JumperIndex < 0 || static_cast<std::size_t>(event.JumperIndex) >= m_Jumpers.size()) {
        ILogMgr::GetSingleton()->LogWarning("Event " + std::to_string(event.Code) + " for jumper " +
                                            std::to_string(event.JumperIndex) + " is dropped: the level has " +
                                            std::to_string(m_Jumpers.size()) + " jumpers");
        return nullptr;
    }
    // The raw pointer stays valid only while the list still holds that jumper.
    return m_Jumpers[static_cast<std::size_t>(event.JumperIndex)].get();
}

} // namespace sds
