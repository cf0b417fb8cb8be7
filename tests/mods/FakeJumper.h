/*
 * Test doubles for a jumper and its recorded path. What the jumper reports comes from plain fields
 * a test sets, and what it receives (updates, elapsed time, discrete and analog events, End calls,
 * saved file names) is counted or stored for checking. CFakeJumper owns a CFakeTrajectory and
 * returns it by reference, so a test edits the path through m_Trajectory. Landing info is rebuilt
 * from m_LandingRows on every call.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Node.h"
#include "jumper/IJumper.h"
#include "jumper/ITrajectory.h"

// A recorded path that the test fills.
class CFakeTrajectory : public sds::ITrajectory
{
public:
    // An empty path gives the zero vector for start and finish instead of reading front or back of
    // an empty vector.
    sds::CVector GetStartPos() const override { return m_Points.empty() ? sds::CVector() : m_Points.front(); }
    sds::CVector GetFinishPos() const override { return m_Points.empty() ? sds::CVector() : m_Points.back(); }
    xml::CNodePtr GetInfo() const override { return m_Info; }
    // With m_FailSave set, the save reports failure and records nothing; otherwise each name is
    // appended in call order.
    bool Save(const std::string& fileName) const override
    {
        if (m_FailSave)
            return false;
        m_Saved.push_back(fileName);
        return true;
    }

    std::vector<sds::CVector> m_Points;
    xml::CNodePtr m_Info{new xml::CNode("TrajectoryInfo", false)};
    bool m_FailSave = false;
    // Mutable because Save is const.
    mutable std::vector<std::string> m_Saved;
};

// A jumper that stands where the test puts it and keeps the events it is handed.
class CFakeJumper : public sds::IJumper
{
public:
    // Counts calls and sums the elapsed time before m_OnUpdate runs, so the hook sees the updated
    // counters.
    void Update(const sds::CTiming& timing) override
    {
        ++m_Updates;
        m_Clock += timing.m_Elapsed;
        if (m_OnUpdate)
            m_OnUpdate();
    }
    void OnDiscreteEvent(const sds::CInternalEvent& event) override { m_Discrete.push_back(event); }
    void OnAnalogEvent(const sds::CInternalEvent& event) override { m_Analog.push_back(event); }
    sds::CVector GetPos() const override { return m_Pos; }
    sds::CVector GetVelocity() const override { return m_Velocity; }
    std::string GetName() const override { return "Jumper0"; }
    float GetLeftTurnValue() const override { return m_Left; }
    float GetRightTurnValue() const override { return m_Right; }
    std::string GetAltimeterCaption() const override { return m_Altimeter; }
    std::shared_ptr<sds::IContainer> GetContainer() const override { return nullptr; }
    sds::CGfxObjPtr GetHelperObj() const override { return nullptr; }
    void OnEvent(const std::string&) override {}
    // True only on the first call; later calls return false.
    bool End() override
    {
        const bool underWay = !m_Ended;
        m_Ended = true;
        return underWay;
    }
    void SetVisible(bool) override {}
    int GetLeftHandControl() const override { return m_LeftControl; }
    int GetRightHandControl() const override { return m_RightControl; }
    const sds::ITrajectory& GetTrajectory() const override { return m_Trajectory; }
    // Each pair becomes an Info child whose value is the pair's second and whose Name attribute is
    // its first, in vector order.
    xml::CNodePtr GetLandingInfo() const override
    {
        xml::CNodePtr info(new xml::CNode("LandingInfo", false));
        for (const auto& row : m_LandingRows)
            info->AddChild("Info", row.second)->AddAttribute("Name", row.first);
        return info;
    }

    int m_Updates = 0;
    // The time the jumper was given: its jump's own clock.
    float m_Clock = 0.0f;
    bool m_Ended = false;
    std::function<void()> m_OnUpdate;
    std::vector<sds::CInternalEvent> m_Discrete;
    std::vector<sds::CInternalEvent> m_Analog;
    sds::CVector m_Pos;
    sds::CVector m_Velocity;
    float m_Left = 0.0f;
    float m_Right = 0.0f;
    // The turn codes of the controls the hands hold, 0 for none.
    int m_LeftControl = 0;
    int m_RightControl = 0;
    std::string m_Altimeter;
    CFakeTrajectory m_Trajectory;
    // Name and value pairs for GetLandingInfo.
    std::vector<std::pair<std::string, std::string>> m_LandingRows;
};
