// The program: dravonkel [options]; "--Help" lists them.

#include "core/CrashHandler.h"
#include "core/ogre/OgreLogMgr.h"
#include "program/ogre/DesktopMessageBox.h"
#include "program/ProgramEntry.h"
#include "program/ogre/OgreApplication.h"
#include "sound/openal/NullAudio.h"

int main(int argc, char** argv)
{
    // Before the first OpenAL call: without a sound card, sound goes nowhere.
    wrappers::UseNullAudioWithoutSoundCard();

    sds::CProgramServices services;
    services.CreateLogMgr = wrappers::CreateLogMgr;
    services.CreateApplication = wrappers::CreateApplication;
    services.ShowMessageBox = wrappers::ShowDesktopMessageBox;
    services.PrepareCrashBox = [](const std::string& caption, const std::string& text) {
        sds::SetCrashBoxCommand(wrappers::DesktopMessageBoxCommand(caption, text));
    };
    return sds::RunProgram(argc, argv, services);
}
