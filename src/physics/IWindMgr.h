#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/Node.h"
#include "core/Timing.h"
#include "core/Vector.h"

namespace physics {

class IWindRegion;

// The regions a level's wind may have (a scene's force fields). Each is a box
// of the world and may lie where all the others do, where the world keeps and
// tests every pair of them: a scene of 5,000 force fields took 550 MB and its
// frames half a second each. The shipped scenes have three at most.
constexpr std::size_t kMaxWindRegions = 64;

// The wind: the regions of the level and their summed air velocity.
class IWindMgr
{
public:
    typedef std::vector<std::shared_ptr<IWindRegion>> CRegions;

    virtual ~IWindMgr() = default;
    virtual CRegions& GetRegions() = 0;
    // Makes a region from its element without adding it to the list.
    virtual std::shared_ptr<IWindRegion> CreateRegion(const xml::CNodePtr& node) = 0;
    // The wind at a world point (m/s).
    virtual sds::CVector GetWind(const sds::CVector& position) = 0;
    virtual void Update(const sds::CTiming& timing) = 0;
};

} // namespace physics
