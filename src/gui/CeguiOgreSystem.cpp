#include "gui/CeguiOgreSystem.h"

#include <CEGUI/DefaultLogger.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/RendererModules/Ogre/ImageCodec.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/ResourceProvider.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <OgreDataStream.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTarget.h>
#include <OgreRenderTargetListener.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include "core/FileAccess.h"
#include "gui/CeguiText.h"

namespace wrappers {

class CCeguiOgreSystem::CScissorReset : public Ogre::RenderTargetListener
{
public:
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent&) override
    {
        Ogre::Root::getSingleton().getRenderSystem()->setScissorTest(false);
    }
};

class CCeguiOgreSystem::CLevelFirstLogger : public CEGUI::DefaultLogger
{
public:
    // The library opens the file through whatever stands under its name, so
    // that goes first: a link left in the logs folder is never followed, a
    // pipe never holds the start.
    void setLogFilename(const CEGUI::String& filename, bool append) override
    {
        if (!append)
            sds::RemoveEntry(filename.c_str());
        CEGUI::DefaultLogger::setLogFilename(filename, append);
    }

    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) override
    {
        if (level <= getLoggingLevel())
            CEGUI::DefaultLogger::logEvent(message, level);
    }
};

// Reads a file straight into the buffer the library keeps. The library's own
// provider reads it into a string and copies that twice: three buffers of the
// GUI's 5 MB font face, with their page faults, about 20 ms of the start.
class CCeguiOgreSystem::CResourceProvider : public CEGUI::OgreResourceProvider
{
public:
    void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                              const CEGUI::String& resourceGroup) override
    {
        CEGUI::String group = resourceGroup.empty() ? d_defaultResourceGroup : resourceGroup;
        if (group.empty())
            group = Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME;
        const Ogre::DataStreamPtr input =
            Ogre::ResourceGroupManager::getSingleton().openResource(filename.c_str(), group.c_str());
        if (!input || input->size() == 0) {
            // A stream of unknown length is read the library's way.
            CEGUI::OgreResourceProvider::loadRawDataContainer(filename, output, resourceGroup);
            return;
        }
        const size_t size = input->size();
        // Not zeroed first: the read fills it.
        std::unique_ptr<CEGUI::uint8[]> data(new CEGUI::uint8[size]);
        if (input->read(data.get(), size) != size)
            throw CEGUI::FileIOException("Could not read the whole of '" + filename + "'.");
        output.setData(data.release());
        output.setSize(size);
    }
};

CCeguiOgreSystem::CCeguiOgreSystem(Ogre::RenderTarget& target, const std::string& resourceGroup,
                                   const std::string& logFile)
    : m_Logger(CEGUI::Logger::getSingletonPtr() ? nullptr : std::make_unique<CLevelFirstLogger>()),
      m_Target(target), m_ScissorReset(std::make_unique<CScissorReset>()),
      m_Renderer(&CEGUI::OgreRenderer::create(target))
{
    // What the library's bootstrap does, with the log file and the resource
    // provider of our choice; destroySystem takes all of it down again.
    CEGUI::System::create(*m_Renderer, new CResourceProvider(), nullptr,
                          &CEGUI::OgreRenderer::createOgreImageCodec(), nullptr, "", ToCegui(logFile));
    CEGUI::System::getSingleton().getResourceProvider()->setDefaultResourceGroup(ToCegui(resourceGroup));
    m_Target.addListener(m_ScissorReset.get());
}

void CCeguiOgreSystem::FitToTarget()
{
    const CEGUI::Sizef size(static_cast<float>(m_Target.getWidth()), static_cast<float>(m_Target.getHeight()));
    if (size != m_Renderer->getDisplaySize())
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(size);
}

CCeguiOgreSystem::~CCeguiOgreSystem()
{
    m_Target.removeListener(m_ScissorReset.get());
    CEGUI::OgreRenderer::destroySystem();
}

} // namespace wrappers
