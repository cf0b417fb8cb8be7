#include "jumper/Trajectory.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <exception>

#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "graphics/IStaticGeometry.h"

namespace sds {

namespace {

// Each point is drawn as a mesh of its own: eight hours of a jump sampled as
// shipped (every 0.3 s) are 96,000 of them. A file of 730,000 took the jump
// player 15 s and 1.2 GB.
const std::size_t MAX_POINTS = 100000;
// A point is an element with three attributes; the reader refuses a file
// holding far more than its points would, whatever its elements are named.
const xml::CNodeLimits POINT_NODES{4 * MAX_POINTS + 64, 64};

// A point's place or velocity: required, three finite numbers of a size a
// scene can hold. Drawn or framed, a nan would leave the jump player empty.
CVector ReadPointVector(const xml::CNode& point, const char* name)
{
    point.GetAttribute(name);
    return ReadScenePosition(point, name, CVector::ZERO);
}

// A point's place: three finite numbers within the reach of the batch of
// meshes the jump player draws the path as, which is less than a scene's
// places may lie. A place beyond it stopped the player with the rendering
// engine's "Point out of bounds".
CVector ReadPointPlace(const xml::CNode& point)
{
    const std::string text = point.GetAttribute("Pos")->GetValue();
    const float reach = IStaticGeometry::kFarthestPlace;
    float values[3] = {0.0f, 0.0f, 0.0f};
    bool read = ReadSeparatedFloats(text, values, 3) == 3;
    for (const float value : values)
        read = read && std::isfinite(value) && std::fabs(value) <= reach;
    if (!read)
        throw xml::CBadValueException(PathInFile(point) + " \"Pos\" is '" + text +
                                      "'; it must be three numbers of at most " +
                                      std::to_string(static_cast<long>(reach)) + " in size");
    return CVector(values[0], values[1], values[2]);
}

CTrajectory::CSample ReadPoint(const xml::CNode& point)
{
    CTrajectory::CSample sample;
    sample.Pos = ReadPointPlace(point);
    sample.Velocity = ReadPointVector(point, "Velocity");
    const std::string time = point.GetAttribute("Time")->GetValue();
    if (ReadSeparatedFloats(time, &sample.Time, 1) != 1 || !std::isfinite(sample.Time))
        throw xml::CBadValueException(PathInFile(point) + " \"Time\" is '" + time + "'; it must be a number");
    return sample;
}

} // namespace

CTrajectory::CTrajectory(const std::string& name, float maxPathError, float sampleTime, float meshScale,
                         const std::string& meshColor, const std::string& meshName, const std::string& fileName)
    : m_MaxPathError(maxPathError),
      m_SampleTime(sampleTime),
      m_MeshName(meshName),
      m_MeshScale(meshScale),
      m_MeshColor(meshColor),
      m_Name(name)
{
    if (!fileName.empty())
        Load(fileName);
}

void CTrajectory::AddSample(const CTiming& timing, const CVector& pos, const CVector& velocity)
{
    // The samples' times are the jump's own clock, not the engine's global
    // time: that keeps counting while the game stands paused (the help over a
    // lesson's start), and a jump's first frame makes up one of its own. A
    // frame that advances no time samples nothing, not even the canopy's first.
    if (!(timing.m_Elapsed > 0.0f))
        return;
    m_Clock += timing.m_Elapsed;
    m_TimeToSample -= timing.m_Elapsed;
    if (m_TimeToSample >= 0.0f && !m_SampleNow)
        return;
    m_TimeToSample = m_SampleTime;
    const bool now = m_SampleNow;
    m_SampleNow = false;
    if (!now && !m_Points.empty() && (pos - m_Points.back().Pos).Length() <= m_MaxPathError)
        return;
    if (m_Points.size() >= MAX_POINTS)
        Thin();
    m_Points.push_back(CSample{pos, velocity, m_Clock});
}

void CTrajectory::Thin()
{
    // Every second sample goes, but for the canopy's first, and the rest of
    // the jump is sampled half as often: the file keeps the whole path, from
    // the aircraft to the landing, and the player can still read it.
    const std::size_t ride = RideStart();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Points.size(); ++i) {
        if (i % 2 != 0 && i != ride)
            continue;
        if (i == ride)
            m_CanopyRideStart = kept;
        m_Points[kept++] = m_Points[i];
    }
    if (m_CanopyRideStart && ride == m_Points.size())
        m_CanopyRideStart = kept;
    m_Points.resize(kept);
    m_SampleTime *= 2.0f;
}

void CTrajectory::StartCanopyRide()
{
    if (m_CanopyRideStart)
        return;
    m_CanopyRideStart = m_Points.size();
    m_SampleNow = true;
}

std::vector<CTrajectory::CSample>::size_type CTrajectory::RideStart() const
{
    return m_CanopyRideStart ? std::min(*m_CanopyRideStart, m_Points.size()) : m_Points.size();
}

