#include "core/ogre/GuardedArchive.h"

#include <cstdio>

#include <unistd.h>

#include <OgreArchiveFactory.h>
#include <OgreArchiveManager.h>
#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreFileSystem.h>

#include "core/FileAccess.h"

namespace wrappers {

namespace {

const std::string TYPE = "GuardedFileSystem";

class CFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override { return TYPE; }

    using Ogre::ArchiveFactory::createInstance;
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override
    {
        return OGRE_NEW CGuardedArchive(name, std::unique_ptr<Ogre::Archive>(m_Folders.createInstance(name, readOnly)));
    }
    void destroyInstance(Ogre::Archive* archive) override { OGRE_DELETE archive; }

private:
    Ogre::FileSystemArchiveFactory m_Folders;
};

// The manager keeps its factories to itself; a root made anew has none of ours.
struct CFactories : Ogre::ArchiveManager
{
    static bool Has(Ogre::ArchiveManager& manager, const std::string& type)
    {
        return (manager.*&CFactories::mArchFactories).count(type) != 0;
    }
};

// The engine hands out each file of a listing with the archive to open it by.
Ogre::FileInfoListPtr OpenedBy(const Ogre::Archive* archive, Ogre::FileInfoListPtr files)
{
    for (Ogre::FileInfo& file : *files)
        file.archive = archive;
    return files;
}

} // namespace

const std::string& CGuardedArchive::Type()
{
    static CFactory factory;
    Ogre::ArchiveManager& manager = Ogre::ArchiveManager::getSingleton();
    if (!CFactories::Has(manager, TYPE))
        manager.addArchiveFactory(&factory);
    return TYPE;
}

CGuardedArchive::CGuardedArchive(const std::string& folder, std::unique_ptr<Ogre::Archive> listing)
    : Ogre::Archive(folder, TYPE), m_Listing(std::move(listing))
{
    mReadOnly = true;
}

CGuardedArchive::~CGuardedArchive() = default;

Ogre::DataStreamPtr CGuardedArchive::open(const Ogre::String& filename, bool readOnly) const
{
    const bool absolute = !filename.empty() && filename.front() == '/';
    const std::string path = mName.empty() || absolute ? filename : mName + "/" + filename;
    if (!readOnly)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Cannot open " + path + " to be written",
                    "CGuardedArchive::open");
    std::string reason;
    const int file = sds::OpenForReading(path, sds::ByteLimitOf(path), reason);
    std::FILE* stream = file < 0 ? nullptr : ::fdopen(file, "rb");
    if (file >= 0 && !stream) {
        reason = "it cannot be read";
        ::close(file);
    }
    if (!stream)
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Cannot open file: " + path + " (" + reason + ")",
                    "CGuardedArchive::open");
    return Ogre::DataStreamPtr(OGRE_NEW Ogre::FileHandleDataStream(filename, stream, Ogre::DataStream::READ));
}

Ogre::StringVectorPtr CGuardedArchive::list(bool recursive, bool dirs) const
{
    return m_Listing->list(recursive, dirs);
}

Ogre::FileInfoListPtr CGuardedArchive::listFileInfo(bool recursive, bool dirs) const
{
    return OpenedBy(this, m_Listing->listFileInfo(recursive, dirs));
}

Ogre::StringVectorPtr CGuardedArchive::find(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return m_Listing->find(pattern, recursive, dirs);
}

Ogre::FileInfoListPtr CGuardedArchive::findFileInfo(const Ogre::String& pattern, bool recursive, bool dirs) const
{
    return OpenedBy(this, m_Listing->findFileInfo(pattern, recursive, dirs));
}

} // namespace wrappers
