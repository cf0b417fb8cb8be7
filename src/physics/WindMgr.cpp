#include "physics/WindMgr.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "physics/ScriptWindRegion.h"
#include "physics/WindRegion.h"

namespace physics {

std::shared_ptr<IWindRegion> CWindMgr::CreateRegion(const xml::CNodePtr& node)
{
    if (node->HasChild("Function"))
        return std::make_shared<CScriptWindRegion>(node, m_MaxWindStrength, m_Scripts);
    return std::make_shared<CWindRegion>(node);
}

namespace {

// A part of a wind as a double, held to a float's range.
double Held(float part)
{
    return std::clamp(static_cast<double>(part), -double(FLT_MAX), double(FLT_MAX));
}

} // namespace

sds::CVector CWindMgr::GetWind(const sds::CVector& position)
{
    sds::CVector sum = sds::CVector::ZERO;
    double x = 0.0, y = 0.0, z = 0.0;
    for (const auto& region : m_Regions) {
        const sds::CVector wind = region->GetWind(position);
        sum += wind;
        x += Held(wind.x);
        y += Held(wind.y);
        z += Held(wind.z);
    }
    // A wind whose squares overflow has a length of infinity, and Normalize
    // would make it none (a region's speed of 1e20 blew nothing): the sum in
    // double gives it its direction, and it blows the strongest wind.
    if (!std::isfinite(sum.Length())) {
        const double length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0.0))
            return sds::CVector::ZERO;
        const double scale = m_MaxWindStrength / length;
        return sds::CVector(static_cast<float>(x * scale), static_cast<float>(y * scale),
                            static_cast<float>(z * scale));
    }
    if (sum.Length() > m_MaxWindStrength) {
        sum.Normalize();
        sum *= m_MaxWindStrength;
    }
    return sum;
}

void CWindMgr::Update(const sds::CTiming& timing)
{
    for (const auto& region : m_Regions)
        region->Update(timing);
}

void CWindMgr::LoadRegions(const xml::CNodePtr& wind)
{
    m_Regions.clear();
    m_Scripts = std::make_shared<CWindScripts>();
    if (!wind || !wind->GetAttribute<bool>("Enabled", false) || !wind->HasChild("Region"))
        return;
    for (auto it = wind->GetChildrenBegin("Region"); it != wind->GetChildrenEnd("Region"); ++it)
        m_Regions.push_back(CreateRegion(it->second));
}

} // namespace physics
