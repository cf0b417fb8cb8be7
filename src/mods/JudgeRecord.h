#pragma once

#include <optional>
#include <string>

#include "core/Node.h"
#include "core/Vector.h"

namespace sds {

// What both landing judges need to write their "CollisionInfo" records.

// The landing target that the level registered; the origin without one.
CVector LevelTargetPos();

// Whether the point lies below the lowest ground of the level: a body there
// has passed through the ground and no contact will ever come.
bool IsBelowLevelGround(const CVector& point);

// The terrain drawn over the point, when the point lies beneath it: a body
// come in under the zone's edge, whose hills have no side to meet, flies on
// inside them out of sight and meets no ground until the lowest.
std::optional<CVector> TerrainAbove(const CVector& point);

// Appends an "Info" item with that value and "Name" label to the record.
xml::CNodePtr AddRecordItem(const xml::CNodePtr& record, const std::string& name, const std::string& value);

} // namespace sds
