#pragma once

#include <string>

namespace Ogre {
class Mesh;
}

namespace wrappers {

// The rendering engine moves a mesh's vertices by the bones of its skeleton,
// and takes each bone's matrix by the number the mesh gives without asking
// whether the skeleton has that bone: a vertex moved by bone 200 of a
// skeleton of 10 reads past the matrices each time the mesh is drawn. The
// mesh and its skeleton are files of their own, so this is judged once the
// engine has read both.
//
// Why the mesh must not be drawn, in the user's words ("its vertices are moved
// by bone ..."); "" when it has no skeleton or its skeleton has every bone
// that moves it.
std::string CheckMeshBones(const Ogre::Mesh& mesh);

// From now on, while the engine's mesh manager lives, a mesh read from a file
// whose skeleton lacks a bone that moves it fails to load, with the engine's
// exception "The mesh <path> cannot be used: <reason>". Called before any
// folder of a user's files is read (CGuardedArchive::Type).
void RefuseMeshesMovedByMissingBones();

} // namespace wrappers
