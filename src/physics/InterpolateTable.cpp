/*
 * Keeps a table of (x, y) pairs sorted by x with no duplicate keys, and reads it by linear
 * interpolation. Outside the table's range the end values hold flat.
 */
#include "physics/InterpolateTable.h"

#include <algorithm>

namespace sds {

namespace {

bool KeyBelow(const std::pair<float, float>& entry, float x) { return entry.first < x; }
bool KeyAbove(float x, const std::pair<float, float>& entry) { return x < entry.first; }

} // namespace

void SetTableEntry(CTable& table, float x, float y)
{
    // Tables are mostly built in the order of x.
    if (table.empty() || table.back().first < x) {
        table.push_back({x, y});
        return;
    }
    // Finds the first key not below x: an equal key has its value replaced; otherwise the pair is
    // inserted there to keep the order.
    const auto found = std::lower_bound(table.begin(), table.end(), x, KeyBelow);
    if (found != table.end() && !(x < found->first))
        found->second = y;
    else
        table.insert(found, {x, y});
}

float InterpolateTable(float x, const CTable& table)
{
    // An empty table reads as 0 for any x.
    if (table.empty())
        return 0.0f;
    if (x <= table.front().first)
        return table.front().second;
    const auto upper = std::upper_bound(table.begin(), table.end(), x, KeyAbove);
    if (upper == table.end())
        return table.back().second;
    const auto lower = std::prev(upper);
    const float x0 = lower->first, y0 = lower->second;
    const float x1 = upper->first, y1 = upper->second;
    // With (1,10) and (3,20) at x = 2: 10 − (1−2)/(1−3)·(10−20) = 10 + 5 = 15.
    return y0 - (x0 - x) / (x0 - x1) * (y0 - y1);
}

} // namespace sds
