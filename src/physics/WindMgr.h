#pragma once

#include <memory>

#include "physics/IWindMgr.h"
#include "physics/WindScripts.h"

namespace physics {

// The world's wind: the sum of its regions' air velocities, no stronger than
// the largest wind strength.
class CWindMgr : public IWindMgr
{
public:
    explicit CWindMgr(float maxWindStrength)
        : m_MaxWindStrength(maxWindStrength), m_Scripts(std::make_shared<CWindScripts>())
    {
    }

    CRegions& GetRegions() override { return m_Regions; }
    std::shared_ptr<IWindRegion> CreateRegion(const xml::CNodePtr& node) override;
    sds::CVector GetWind(const sds::CVector& position) override;
    void Update(const sds::CTiming& timing) override;

    // What the scripted regions share; a new set of regions starts afresh.
    const std::shared_ptr<CWindScripts>& GetScripts() const { return m_Scripts; }

    // Replaces the regions by those of a level's "Wind" element (when it is
    // "Enabled" and has "Region" children).
    void LoadRegions(const xml::CNodePtr& wind);
    float GetMaxWindStrength() const { return m_MaxWindStrength; }

private:
    CRegions m_Regions;
    float m_MaxWindStrength;
    std::shared_ptr<CWindScripts> m_Scripts;
};

} // namespace physics
