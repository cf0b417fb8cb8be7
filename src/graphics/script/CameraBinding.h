#pragma once

#include <functional>
#include <string>

struct lua_State;

namespace sds {

// Hears what a script handed the camera that the camera did not take, and why.
using CRefusalSink = std::function<void(const std::string&)>;

// Binds class "ICamera" with the operations a camera script may call, and the
// two opaque classes that cross through them. Scripts are the user's: a value
// the camera cannot take (a position, direction, scale or turn that is not a
// finite number, a near clip distance of 0 or less or beyond the farthest
// place of a scene, a viewport position that is no number, a mode the camera
// does not have) is refused, the camera keeps what it had, and `refused` is
// told. The sink must outlive the state.
void BindCamera(lua_State* state, const CRefusalSink* refused);

} // namespace sds
