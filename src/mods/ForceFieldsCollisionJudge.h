#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/Node.h"
#include "core/Vector.h"
#include "core/script/ScriptMgr.h"
#include "jumper/ICollisionJudge.h"

namespace physics {
class IPhyMgr;
}

namespace sds {
namespace DovuvUvozeVozediza {

// The landing judge of the force-field edition. It does not grade a landing:
// the first contact of a material pair that its table (ffcontacts.conf) names
// ends the jump. The row's Lua "Function" scores it from "Velocity",
// "CollisionPosition", "JumperPosition" and "TargetPosition" and leaves
// "CollisionResult" and "Score"; the functions are the user's texts and run
// sandboxed in one Lua state of this judge. A body that gets below the
// level's lowest ground has left the scene: it is judged at once as a touch of
// the boundary. So is a body that lies still on ground no row names (a drop
// zone's grass, flown in this edition by the tutorials): it would lie there
// for good, the jump never ending.
class CForceFieldsCollisionJudge : public ICollisionJudge
{
public:
    // What a row's function leaves: "CollisionResult" and "Score".
    struct CScored
    {
        std::string m_Result;
        float m_Score = 0.0f;
    };
    // Runs a row's function in the judge's state with the contact's globals
    // set, and reads what it leaves; throws the script's failure, or
    // CException when the result is no text the jump's record can keep or
    // the score no number.
    static CScored RunRowFunction(CScriptMgr& script, const std::string& function, float speed,
                                  const CVector& contact, const CVector& bodyPos, const CVector& target);

    // A row of the table; applying it ends the jump.
    class CEndType : public CEntry
    {
    public:
        CEndType(const xml::CNodePtr& element, IJudgedJumper& jumper, const CSoundKeeper& keeper);
    };

    // Reads the "Landing" rows, naming materials of `world`, and takes the
    // contacts of the jumper's body. `scene` names the scene flown in warnings.
    CForceFieldsCollisionJudge(IJudgedJumper& jumper, const xml::CNodePtr& table, const physics::IPhyMgr& world,
                               const CSoundKeeper& keeper, const std::string& scene = std::string());
    // The body's contacts reach no judge after this.
    ~CForceFieldsCollisionJudge() override;

    void Update(const CTiming& timing) override;
    void OnCollision(const physics::IPhyCollisionEvent& event) override;
    // Distance to the target, speed, comment, score and result of the verdict.
    xml::CNodePtr GetCollisionInfo() override;

private:
    typedef std::pair<std::uint16_t, std::uint16_t> CMaterialPair;

    void ReadEndType(const xml::CNodePtr& element, const physics::IPhyMgr& world, const CSoundKeeper& keeper);
    // Runs the row's function; its failure is logged and the judgement goes
    // on. A score that is no finite number counts 0, with a warning.
    void Score(const CEndType& endType, const xml::CNodePtr& function, float speed, const CVector& contact,
               const CVector& bodyPos);

    // Judges the body's fall below the ground, or its rest on ground no row
    // names, as its touch of the boundary; `why` opens the log's line.
    void JudgeLeftTheScene(const std::string& why, const CVector& bodyPos);

    std::map<CMaterialPair, std::shared_ptr<CEndType>> m_EndTypes;
    // The row of the body's touch of the boundary; none when the table has none.
    std::shared_ptr<CEndType> m_BoundaryTouch;
    CScriptMgr m_Script;
    std::string m_CollisionResult;
    float m_Score = 0.0f;
    IJudgedJumper& m_Jumper;
    // The body has touched something no row names; since then it has lain
    // still this long.
    bool m_TouchedUnjudged = false;
    float m_StillFor = 0.0f;
    std::string m_TableName;
    std::string m_Scene;
};

} // namespace DovuvUvozeVozediza
} // namespace sds
