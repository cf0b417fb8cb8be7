#include <gtest/gtest.h>

#include "physics/InterpolateTable.h"

// Entries set in any order, some twice, make one point per x in order, the
// last value set winning; looked up flat outside and along straight lines inside.
TEST(InterpolateTable, EntriesSetInAnyOrderAreLookedUpInOrder)
{
    sds::CTable table;
    EXPECT_EQ(0.0f, sds::InterpolateTable(1.0f, table));
    for (const auto& [x, y] : {std::pair{2.0f, 20.0f}, {0.0f, 5.0f}, {1.0f, 99.0f}, {4.0f, 7.0f}, {4.0f, 0.0f}, {1.0f, 10.0f}})
        sds::SetTableEntry(table, x, y);
    EXPECT_EQ((sds::CTable{{0.0f, 5.0f}, {1.0f, 10.0f}, {2.0f, 20.0f}, {4.0f, 0.0f}}), table);

    const struct
    {
        float m_X;
        float m_Y;
    } cases[] = {{-3.0f, 5.0f}, {0.0f, 5.0f}, {0.5f, 7.5f}, {1.0f, 10.0f}, {1.5f, 15.0f},
                 {3.0f, 10.0f}, {4.0f, 0.0f}, {9.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.m_Y, sds::InterpolateTable(c.m_X, table)) << c.m_X;
}
