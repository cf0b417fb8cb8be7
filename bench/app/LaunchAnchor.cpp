// What any program of the rendering engine waits for before its first
// picture, and nothing of Dravonkel's own: the rendering root with the
// plug-ins named on the command line, the OpenGL render system with the
// program's default video options (a 1024 x 768 window, vertical sync, no
// anti-aliasing, the fixed-function pipeline), its window and one frame drawn
// black. launch_time.sh times it in turn with the program, from the same run
// tree; what the program takes beyond it is its own.
//   bench_launch_anchor <log file> <plug-in>...
// Appends "Anchor frame is drawn" to the log file once the frame is shown.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreViewport.h>

namespace {

std::string WithoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Sets the option to the offered value that matches `value` but for blanks,
// as the program does ("1024 x  768").
void SetOption(Ogre::RenderSystem& renderSystem, const std::string& name, const std::string& value)
{
    const Ogre::ConfigOptionMap& options = renderSystem.getConfigOptions();
    const auto option = options.find(name);
    if (option == options.end())
        return;
    for (const std::string& offered : option->second.possibleValues)
        if (WithoutBlanks(offered) == WithoutBlanks(value)) {
            renderSystem.setConfigOption(name, offered);
            return;
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <log file> <plug-in>...\n", argv[0]);
        return 2;
    }
    try {
        Ogre::Root root("", "", "Ogre.log");
        for (int i = 2; i < argc; ++i)
            root.loadPlugin(argv[i]);
        Ogre::RenderSystem* renderSystem = root.getRenderSystemByName("OpenGL Rendering Subsystem");
        if (!renderSystem) {
            std::fprintf(stderr, "no OpenGL render system among the plug-ins\n");
            return 1;
        }
        SetOption(*renderSystem, "Full Screen", "No");
        SetOption(*renderSystem, "Video Mode", "1024 x 768");
        SetOption(*renderSystem, "VSync", "Yes");
        SetOption(*renderSystem, "FSAA", "0");
        SetOption(*renderSystem, "Fixed Pipeline Enabled", "Yes");
        root.setRenderSystem(renderSystem);
        Ogre::RenderWindow* window = root.initialise(true, "Launch anchor");
        Ogre::SceneManager* scene = root.createSceneManager();
        Ogre::Camera* camera = scene->createCamera("Camera");
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(camera);
        window->addViewport(camera)->setBackgroundColour(Ogre::ColourValue::Black);
        root.renderOneFrame();
        std::ofstream(argv[1], std::ios::app) << "Anchor frame is drawn" << std::endl;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
