/*
 * Reads a surface placement file once at construction, taking its tile count, tile size and tile
 * table into m_Tiles. The file then stays open. When a page loads, its indexes select a tile, that
 * tile's groups are read from the open stream, and each placement is added with a probability set
 * by the saturation, using its yaw and uniform scale.
 */
#include "scene/ogre/SurfaceObjectsLoader.h"

#include <ext/stdio_filebuf.h>

#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"

namespace wrappers {

namespace {

// Does nothing when there is no log manager.
void LogInfo(const std::string& text)
{
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogMessage(text);
}

} // namespace

CSurfaceObjectsLoader::CSurfaceObjectsLoader(Ogre::SceneManager* sceneMgr, const std::string& fileName,
                                             float saturation, int kind, bool logInfo,
                                             std::shared_ptr<CEntityCache> entities)
    : CTileLoader<CSurfaceObjectsTile>(sceneMgr, kind, std::move(entities)),
      m_Saturation(saturation),
      m_LogInfo(logInfo)
{
    // Opened as every file is read, not by its name again after the zone's
    // check of it: what stands there by now may be a pipe or a device.
    std::string reason;
    const int file = sds::OpenForReading(fileName, sds::ByteLimitOf(fileName), reason);
    // A negative descriptor means the open failed, and reason says why.
    if (file < 0)
        throw sds::CException("Could not open file: " + fileName + " (" + reason + ")");
    // The buffer owns the descriptor from here on.
    m_Buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(file, std::ios::in | std::ios::binary);
    m_Stream.rdbuf(m_Buffer.get());
    // The members are declared as buffer, stream, file, so they are destroyed in reverse: the
    // reader goes before the stream and the stream before the buffer it reads from.
    m_File.reset(new sds::CPlacementFile(m_Stream, fileName));
    if (m_LogInfo)
        LogInfo(fileName + " has " + sds::ToString(static_cast<unsigned>(m_File->GetTileCount())) +
                " tiles with size = " + sds::VectorToString(m_File->GetTileSize()));
    for (const sds::CPlacementTile& tile : m_File->GetTiles()) {
        if (m_LogInfo)
            LogInfo(fileName + " " + sds::ToString(tile.m_Key.x) + "," + sds::ToString(tile.m_Key.z) + " has " +
                    sds::ToString(static_cast<unsigned>(tile.m_Groups)) + " objects");
        // If a tile key appears twice, the later entry replaces the earlier one.
        m_Tiles[tile.m_Key] = tile;
    }
}

void CSurfaceObjectsLoader::loadPage(Forests::PageInfo& page)
{
    // The page indexes are used directly as the tile key, which holds because pages are one tile
    // wide.
    const sds::CTileKey key{page.xIndex, page.zIndex};
    const CSurfaceObjectsTile* tile = FindTile(key);
    if (!tile)
        return;
    if (m_LogInfo)
        LogInfo("Loading tile " + sds::ToString(key.x) + "," + sds::ToString(key.z));
    // The tile's placements are read from the file only now, each time its page loads.
    LoadTile(key, *tile);
}

void CSurfaceObjectsLoader::LoadTile(const sds::CTileKey&, const CSurfaceObjectsTile& tile)
{
    for (const sds::CPlacementGroup& group : m_File->ReadTile(tile)) {
        if (m_LogInfo)
            LogInfo(group.m_Mesh + " has " + sds::ToString(static_cast<unsigned>(group.m_Placements.size())) +
                    " placements");
        // A mesh the cache cannot supply skips its whole group.
        Ogre::Entity* entity = m_Entities->Get(group.m_Mesh);
        if (!entity)
            continue;
        for (const sds::CPlacement& placement : group.m_Placements) {
            // A placement is kept only when the draw is below m_Saturation; a draw equal to it
            // drops the placement.
            if (!(sds::GetRandomUnit() < m_Saturation))
                continue;
            // Offsets are relative to the tile's origin. For example, origin (1000, 0, 2000) plus
            // (12, 3, -4) gives (1012, 3, 1996).
            const Ogre::Vector3 position(tile.m_Origin.x + placement.x, tile.m_Origin.y + placement.y,
                                         tile.m_Origin.z + placement.z);
            // Yaw is in degrees around the vertical axis, and one scale applies to all three axes.
            addEntity(entity, position, Ogre::Quaternion(Ogre::Degree(placement.m_Yaw), Ogre::Vector3::UNIT_Y),
                      Ogre::Vector3(placement.m_Scale), Ogre::ColourValue::White);
        }
    }
}

} // namespace wrappers