bool CTrajectory::Save(const std::string& fileName) const
{
    xml::CNodePtr root(new xml::CNode("Trajectory", false));
    root->AddAttribute("Color", m_MeshColor);
    for (const CSample& sample : m_Points) {
        const xml::CNodePtr point = root->AddChild("Point");
        point->AddAttribute("Time", ToString(sample.Time));
        point->AddAttribute("Velocity", VectorToString(sample.Velocity));
        point->AddAttribute("Pos", VectorToString(sample.Pos));
    }
    if (xml::SaveXmlFile(fileName, root))
        return true;
    ILogMgr::GetSingleton()->LogError("Could not save trajectory into " + fileName + xml::Bracketed(xml::GetSaveFailure()));
    return false;
}

void CTrajectory::Load(const std::string& fileName)
{
    m_LoadError.clear();
    // Named by a profile, which users share: it may be a pipe or a device.
    const std::string unreadable = WhyUnreadable(fileName, ByteLimitOf(fileName));
    if (!unreadable.empty()) {
        m_LoadError = unreadable == std::strerror(ENOENT) ? "it cannot be opened" : unreadable;
        ILogMgr::GetSingleton()->LogError("Could not load trajectory into " + fileName);
        ILogMgr::GetSingleton()->LogError(unreadable);
        return;
    }
    // A file that is not a trajectory (unreadable XML, another root, a point
    // without a value or with one that is no number) must not end the caller:
    // the viewer loads the files of old jumps, which may be damaged.
    try {
        // Point by point: a tree of the whole file took twenty times its size.
        std::vector<CSample> points;
        const xml::CNodePtr file = xml::LoadXmlFileChildByChild(
            fileName,
            [&points, &fileName](const xml::CNodePtr& child) {
                // Another document is not a trajectory, whatever its points
                // hold; a trajectory says its colour before its first point.
                const xml::CNode& trajectory = *child->GetParent();
                if (child->GetName() != "Point" || trajectory.GetName() != "Trajectory")
                    return;
                if (points.empty())
                    trajectory.GetAttribute("Color");
                if (points.size() == MAX_POINTS)
                    throw xml::CLoadException("Could not load " + fileName, "it holds more than the " +
                                                                                std::to_string(MAX_POINTS) +
                                                                                " points a trajectory may");
                points.push_back(ReadPoint(*child));
            },
            POINT_NODES);
        if (!file || !file->HasChild("Trajectory")) {
            m_LoadError = "it is not a trajectory";
            ILogMgr::GetSingleton()->LogError("Incorrect format of trajectory in " + fileName);
            return;
        }
        m_MeshColor = file->GetChild("Trajectory")->GetAttribute("Color")->GetValue();
        m_Points.insert(m_Points.end(), points.begin(), points.end());
    } catch (const xml::CLoadException& e) {
        m_LoadError = e.GetReason();
        ILogMgr::GetSingleton()->LogError("Incorrect format of trajectory in " + fileName);
        ILogMgr::GetSingleton()->LogError(e.what());
    } catch (const std::exception& e) {
        m_LoadError = e.what();
        ILogMgr::GetSingleton()->LogError("Incorrect format of trajectory in " + fileName);
        ILogMgr::GetSingleton()->LogError(e.what());
    }
}

float CTrajectory::GetDuration() const
{
    const std::size_t first = RideStart();
    return first == m_Points.size() ? 0.0f : m_Points.back().Time - m_Points[first].Time;
}

float CTrajectory::GetPathLength() const
{
    float length = 0.0f;
    for (std::size_t i = RideStart() + 1; i < m_Points.size(); ++i)
        length += (m_Points[i].Pos - m_Points[i - 1].Pos).Length();
    return length;
}

CVector CTrajectory::GetAverageVelocity() const
{
    const std::size_t first = RideStart();
    if (first == m_Points.size())
        return CVector::ZERO;
    CVector sum;
    for (std::size_t i = first; i < m_Points.size(); ++i)
        sum += m_Points[i].Velocity;
    return sum / static_cast<float>(m_Points.size() - first);
}

xml::CNodePtr CTrajectory::GetInfo() const
{
    const CVector mean = GetAverageVelocity();
    const struct
    {
        float m_Value;
        const char* m_Name;
        const char* m_Units;
    } entries[] = {
        {GetDuration(), "Canopy ride time", "Time"},
        {GetPathLength(), "Canopy ride distance traveled", "Distance"},
        {std::fabs(mean.y), "Canopy ride average vertical speed", "Speed"},
        {std::sqrt(mean.x * mean.x + mean.z * mean.z), "Canopy ride average horizontal speed", "Speed"},
    };
    xml::CNodePtr info(new xml::CNode("TrajectoryInfo", false));
    for (const auto& entry : entries) {
        const xml::CNodePtr child = info->AddChild("Info", ToString(entry.m_Value));
        child->AddAttribute("Name", entry.m_Name);
        child->AddAttribute("Units", entry.m_Units);
    }
    return info;
}

} // namespace sds
