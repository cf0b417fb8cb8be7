#pragma once

#include <optional>

#include "graphics/ILevelPositions.h"

// The landing target and the lowest ground the level registers with the
// graphics manager, as the judges ask for them.
class CFakeJudgeTarget : public sds::ILevelPositions
{
public:
    std::optional<sds::CVector> GetTargetPos() const override { return m_Pos; }
    std::optional<float> GetLowestGround() const override { return m_Ground; }
    sds::CVector m_Pos;
    std::optional<float> m_Ground;
};
