#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/FileAccess.h"
#include "core/Node.h"

namespace sds {

// The run tree's data folder, seen from the program's working folder.
extern const char* const DATA_FOLDER;

// Scenes, drop zones and profiles are files users make and share: the files
// they name are followed only into the run tree's data folder, so that a
// name cannot reach a device, a pipe or a file elsewhere on the machine. A
// reference is a path from the working folder ("../data/physics/Target.phs").
// It must be relative and, after ".." and links, lead into `dataFolder` or
// into a folder that a link directly in it leads to (a run tree may share
// its data with another by links). Throws sds::CException whose text says
// why otherwise ("it leads out of the data folder ../data").
void CheckDataFile(const std::string& reference, const std::string& dataFolder = DATA_FOLDER);
// The same for a folder.
void CheckDataFolder(const std::string& reference, const std::string& dataFolder = DATA_FOLDER);
// `reference`, which the attribute `name` of a scene's `element` gives, once
// CheckDataFile has passed it; refused naming the element, the attribute,
// the reference and the reason.
std::string SceneDataFile(const xml::CNode& element, const std::string& name, const std::string& reference);
// The same for a folder.
std::string SceneDataFolder(const xml::CNode& element, const std::string& name, const std::string& reference);

} // namespace sds
