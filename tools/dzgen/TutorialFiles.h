#pragma once

#include <string>
#include <vector>

#include "core/FlareCue.h"
#include "core/Node.h"

namespace dzgen {

// The tutorials' jumper: 160 lb (kg, jumper and gear) under 220 sq ft (m²).
const float kTutorialWeight = 72.5748f;
const float kTutorialCanopy = 20.4387f;

// One tutorial: its file name in the tutorials folder and its tree.
struct CTutorialFile
{
    std::string m_FileName;
    xml::CNodePtr m_Scene;
};

// The tutorials, flown in this order: each a whole drop-zone file of Home
// Field (root "scene") with a full name of its own, a complete jump preset
// (jumper, camera, wind and the "Info" rows a jump record keeps) and the
// "Message" children that brief the exercise. The briefing teaches the flare
// by `cue` (the configuration's) for the tutorial's own jumper in its own
// wind, and names both. `zoneFolder` as for ZoneFile.
std::vector<CTutorialFile> TutorialFiles(const std::string& zoneFolder, const sds::CFlareCue& cue);

} // namespace dzgen
