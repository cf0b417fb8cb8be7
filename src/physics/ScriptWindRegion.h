#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMgr.h"
#include "physics/WindRegion.h"
#include "physics/WindScripts.h"

namespace physics {

// A wind region whose air velocity a Lua script computes: the "Function"
// child's text defines "CalculateForce", which reads the globals "Pos",
// "Velocity" and "Acceleration" and returns a CVector, and may define
// "Update", called with "Time" and "DeltaTime" set. "FieldCenter",
// "Radius1Pos" to "Radius3Pos" and "Radius1" to "Radius3" come from the
// region's "Shape" and "Radius" children. A script marked
// "-- CONSTANT_FUNCTION --" is asked once per update, at the box's centre.
// No answer is stronger than the largest wind strength.
//
// The script is the user's: it runs in the sandbox of user scripts, with the
// budget of time and the memory that the world's scripts share (CWindScripts).
// A script that fails is reported once in the log and on the console, naming
// the region, its scene and why; the region then blows no wind, and the
// flight goes on. So do all of the world's scripts
// once their budget is spent.
class CScriptWindRegion : public CWindRegion
{
public:
    CScriptWindRegion(const xml::CNodePtr& node, float maxWindStrength, std::shared_ptr<CWindScripts> scripts);
    ~CScriptWindRegion() override;

    void Update(const sds::CTiming& timing) override;
    sds::CVector GetWind(const sds::CVector& position) override;
    void Load(const xml::CNodePtr& node) override;

    bool IsConstant() const { return m_Constant; }
    bool HasFailed() const { return m_Failed || m_Scripts->IsSwitchedOff(); }
    // "'<Name>'", or where the region is when it has no name.
    std::string Describe() const;
    // The "FullName" of the scene whose region it is, or empty.
    std::string SceneName() const;

private:
    void ReadScript(const xml::CNodePtr& node);
    // The script's answer at a point, limited to the largest strength; zero
    // once the script has failed.
    sds::CVector CalculateForce(const sds::CVector& position);
    void ComputeConstantWind();
    // A spent budget switches off all the scene's scripts, unless loading.
    void Fail(const std::string& text, bool sceneWide = true);

    std::shared_ptr<CWindScripts> m_Scripts;
    sds::CScriptMgr m_Script;
    float m_MaxWindStrength;
    bool m_Constant = false;
    bool m_Failed = false;
    bool m_ReportedNonFinite = false;
};

} // namespace physics
