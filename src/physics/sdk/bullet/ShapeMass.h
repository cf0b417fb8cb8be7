#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <LinearMath/btTransform.h>

class btCollisionShape;
class btCompoundShape;

namespace physics::sdk {

// One shape of an actor as its mass sees it: the shape, its frame in the
// actor's frame, and its weight (its own mass, or its volume by the density).
struct CMassShape
{
    btCollisionShape* m_Shape = nullptr;
    btTransform m_Frame = btTransform::getIdentity();
    btScalar m_Weight = 0;
};

// The mass of an actor's shapes: the total, the centre-of-mass frame in the
// actor's frame (a lone shape's own frame, else the shapes' principal axes)
// and the inertia about that frame's axes.
struct CShapeMass
{
    btScalar m_Mass = 0;
    btTransform m_CentreFrame = btTransform::getIdentity();
    btVector3 m_Inertia = btVector3(0, 0, 0);
};

// The mass shared out among the shapes by their weights: `totalMass` in all,
// or the sum of the weights when it is 0. Nothing when the shapes give no
// mass (no weight, or a sum or total that is not a number above 0).
std::optional<CShapeMass> ComputeShapeMass(const std::vector<CMassShape>& shapes, float totalMass);

// The shapes laid out about their centre of mass, as a body of several shapes
// holds them: in a new compound, or moved within the one there is.
void LayOutAboutCentre(std::unique_ptr<btCompoundShape>& compound, const std::vector<CMassShape>& shapes,
                       const btTransform& centreFrame);

} // namespace physics::sdk
