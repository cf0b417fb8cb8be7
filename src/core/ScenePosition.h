#pragma once

#include <string>

#include "core/Node.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

namespace sds {

// How far from a scene's origin a place may lie, in metres, in any axis.
const float MAX_SCENE_COORDINATE = 1.0e6f;
// The elevations a drop zone ("GroundLevel") may have, in metres.
const float MIN_GROUND_LEVEL = -1000.0f;
const float MAX_GROUND_LEVEL = 10000.0f;

// The element's path below its file's root ("scene->Target"): messages name
// the file on their own.
std::string PathInFile(const xml::CNode& element);

// The attribute `name` of `element` as a place in a scene, or `fallback` when
// it is missing: three finite numbers of at most MAX_SCENE_COORDINATE in size.
// Anything else throws xml::CBadValueException naming the element, the
// attribute and its text: a nan or an unreachable place would be flown and
// judged without a word.
CVector ReadScenePosition(const xml::CNode& element, const std::string& name, const CVector& fallback);

// The attribute `name` as a number of a scene (a distance, a colour, a
// density): finite and of at most MAX_SCENE_COORDINATE in size. A missing
// attribute throws xml::CNoNodeException; anything else unusable throws as
// ReadScenePosition does, where the reader would give 0 or a far value.
float ReadSceneNumber(const xml::CNode& element, const std::string& name);

// The attribute `name` as a number from `min` to `max`. A missing attribute
// throws xml::CNoNodeException; anything else that is not such a number
// throws xml::CBadValueException naming the element, the attribute, its text
// and the range.
float ReadNumberInRange(const xml::CNode& element, const std::string& name, float min, float max);

// The largest scale an object of a scene may have in any axis.
const float MAX_SCENE_SCALE = 1000.0f;

// The attribute `name` as an object's scale, or `fallback` when it is missing:
// three numbers above 0 and of at most MAX_SCENE_SCALE. A nan, a zero or a
// mirrored scale would draw the object nowhere or inside out, a huge one
// would cover the scene; anything else throws as ReadScenePosition does.
CVector ReadSceneScale(const xml::CNode& element, const std::string& name, const CVector& fallback);

// The attribute `name` as an orientation ("w, x, y, z"), or `fallback` when
// it is missing: four finite numbers, not all 0. Anything else throws as
// ReadScenePosition does: a nan would reach the physics and the screen.
CQuaternion ReadSceneOrientation(const xml::CNode& element, const std::string& name, const CQuaternion& fallback);

} // namespace sds
