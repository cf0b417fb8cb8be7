#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/Node.h"
#include "core/Vector.h"
#include "scene/TerrainRayTest.h"
#include "scene/ogre/TileLoader.h"

namespace wrappers {

// One terrain tile: its mesh and where the mesh stands.
struct CTerrainTile
{
    std::string m_Mesh;
    sds::CVector m_Position;
};

// Places the terrain tile of a page's grid key on that page, and keeps the
// ray test's copy of the loaded tiles.
class CTerrainLoader : public CTileLoader<CTerrainTile>
{
public:
    // Reads the "Tile" children of the tiles document ("Name" "X.Z", "Pos");
    // the mesh of a tile is the document's "Name" + "." + the tile name + ".0.mesh".
    CTerrainLoader(Ogre::SceneManager* sceneMgr, const xml::CNodePtr& tiles, int kind,
                   std::shared_ptr<CEntityCache> entities, std::shared_ptr<sds::CTerrainRayTest> rayTest);

    void loadPage(Forests::PageInfo& page) override;
    void unloadPage(Forests::PageInfo& page) override;

    // Told after each tile placed while set, with the tiles placed since and
    // the tiles there are: the pager's first update places all in reach at
    // once, and a loading screen follows it by this.
    using CTilePlaced = std::function<void(std::size_t placed, std::size_t tiles)>;
    void SetTilePlaced(CTilePlaced tilePlaced)
    {
        m_TilePlaced = std::move(tilePlaced);
        m_Placed = 0;
    }

    // Why a tile's mesh, there but damaged, cannot be used (the first such);
    // empty when every tile there can. Paged in during the jump, a damaged
    // tile would leave a hole in the ground unsaid.
    std::string DamagedTile() const;

    int GetMaxX() const { return m_MaxX; }
    int GetMaxZ() const { return m_MaxZ; }

protected:
    void LoadTile(const sds::CTileKey& key, const CTerrainTile& tile) override;

private:
    int m_MaxX = INT_MIN;
    int m_MaxZ = INT_MIN;
    std::shared_ptr<sds::CTerrainRayTest> m_RayTest;
    CTilePlaced m_TilePlaced;
    std::size_t m_Placed = 0;
};

} // namespace wrappers
