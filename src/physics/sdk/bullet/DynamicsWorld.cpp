#include "physics/sdk/bullet/DynamicsWorld.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace physics::sdk {

void CDynamicsWorld::predictUnconstraintMotion(btScalar timeStep)
{
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING)
            continue;
        // The engine's damping, which the layer's bodies take without its additional damping.
        body->setLinearVelocity(body->getLinearVelocity() * DampingFactor(body->getLinearDamping(), timeStep));
        body->setAngularVelocity(body->getAngularVelocity() * DampingFactor(body->getAngularDamping(), timeStep));
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

btScalar CDynamicsWorld::DampingFactor(btScalar damping, btScalar timeStep)
{
    if (timeStep != m_FactorsStep) {
        m_Factors.clear();
        m_FactorsStep = timeStep;
    }
    for (const std::pair<btScalar, btScalar>& known : m_Factors)
        if (known.first == damping)
            return known.second;
    const btScalar factor = btPow(btScalar(1) - damping, timeStep);
    // Dampings come from the configuration, a few of them; a world that sets
    // ever new ones keeps no more than a handful.
    if (m_Factors.size() >= kMostFactors)
        m_Factors.clear();
    m_Factors.push_back({damping, factor});
    return factor;
}

} // namespace physics::sdk
