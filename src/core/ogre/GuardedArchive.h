#pragma once

#include <memory>
#include <string>

#include <OgreArchive.h>

namespace wrappers {

// A folder of the rendering engine's resources (meshes, pictures, material
// and particle scripts) whose files are opened as every file of the program
// is read (sds::OpenForReading). A drop zone brings a folder of its own, and
// any name in it may be a pipe, a device or a link to one: the engine's own
// folder archive would wait on a pipe for ever and read a device without
// end. Here such a file, one larger than its kind may be, a picture whose
// header claims more pixels than one may have, or a DDS picture cut short
// of the pixels its header claims, throws
// Ogre::FileNotFoundException naming it and the reason. Only files in the
// folder are reached: a name that is absolute or climbs out of it ("..") is
// refused, and neither exists nor is found; a link in the folder is followed
// wherever it leads, as every file of the program is read.
class CGuardedArchive : public Ogre::Archive
{
public:
    // The type to add a folder under (ResourceGroupManager::addResourceLocation);
    // registers the archive's factory with the engine's archive manager the
    // first time it is asked for while that manager lives, and has the engine
    // refuse a mesh moved by bones its skeleton lacks (MeshBones.h).
    static const std::string& Type();

    CGuardedArchive(const std::string& folder, std::unique_ptr<Ogre::Archive> listing);
    ~CGuardedArchive() override;

    bool isCaseSensitive() const override { return m_Listing->isCaseSensitive(); }
    void load() override { m_Listing->load(); }
    void unload() override { m_Listing->unload(); }
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool readOnly = true) const override;
    Ogre::StringVectorPtr list(bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr listFileInfo(bool recursive = true, bool dirs = false) const override;
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool recursive = true, bool dirs = false) const override;
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool recursive = true,
                                       bool dirs = false) const override;
    bool exists(const Ogre::String& filename) const override;
    time_t getModifiedTime(const Ogre::String& filename) const override;

private:
    // The engine's own archive of the folder lists it; it never opens a file.
    std::unique_ptr<Ogre::Archive> m_Listing;
};

} // namespace wrappers
