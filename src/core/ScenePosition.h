#pragma once

#include <string>

#include "core/Node.h"
#include "core/Vector.h"

namespace sds {

// How far from a scene's origin a place may lie, in metres, in any axis.
const float MAX_SCENE_COORDINATE = 1.0e6f;

// The element's path below its file's root ("scene->Target"): messages name
// the file on their own.
std::string PathInFile(const xml::CNode& element);

// The attribute `name` of `element` as a place in a scene, or `fallback` when
// it is missing: three finite numbers of at most MAX_SCENE_COORDINATE in size.
// Anything else throws xml::CBadValueException naming the element, the
// attribute and its text: a nan or an unreachable place would be flown and
// judged without a word.
CVector ReadScenePosition(const xml::CNode& element, const std::string& name, const CVector& fallback);

} // namespace sds
