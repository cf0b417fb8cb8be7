/*
 * Checks a skeleton file's chunks before the engine reads them, and refuses or calls damaged
 * whatever would make the engine misbehave. WalkSkeleton builds one CSkeletonWalk over the
 * caller's CBytes. Its Walk reads the top-level chunks in file order and hands bones, parents and
 * animations to their readers. Those readers share the bone numbers and parent links recorded so
 * far, so a parent link or an animation track may only name a bone read before it.
 */
#include "core/ogre/MeshFileWalk.h"

#include <OgreAnimationTrack.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMeshFileFormat.h>
#include <OgreRenderOperation.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonFileFormat.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace wrappers {
namespace meshfile {

namespace {

// Walks a skeleton's chunks as the engine's skeleton reader does: a flat run
// of chunks, bones before the parents and animations that name them.
class CSkeletonWalk
{
public:
    explicit CSkeletonWalk(CBytes& bytes) : m_Bytes(bytes) {}

    // Bone numbers are kept in a sorted set without duplicates, so a last number equal to the
    // count minus one means they run 0 to n-1 with no gap: bones 0, 1 and 3 end at 3 for 3 bones
    // and are called damaged.
    void Walk()
    {
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        while (m_Bytes.NextChunk({Ogre::SKELETON_BLENDMODE, Ogre::SKELETON_BONE, Ogre::SKELETON_BONE_PARENT,
                                  Ogre::SKELETON_ANIMATION, Ogre::SKELETON_ANIMATION_LINK},
                                 id, length)) {
            switch (id) {
            case Ogre::SKELETON_BLENDMODE:
                m_Bytes.U16("the blend mode");
                break;
            case Ogre::SKELETON_BONE:
                ReadBone(length);
                break;
            case Ogre::SKELETON_BONE_PARENT:
                ReadParent();
                break;
            case Ogre::SKELETON_ANIMATION:
                ReadAnimation();
                break;
            default:
                // A loop of skeletons taking each other's animations makes the
                // engine recurse without end, and no one file shows the loop.
                Refuse("that takes animations from another (" + m_Bytes.Line("a skeleton's name") +
                       "), which the program does not take");
            }
        }
        // Any bytes left after the last chunk that NextChunk took are refused together.
        if (!m_Bytes.AtEnd())
            m_Bytes.RefuseRest();
        // The engine keeps its bones by number and visits every one.
        if (!m_Bones.empty() && *m_Bones.rbegin() != m_Bones.size() - 1)
            Damaged("bones are numbered with gaps (to " + Text(*m_Bones.rbegin()) + " for " + Text(m_Bones.size()) +
                    " bones)");
    }

private:
    void ReadBone(std::uint32_t length)
    {
        m_Bytes.Line("a bone's name");
        const std::uint16_t bone = m_Bytes.U16("a bone");
        // A chunk longer than a bone without scale carries three scale numbers after position and
        // orientation, so 10 finite numbers are read instead of 7.
        m_Bytes.Finites(length > kBoneWithoutScale ? 10 : 7, "a bone");
        if (bone >= OGRE_MAX_NUM_BONES)
            Damaged("a bone is numbered " + Text(bone) + ", past the " + Text(OGRE_MAX_NUM_BONES) +
                    " a skeleton may have");
        // insert gives false for a number already taken, which is how a duplicate bone is caught.
        if (!m_Bones.insert(bone).second)
            Damaged("two bones are numbered " + Text(bone));
    }

    void ReadParent()
    {
        const std::uint16_t child = m_Bytes.U16("a bone's parent");
        const std::uint16_t parent = m_Bytes.U16("a bone's parent");
        // The message names the missing bone: the parent if the child exists, else the child.
        if (!m_Bones.count(child) || !m_Bones.count(parent))
            Damaged("a bone's parent names bone " + Text(m_Bones.count(child) ? parent : child) +
                    ", which is not there");
        if (m_Parents.count(child))
            Damaged("bone " + Text(child) + " has two parents");
        // The engine walks a bone's ancestors; a loop among them never ends.
        for (std::uint16_t bone = parent;; bone = m_Parents.at(bone)) {
            // The walk starts at the new parent and follows recorded parents until one has none.
            // For example, with bone 1's parent recorded as 0, giving 0 the parent 1 visits 1,
            // then 0, which is the child itself.
            if (bone == child)
                Damaged("bone " + Text(child) + " is its own ancestor");
            if (!m_Parents.count(bone))
                break;
        }
        m_Parents[child] = parent;
    }

    void ReadAnimation()
    {
        ReadAnimationHead(m_Bytes, m_Animations, Ogre::SKELETON_ANIMATION_BASEINFO);
        // This set is per animation, so two animations may each move one bone, but a single
        // animation may not move it in two tracks.
        std::set<std::uint16_t> bones;
        while (m_Bytes.NextChunk({Ogre::SKELETON_ANIMATION_TRACK})) {
            CountTrack(m_Tracks);
            const std::uint16_t bone = m_Bytes.U16("an animation track");
            if (!m_Bones.count(bone))
                Damaged("an animation moves bone " + Text(bone) + ", which is not there");
            if (!bones.insert(bone).second)
                Damaged("an animation moves bone " + Text(bone) + " in two tracks");
            std::uint16_t id = 0;
            std::uint32_t length = 0;
            while (m_Bytes.NextChunk({Ogre::SKELETON_ANIMATION_TRACK_KEYFRAME}, id, length)) {
                // m_KeyFrames is a member, so the bound counts key frames over every track of
                // every animation in the file.
                if (++m_KeyFrames > kMaxKeyFrames)
                    Refuse("of more than the " + Text(kMaxKeyFrames) + " key frames one may have");
                // A longer key frame carries scale too: 11 finite numbers instead of 8.
                m_Bytes.Finites(length > kKeyFrameWithoutScale ? 11 : 8, "a key frame");
            }
        }
    }

    CBytes& m_Bytes;
    std::set<std::uint16_t> m_Bones;
    std::map<std::uint16_t, std::uint16_t> m_Parents;
    std::size_t m_Animations = 0;
    std::size_t m_Tracks = 0;
    std::size_t m_KeyFrames = 0;
};

} // namespace

void WalkSkeleton(CBytes& in)
{
    CSkeletonWalk(in).Walk();
}

} // namespace meshfile
} // namespace wrappers
