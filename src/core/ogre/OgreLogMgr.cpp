/*
 * Sends the engine's log and the program's XML messages to one file, stamping each line with the
 * local time and frame count and stopping once a byte limit would be passed. The constructor makes
 * a new file, wraps its descriptor in a stdio_filebuf behind m_File, creates a log and listens to
 * it; messageLogged does the writing. The destructor undoes this in reverse order and puts the XML
 * handlers back to stderr.
 */
#include "core/ogre/OgreLogMgr.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include <ext/stdio_filebuf.h>

#include <OgreLogManager.h>

#include "core/FileAccess.h"
#include "core/Node.h"

namespace wrappers {

COgreLogMgr::COgreLogMgr(const std::string& fileName, std::uint64_t mostBytes)
    : m_Log(nullptr), m_FrameCount(0), m_MostBytes(mostBytes)
{
    m_OgreLogMgr.reset(new Ogre::LogManager());

    const int file = sds::CreateNewFile(fileName);
    if (file < 0)
        throw std::runtime_error("Could not open log file: '" + fileName + "'");
    // The buffer owns the descriptor from here on.
    m_Buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(file, std::ios::out);
    m_File.rdbuf(m_Buffer.get());

    // The file is written only by messageLogged, never by the library itself.
    m_Log = m_OgreLogMgr->createLog(fileName, true, false, true);
    m_Log->addListener(this);

    // Both handlers capture this, which is why the destructor resets them first.
    xml::ErrorMessageHandler = [this](const std::string& text) { LogError(text); };
    xml::MessageHandler = [this](const std::string& text) { LogMessage(text); };
}

COgreLogMgr::~COgreLogMgr()
{
    xml::MessageHandler = xml::PrintToStdErr;
    xml::ErrorMessageHandler = xml::PrintToStdErr;

    m_OgreLogMgr->logMessage("LogMgr is destroyed");

    // The listener is removed before the log is destroyed, and the file is closed before the
    // manager goes.
    m_Log->removeListener(this);
    m_OgreLogMgr->destroyLog(m_Log);
    m_Buffer->close();
    m_OgreLogMgr.reset();
}

void COgreLogMgr::LogMessage(const std::string& text)
{
    m_OgreLogMgr->logMessage(text, Ogre::LML_NORMAL, false);
}

void COgreLogMgr::LogError(const std::string& text)
{
    LogMessage("Error: " + text);
}

void COgreLogMgr::LogWarning(const std::string& text)
{
    LogMessage("Warning: " + text);
}

void COgreLogMgr::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel /*level*/, bool /*maskDebug*/,
                                const Ogre::String& /*logName*/, bool& /*skipThisMessage*/)
{
    if (m_Full)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::ostringstream stamp;
    stamp << std::setfill('0') << std::setw(2) << local.tm_hour << ':' << std::setw(2) << local.tm_min << ':'
          << std::setw(2) << local.tm_sec << ':' << m_FrameCount << ' ';
    // The 1 counts the newline std::endl adds.
    const std::uint64_t bytes = stamp.str().size() + message.size() + 1;
    // The notice line itself is not counted, and m_Full keeps every later message out.
    if (m_Written + bytes > m_MostBytes) {
        m_Full = true;
        // Shown in whole megabytes: e.g. a limit of 10485760 bytes reads as 10.
        m_File << stamp.str() << "The log has reached " << (m_MostBytes >> 20)
               << " MB; nothing more is written to it in this run" << std::endl;
        return;
    }
    m_Written += bytes;
    m_File << stamp.str() << message << std::endl;
}

std::shared_ptr<sds::ILogMgr> CreateLogMgr(const std::string& fileName)
{
    return std::make_shared<COgreLogMgr>(fileName);
}

} // namespace wrappers
