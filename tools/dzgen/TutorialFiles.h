#pragma once

#include <string>
#include <vector>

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
// "Message" children that brief the exercise, teaching the flare in the words
// `flareCue` (the configuration's, sds::CFlareCue, for the tutorials' jumper),
// and then, in a box of its own, `narrow` unless it is empty (the pairs whose
// window is too narrow for a cue). `zoneFolder` as for ZoneFile.
std::vector<CTutorialFile> TutorialFiles(const std::string& zoneFolder, const std::string& flareCue,
                                         const std::string& narrow = std::string());

} // namespace dzgen
