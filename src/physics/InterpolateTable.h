#pragma once

#include <utility>
#include <vector>

namespace sds {

// Points (x, y) in the order of x, each x once. A flat list: the forces look
// up their curves, some of thousands of points, many times a step.
typedef std::vector<std::pair<float, float>> CTable;

// Sets y at x, keeping the table in order.
void SetTableEntry(CTable& table, float x, float y);

// 0 for an empty table; the first value at or below the first key, the last
// value above the last key; in between the straight line through the two
// neighbouring entries.
float InterpolateTable(float x, const CTable& table);

} // namespace sds
