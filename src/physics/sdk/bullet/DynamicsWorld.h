#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace physics::sdk {

// The engine's world, but a step predicts the motion of the moving bodies
// only. The engine predicts every body, asleep or not, yet a sleeping body has
// no velocity and is not moved; its prediction is made again before anything
// reads it once it wakes. A world with its parked rag dolls asleep saves most
// of that stage.
class CDynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    // The fraction of a velocity kept over the step, as the engine works it
    // out for every body; the bodies share a few dampings and one step.
    btScalar DampingFactor(btScalar damping, btScalar timeStep);

    static constexpr std::size_t kMostFactors = 16;
    btScalar m_FactorsStep = 0;
    std::vector<std::pair<btScalar, btScalar>> m_Factors; // damping, factor
};

} // namespace physics::sdk
