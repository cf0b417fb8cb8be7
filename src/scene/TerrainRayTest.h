#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/services/TriangleMesh.h"
#include "graphics/ITerrainRayTest.h"
#include "scene/TileKey.h"

namespace sds {

// Where a ray first meets the terrain tiles that are loaded: exact hits on
// their triangles, both faces. The tiles come and go with their pages; each
// is split into columns of triangles so that a ray tests only the few it
// passes through. A tile is sorted into its columns on a thread of its own,
// beside the level's other loading; whatever asks for the tiles next waits
// for those still being sorted. Used from one thread.
class CTerrainRayTest : public ITerrainRayTest
{
public:
    // Replaces what the tile held; the meshes are in world space.
    void AddTile(const CTileKey& key, std::vector<std::shared_ptr<CTriangleMesh>> meshes);
    void RemoveTile(const CTileKey& key);
    std::size_t GetTileCount() const;

    std::optional<CHit> RayTest(const CVector& origin, const CVector& direction) const override;

private:
    struct CBox
    {
        CVector m_Min = CVector::MAX_POSITIVE;
        CVector m_Max = CVector::MAX_NEGATIVE;

        void Merge(const CVector& p);
        // The ray's parameter range inside the box, when it meets it before `limit`.
        bool Meets(const CVector& origin, const CVector& inverse, float limit) const;
    };
    struct CTriangle
    {
        CVector m_A, m_B, m_C;
    };
    struct CColumn
    {
        CBox m_Box;
        std::vector<CTriangle> m_Triangles;
    };
    struct CTile
    {
        CBox m_Box;
        std::vector<CColumn> m_Columns;
    };

    static const int kColumns = 8;

    // The tile of the meshes' triangles; none when they have none.
    static std::optional<CTile> MakeTile(const std::vector<std::shared_ptr<CTriangleMesh>>& meshes);
    // Takes in the tiles still being sorted, in the order they were added.
    void Settle() const;

    mutable std::map<CTileKey, CTile> m_Tiles;
    mutable std::vector<std::pair<CTileKey, std::future<std::optional<CTile>>>> m_Pending;
};

} // namespace sds
