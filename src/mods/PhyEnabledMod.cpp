/*
 * Builds the level's physics world from the physics and materials configuration and routes its
 * debug drawing, log lines and contacts back into this mod. It also holds the ground object that
 * bakes terrain collision into that world. Each frame, Update steps the world unless it is held,
 * redraws the debug shapes and forces when they are enabled, and then lets the ground bake more
 * tiles. Contacts arrive through OnCollision, which looks up the touching materials in the table
 * that ReadCollisionSounds filled. The destructor clears the callbacks that capture this before it
 * lets go of the world.
 */
#include "mods/PhyEnabledMod.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "graphics/IGfxMgr.h"
#include "jumper/ObjGround.h"
#include "physics/PhyMgr.h"
#include "physics/flight/PhyJumper.h"
#include "sound/ISound.h"
#include "sound/ISoundTemplate.h"
#include "sound/LoadSoundTemplate.h"

namespace sds {

CPhyEnabledMod::CPhyEnabledMod(const xml::CNodePtr& physics, const xml::CNodePtr& materials)
    : ILevelMod("Physics")
{
    // Keeps the concrete manager type long enough to install the jumper factory, which the IPhyMgr
    // interface held in m_PhyMgr does not offer.
    std::shared_ptr<physics::CPhyMgr> world = physics::CPhyMgr::Create(physics, materials);
    // The flight model lives above the world; the world builds its jumpers' bodies with it.
    world->SetJumperFactory(&physics::CPhyJumper::Create);
    m_PhyMgr = world;

    const xml::CNodePtr visualization = IApplication::GetSingleton()->GetConfig()->GetChild("PhyVisualization");
    // Fixed for the mod's life: whether Update asks the world to draw its shapes and forces.
    m_DrawObjects = visualization->GetAttribute("Objects")->GetValue<bool>();

    // Both lambdas capture this, so the destructor must clear them before the mod goes. The shape
    // kind is dropped because every shape is drawn as a scaled box.
    m_PhyMgr->SetDebugDrawCallbacks(
        [this](const physics::sdk::IShape& shape, physics::sdk::EShapeType, const CVector& position,
               const CVector& size, const CQuaternion& orientation, const CFourFloats& colour, bool visible) {
            DrawShape(shape, position, size, orientation, colour, visible);
        },
        [this](const physics::IPhyForce& force, const CVector& start, const CVector& end, const CFourFloats& colour,
               bool visible) { DrawForce(force, start, end, colour, visible); });
    // The log manager is captured as a pointer taken now, so the callbacks write to the singleton
    // that exists at construction.
    ILogMgr* log = ILogMgr::GetSingleton();
    m_PhyMgr->SetLogCallbacks([log](const std::string& text) { log->LogMessage(text); },
                              [log](const std::string& text) { log->LogWarning(text); },
                              [log](const std::string& text) { log->LogError(text); });
    // The ground gets a reference to the world, so the world must exist first and must outlive the
    // ground.
    m_Ground = std::make_shared<CObjGround>(visualization->GetAttribute("TriMeshes")->GetValue<bool>(),
                                            *IGfxMgr::GetSingleton(), *m_PhyMgr,
                                            IApplication::GetSingleton()->GetConfig()->GetChild("Scene"));

    // Without any Collision row the sound table stays empty, and OnCollision returns on every
    // contact.
    if (materials->HasChild("Collision")) {
        try {
            ReadCollisionSounds(materials);
        } catch (const xml::CException& e) {
            // Names the source file when it is known, else the root's name in quotes; a root named
            // X gives: The file "X" cannot be used (reason).
            const std::string file = materials->GetSourceName();
            throw CException("The file " + (file.empty() ? "\"" + materials->GetName() + "\"" : file) +
                             " cannot be used (" + e.what() + ")");
        }
    }
    // Installed last, so no contact can reach OnCollision before the sound table has been read.
    m_PhyMgr->SetCollisionCallback([this](const physics::IPhyCollisionEvent& event) { OnCollision(event); });
}

// Order matters here: the debug objects and the ground go first, the ground before the world it
// bakes into. The callbacks are nulled before the last world reference is dropped.
CPhyEnabledMod::~CPhyEnabledMod()
{
    ClearDebugObjects();
    m_Ground.reset();
    // Neither queued contacts nor drawing may reach a mod that has gone.
    m_PhyMgr->SetCollisionCallback(nullptr);
    m_PhyMgr->SetDebugDrawCallbacks(nullptr, nullptr);
    m_PhyMgr.reset();
    m_Sounds.clear();
}

// Makes one shared CPlayingSounds per Collision row and maps it under every pair of its two comma
// lists. MaterialOne "a,b" with MaterialTwo "c" gives the pairs (a,c) and (b,c).
void CPhyEnabledMod::ReadCollisionSounds(const xml::CNodePtr& materials)
{
    const float minDistance = ReadNumberInRange(*materials, "MinSoundDistance", 0.0f, MAX_SCENE_COORDINATE);
    xml::ForEachChild(*materials, "Collision", [&](const xml::CNodePtr& collision) {
        const std::vector<std::string> first = SplitString(collision->GetAttribute("MaterialOne")->GetValue(), ",");
        const std::vector<std::string> second = SplitString(collision->GetAttribute("MaterialTwo")->GetValue(), ",");
        auto sounds = std::make_shared<CPlayingSounds>();
        sounds->m_Template = LoadSoundTemplate(collision->GetChild("Sound"));
        sounds->m_MinSoundDistance = minDistance;

        for (const std::string& one : first) {
            for (const std::string& two : second) {
                const std::uint16_t a = m_PhyMgr->GetMaterialIndex(one);
                const std::uint16_t b = m_PhyMgr->GetMaterialIndex(two);
                // Index 0 is the default material: a misspelt name would sound at every touch of default ground.
                if (a == 0 || b == 0) {
                    ILogMgr::GetSingleton()->LogWarning("Collision sound " + sounds->m_Template->GetFileName() +
                                                        ": unknown material '" + (a == 0 ? one : two) +
                                                        "', the pair " + one + " " + two + " is skipped");
                    continue;
                }
                // The key does not depend on order: indices 7 and 3 give (3,7) either way, which
                // matches how OnCollision builds its key.
                const CMaterialPair key(std::min(a, b), std::max(a, b));
                if (m_Sounds.count(key))
                    ILogMgr::GetSingleton()->LogWarning("Duplicated collision to sound mapping: " + one + " " + two +
                                                        " " + sounds->m_Template->GetFileName());
                // After the warning, a later row's sounds replace an earlier row's sounds for the
                // same pair.
                m_Sounds[key] = sounds;
            }
        }
    });
}

void CPhyEnabledMod::Update(const CTiming& timing)
{
    // The world's fixed steps of this frame: contacts, then the bodies.
    if (!m_Held)
        m_PhyMgr->Update(timing);
    if (m_DrawObjects) {
        // Forces the world does not report this frame stay hidden.
        for (auto& arrow : m_DebugArrows)
            arrow.second->SetVisible(false);
        // Reaches DrawShape and DrawForce through the callbacks set in the constructor. The boxes
        // are not hidden beforehand, so a shape that is not reported keeps its last state.
        m_PhyMgr->DrawDebug(true);
    }
    // Terrain tiles loaded meanwhile become collision meshes, within the frame's budget.
    m_Ground->Update(timing);
}

void CPhyEnabledMod::Restart()
{
    m_Held = false;
    ClearDebugObjects();
}

// Unlike Restart, this also empties the sound table. Only the constructor fills it, so no contact
// plays a sound afterwards.
void CPhyEnabledMod::Reset()
{
    m_Held = false;
    ClearDebugObjects();
    m_Sounds.clear();
}

void CPhyEnabledMod::ClearDebugObjects()
{
    m_DebugBoxes.clear();
    m_DebugArrows.clear();
    // Also clears CObjGround's registry, which belongs to that class rather than to this mod.
    CObjGround::ClearRegistry();
}

void CPhyEnabledMod::OnCollision(const physics::IPhyCollisionEvent& event)
{
    // Built the same way as in ReadCollisionSounds, so a contact of materials 7 and 3 finds the
    // (3,7) entry.
    const CMaterialPair key(std::min(event.m_FirstMaterial, event.m_SecondMaterial),
                            std::max(event.m_FirstMaterial, event.m_SecondMaterial));
    const auto found = m_Sounds.find(key);
    if (found == m_Sounds.end())
        return;
    CPlayingSounds& sounds = *found->second;
    auto& playing = sounds.m_Playing;
    // Finished sounds are dropped first, so the distance test below only sees live ones.
    playing.erase(std::remove_if(playing.begin(), playing.end(),
                                 [](const std::shared_ptr<ISound>& sound) { return !sound->IsPlaying(); }),
                  playing.end());
    // With m_MinSoundDistance 2, a live sound 1.5 m from the point suppresses this one; at exactly
    // 2 m a new sound plays.
    for (const std::shared_ptr<ISound>& sound : playing)
        if ((sound->GetPosition() - event.m_Point).Length() < sounds.m_MinSoundDistance)
            return;
    std::shared_ptr<ISound> sound = sounds.m_Template->CreateSound(event.m_Point, CVector::ZERO);
    sound->Play(false);
    playing.push_back(sound);
}

// Boxes are keyed by the shape's address. Each is made once as a unit cube and scaled to the full
// size on every call; its colour is set only when it is created.
void CPhyEnabledMod::DrawShape(const physics::sdk::IShape& shape, const CVector& position, const CVector& size,
                               const CQuaternion& orientation, const CFourFloats& colour, bool visible)
{
    CGfxObjPtr& box = m_DebugBoxes[&shape];
    if (!box) {
        box = IGfxMgr::GetSingleton()->CreateBox(CVector(1.0f, 1.0f, 1.0f));
        box->SetMaterial("PhyObjVisualization", true);
        box->SetSubEntityColour(0, colour);
    }
    box->SetPos(position);
    box->SetOrientation(orientation);
    box->SetScale(size);
    box->SetVisible(visible);
}

void CPhyEnabledMod::DrawForce(const physics::IPhyForce& force, const CVector& start, const CVector& end,
                               const CFourFloats& colour, bool visible)
{
    CGfxObjPtr& arrow = m_DebugArrows[&force];
    if (!arrow) {
        arrow = IGfxMgr::GetSingleton()->CreateObject("UnitArrow", nullptr);
        arrow->SetMaterial(arrow->GetSubEntityMaterialName(0), true);
        arrow->SetSubEntityColour(0, colour);
    }
    // The unit arrow is stretched along Y to the force's length: a start of (0,0,0) and an end of
    // (0,3,4) give length 5.
    const CVector along = end - start;
    const float length = along.Length();
    arrow->SetPos(start);
    arrow->SetScale(CVector(1.0f, length, 1.0f));
    // Reset first, so a zero-length force keeps no orientation from an earlier frame.
    arrow->ResetOrientation();
    // The arrow mesh points along +Y; a force straight down turns it about X.
    if (length > 0.0f)
        arrow->SetOrientation(GetRotationTo(CVector::UNIT_Y, along, CVector::UNIT_X));
    // A force of nothing has no direction to show.
    arrow->SetVisible(visible && length > 0.0f);
}

} // namespace sds
