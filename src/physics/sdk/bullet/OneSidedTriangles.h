#pragma once

struct btCollisionObjectWrapper;
class btManifoldPoint;

namespace physics::sdk {

// A triangle of a static mesh is solid on its front only. The engine takes a
// triangle as two-sided: a shape whose middle has got behind one (a thin limb
// a joint dragged into the ground, a head laid out in it) is pushed on
// through, and the rest of the body follows. Such a contact is turned to the
// triangle's front, as deep as the shape reaches behind it.
// The bare engine's benchmark uses it too, so that both fly the same course.
void PushOutToTheFront(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0,
                       const btCollisionObjectWrapper* wrapper1);

} // namespace physics::sdk
