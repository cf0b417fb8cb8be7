#pragma once

#include <cstdint>

#include "physics/PhyMovingBody.h"

namespace physics {

class IWindMgr;

// A free body that tries the air model: it samples the wind where it is.
class CPhyProbe : public CPhyMovingBody
{
public:
    CPhyProbe(const xml::CNodePtr& gravity, const xml::CNodePtr& drag, IWindMgr& windMgr);

    // The probe asks the wind manager itself, in a region or not, once a frame
    // of the world: a busy machine's frame catches up on many steps, and the
    // visualisation's hundreds of probes asking a scene's scripts at each
    // would spend the scripts' budget for the frame on trails alone. Within
    // a frame a probe moves too little for its wind to differ.
    void ApplyWind(IWindMgr&) override {}
    void Update(const sds::CTiming& timing) override;

private:
    IWindMgr& m_WindMgr;
    std::uint64_t m_WindFrame = 0;
    sds::CVector m_Wind;
};

} // namespace physics
