/*
 * Turns a Tiles element into terrain tiles, each keyed by its parsed name, with mesh name
 * prefix.name.0.mesh and a position; it also records the largest x and z keys. Loading a page adds
 * the tile's entity, reports the running placed count to an optional callback and, when a ray test
 * is given, feeds it the tile's world-space triangles. Unloading a page removes the tile from the
 * ray test.
 */
#include "scene/ogre/TerrainLoader.h"

#include <algorithm>

#include <OGRE/OgreResourceGroupManager.h>

#include "scene/ogre/MeshToTriangles.h"

namespace wrappers {

CTerrainLoader::CTerrainLoader(Ogre::SceneManager* sceneMgr, const xml::CNodePtr& tiles, int kind,
                               std::shared_ptr<CEntityCache> entities, std::shared_ptr<sds::CTerrainRayTest> rayTest)
    : CTileLoader<CTerrainTile>(sceneMgr, kind, std::move(entities)), m_RayTest(std::move(rayTest))
{
    // For example, Tiles named "A" with a tile named "T" give the mesh "A.T.0.mesh".
    const std::string prefix = tiles->GetAttribute("Name")->GetValue() + ".";
    xml::ForEachChild(*tiles, "Tile", [&](const xml::CNodePtr& tile) {
        const std::string name = tile->GetAttribute("Name")->GetValue();
        const sds::CTileKey key = sds::ParseTileName(name);
        m_MaxX = std::max(m_MaxX, key.x);
        m_MaxZ = std::max(m_MaxZ, key.z);
        m_Tiles[key] = CTerrainTile{prefix + name + ".0.mesh", xml::ParseVector(tile->GetAttribute("Pos")->GetValue())};
    });
}

// Returns the description of the first mesh that exists but fails to open, or an empty string if
// none fails. Meshes that exist in no group are skipped, not reported.
std::string CTerrainLoader::DamagedTile() const
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& entry : m_Tiles) {
        const std::string& mesh = entry.second.m_Mesh;
        if (!groups.resourceExistsInAnyGroup(mesh))
            continue;
        try {
            groups.openResource(mesh, Ogre::RGN_AUTODETECT)->close();
        } catch (const Ogre::Exception& e) {
            return e.getDescription();
        }
    }
    return std::string();
}

void CTerrainLoader::loadPage(Forests::PageInfo& page)
{
    // Pages beyond the largest keys are skipped without a lookup.
    if (page.xIndex > m_MaxX || page.zIndex > m_MaxZ)
        return;
    const sds::CTileKey key{page.xIndex, page.zIndex};
    if (const CTerrainTile* tile = FindTile(key)) {
        LoadTile(key, *tile);
        // m_Placed counts across calls. With 40 tiles, the third placement reports (3, 40).
        if (m_TilePlaced)
            m_TilePlaced(++m_Placed, m_Tiles.size());
    }
}

void CTerrainLoader::unloadPage(Forests::PageInfo& page)
{
    if (m_RayTest)
        m_RayTest->RemoveTile(sds::CTileKey{page.xIndex, page.zIndex});
}

void CTerrainLoader::LoadTile(const sds::CTileKey& key, const CTerrainTile& tile)
{
    // Without an entity, the tile gets neither graphics nor collision.
    Ogre::Entity* entity = m_Entities->Get(tile.m_Mesh);
    if (!entity)
        return;
    const Ogre::Vector3 position(tile.m_Position.x, tile.m_Position.y, tile.m_Position.z);
    addEntity(entity, position, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE, Ogre::ColourValue::White);
    if (m_RayTest) {
        CTriangleMeshes triangles;
        // Triangles are produced at the tile's position, so the ray test receives them in world
        // space.
        MeshToTriangles(*entity->getMesh(), triangles, position, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
        m_RayTest->AddTile(key, triangles);
    }
}

} // namespace wrappers
