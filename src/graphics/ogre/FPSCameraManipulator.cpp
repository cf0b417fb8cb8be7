/*
 * The camera mode that rides a target object's own scene node. The constructor hangs a control
 * node under the target's node, turned by the configured look direction, builds the rotation chain
 * under it and puts the yaw node at the mode's offset. Each update puts the yaw node back at the
 * offset and cancels any pending turn that would reach a limit before RotationStep runs. Release
 * and the destructor both tear down the control node; DestroyControlNode returns early once it is
 * null, so calling both does no harm.
 */
#include "graphics/ogre/FPSCameraManipulator.h"

#include <OGRE/OgreMath.h>

#include "core/Exception.h"
#include "graphics/ogre/OgreCamera.h"
#include "graphics/ogre/OgreConvert.h"
#include "graphics/ogre/OgreGfxObjBase.h"

namespace wrappers {

namespace {

Ogre::SceneNode* TargetNode(const sds::CGfxObjPtr& target)
{
    // A null target gives a null object here, so a null target, an object of another layer, or one
    // whose node is not a scene node all end in the throw.
    const auto* object = dynamic_cast<const COgreGfxObjBase*>(target.get());
    auto* node = object ? dynamic_cast<Ogre::SceneNode*>(object->GetNode()) : nullptr;
    if (!node)
        throw sds::CException("The 3D perspective camera needs an object with a scene node to ride on");
    return node;
}

float Radians(const xml::CNodePtr& fps, const std::string& name)
{
    return Ogre::Math::DegreesToRadians(fps->GetAttribute(name)->GetValue<float>());
}

} // namespace

CFPSCameraManipulator::CFPSCameraManipulator(COgreCamera& camera, const sds::CGfxObjPtr& target)
    : CRotationCameraManipulator(camera), m_Target(target)
{
    // The limits are tested against the totals, so zeroing them makes the limits count from the
    // configured look direction.
    m_Camera.m_RotX = m_Camera.m_RotY = 0.0f;
    m_Camera.m_TotalRotX = m_Camera.m_TotalRotY = 0.0f;
    Ogre::SceneNode* targetNode = TargetNode(m_Target);
    const xml::CNodePtr fps = m_Camera.GetConfig()->GetChild("FPS");
    m_MaxPitch = Radians(fps, "MaxPitch");
    m_MinPitch = Radians(fps, "MinPitch");
    m_MaxYaw = Radians(fps, "MaxYaw");
    m_MinYaw = Radians(fps, "MinYaw");
    m_LookDirection = Radians(fps, "LookDirection");

    // Named after the target's node, with its own suffix.
    m_pControlNode = targetNode->createChildSceneNode(targetNode->getName() + "CamCtrlNode");
    m_pControlNode->yaw(Ogre::Radian(m_LookDirection));
    BuildChain(m_pControlNode);
    m_pYawNode->setPosition(ToOgre(m_Camera.GetCurrentOffset()));
    m_pControlNode->_update(true, true);
}

void CFPSCameraManipulator::Update(const sds::CTiming& timing)
{
    if (!HasChain())
        return;
    m_pYawNode->setPosition(ToOgre(m_Camera.GetCurrentOffset()));
    // A turn that would reach a limit is dropped whole.
    const float pitch = m_Camera.m_TotalRotY + m_Camera.m_RotY;
    // A turn is dropped, not shortened: with MaxPitch 0.5, a total of 0.45 and a pending 0.1, the
    // sum 0.55 reaches the limit and the camera does not move at all this frame.
    if (pitch >= m_MaxPitch || pitch <= m_MinPitch)
        m_Camera.m_RotY = 0.0f;
    const float yaw = m_Camera.m_TotalRotX + m_Camera.m_RotX;
    if (yaw >= m_MaxYaw || yaw <= m_MinYaw)
        m_Camera.m_RotX = 0.0f;
    RotationStep();
    m_pControlNode->_update(true, true);
}

void CFPSCameraManipulator::Raise(float height)
{
    if (!HasChain())
        return;
    // The offset resets the yaw node on the next update, so the lift lasts one frame.
    m_pYawNode->translate(0.0f, height, 0.0f, Ogre::Node::TS_WORLD);
    m_pControlNode->_update(true, true);
}

void CFPSCameraManipulator::DestroyControlNode()
{
    if (!m_pControlNode)
        return;
    // The rendering camera is detached first, so it is not left on a node that is about to be
    // destroyed.
    if (m_pCameraNode)
        m_pCameraNode->detachAllObjects();
    m_Camera.ForgetNodes(m_pYawNode);
    m_pYawNode = m_pPitchNode = m_pCameraNode = nullptr;
    // With a parent, the parent removes and destroys it; without one, the scene manager that
    // created it does.
    if (Ogre::SceneNode* parent = m_pControlNode->getParentSceneNode())
        parent->removeAndDestroyChild(m_pControlNode);
    else
        m_pControlNode->getCreator()->destroySceneNode(m_pControlNode);
    m_pControlNode = nullptr;
}

void CFPSCameraManipulator::Release()
{
    DestroyControlNode();
    m_Target.reset();
}

} // namespace wrappers
