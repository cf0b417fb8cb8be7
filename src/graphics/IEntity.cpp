/*
 * Keeps an entity's animations as weak references, so an animation drops out of the list once no
 * shared pointer holds it. GetAnimation reuses a live animation by name or else creates one
 * through MakeAnimation. AdvanceAnimations moves the enabled, auto-updating animations forward
 * each frame.
 */
#include "graphics/IEntity.h"

#include <algorithm>
#include <utility>

namespace sds {

CAnimationPtr IEntity::GetAnimation(const std::string& name, float speed, bool autoUpdate, bool loop,
                                    bool enabled)
{
    DropExpiredAnimations();
    for (const auto& weak : m_Animations) {
        CAnimationPtr animation = weak.lock();
        // An existing animation is returned unchanged, so the speed, loop and other arguments
        // apply only when a new one is made.
        if (animation && animation->GetAnimationName() == name)
            return animation;
    }
    CAnimationPtr animation = MakeAnimation(name);
    animation->SetAutoUpdate(autoUpdate);
    animation->SetEnabled(enabled);
    animation->SetLoop(loop);
    animation->SetSpeed(speed);
    // Only a weak reference is kept here; the returned shared pointer is what keeps the animation
    // alive.
    m_Animations.push_back(animation);
    return animation;
}

void IEntity::DisableAllAnimations()
{
    DropExpiredAnimations();
    for (const auto& weak : m_Animations) {
        if (CAnimationPtr animation = weak.lock())
            animation->SetEnabled(false);
    }
}

void IEntity::DropExpiredAnimations()
{
    m_Animations.erase(std::remove_if(m_Animations.begin(), m_Animations.end(),
                                      [](const std::weak_ptr<IAnimation>& weak) { return weak.expired(); }),
                       m_Animations.end());
}

void IEntity::AdvanceAnimations(float elapsed)
{
    // Each frame, for every object: the expired animations are dropped in the
    // same pass that advances the live ones, which keep their order.
    auto kept = m_Animations.begin();
    for (auto each = m_Animations.begin(); each != m_Animations.end(); ++each) {
        const CAnimationPtr animation = each->lock();
        if (!animation)
            continue;
        if (animation->IsEnabled() && animation->IsAutoUpdate())
            animation->AddTime(elapsed * animation->GetSpeed());
        // This skips moving an element onto itself while nothing has expired yet.
        if (kept != each)
            *kept = std::move(*each);
        ++kept;
    }
    m_Animations.erase(kept, m_Animations.end());
}

} // namespace sds
