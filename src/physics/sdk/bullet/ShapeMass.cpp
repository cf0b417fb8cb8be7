/*
 * Works out an actor's mass, centre-of-mass frame and inertia from its shapes, and lays those
 * shapes out about that centre. ComputeShapeMass scales the weights to the total and then uses
 * either a lone shape's own frame or the principal axes of a temporary compound. LayOutAboutCentre
 * updates children by index, so it must get the same shapes in the same order as the compound it
 * built.
 */
#include "physics/sdk/bullet/ShapeMass.h"

#include <cmath>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace physics::sdk {

std::optional<CShapeMass> ComputeShapeMass(const std::vector<CMassShape>& shapes, float totalMass)
{
    std::vector<btScalar> masses;
    btScalar sum = 0;
    for (const CMassShape& shape : shapes) {
        masses.push_back(shape.m_Weight);
        sum += masses.back();
    }
    CShapeMass mass;
    // Weights 2 and 6 with a total of 4 give shares of 1 and 3; a total of 0 keeps 2 and 6.
    mass.m_Mass = totalMass > 0.0f ? totalMass : sum;
    // The negated comparisons also reject NaN; no shapes means a sum of 0 and no result.
    if (!(sum > 0) || !std::isfinite(sum) || !(mass.m_Mass > 0) || !std::isfinite(mass.m_Mass))
        return std::nullopt;
    for (btScalar& share : masses)
        share *= mass.m_Mass / sum;

    if (shapes.size() == 1) {
        mass.m_CentreFrame = shapes.front().m_Frame;
        shapes.front().m_Shape->calculateLocalInertia(mass.m_Mass, mass.m_Inertia);
        return mass;
    }
    // Built without an AABB tree only to find the principal axes, and destroyed on return.
    btCompoundShape actorFrame(false, int(shapes.size()));
    for (const CMassShape& shape : shapes)
        actorFrame.addChildShape(shape.m_Frame, shape.m_Shape);
    actorFrame.calculatePrincipalAxisTransform(masses.data(), mass.m_CentreFrame, mass.m_Inertia);
    return mass;
}

void LayOutAboutCentre(std::unique_ptr<btCompoundShape>& compound, const std::vector<CMassShape>& shapes,
                       const btTransform& centreFrame)
{
    if (!compound) {
        compound = std::make_unique<btCompoundShape>(true, int(shapes.size()));
        for (const CMassShape& shape : shapes)
            compound->addChildShape(centreFrame.inverse() * shape.m_Frame, shape.m_Shape);
        return;
    }
    for (std::size_t i = 0; i < shapes.size(); ++i)
        compound->updateChildTransform(int(i), centreFrame.inverse() * shapes[i].m_Frame, false);
    compound->recalculateLocalAabb();
}

} // namespace physics::sdk
