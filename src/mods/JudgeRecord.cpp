#include "mods/JudgeRecord.h"

#include <optional>

#include "graphics/IGfxMgr.h"
#include "graphics/ITerrainRayTest.h"

namespace sds {

namespace {

// A judge can run without graphics (headless flights): then no level is shown
// and none has positions.
std::vector<CLevelPositionsPtr> LevelPositions()
{
    const IGfxMgr* graphics = IGfxMgr::GetSingleton();
    return graphics ? graphics->GetLevelPositions() : std::vector<CLevelPositionsPtr>();
}

} // namespace

CVector LevelTargetPos()
{
    for (const CLevelPositionsPtr& positions : LevelPositions())
        if (const std::optional<CVector> target = positions->GetTargetPos())
            return *target;
    return CVector::ZERO;
}

bool IsBelowLevelGround(const CVector& point)
{
    for (const CLevelPositionsPtr& positions : LevelPositions())
        if (const std::optional<float> ground = positions->GetLowestGround())
            return point.y < *ground;
    return false;
}

std::optional<CVector> TerrainAbove(const CVector& point)
{
    const IGfxMgr* graphics = IGfxMgr::GetSingleton();
    const CTerrainRayTestPtr terrain = graphics ? graphics->GetTerrainRayTest() : nullptr;
    if (!terrain)
        return std::nullopt;
    // The terrain is a height field whose triangles the test meets from either side.
    if (const std::optional<ITerrainRayTest::CHit> hit = terrain->RayTest(point, CVector::UNIT_Y))
        return hit->m_Point;
    return std::nullopt;
}

xml::CNodePtr AddRecordItem(const xml::CNodePtr& record, const std::string& name, const std::string& value)
{
    xml::CNodePtr info = record->AddChild("Info", value);
    info->AddAttribute("Name", name);
    return info;
}

} // namespace sds
