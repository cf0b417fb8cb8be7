#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/BoundingBox.h"
#include "core/Node.h"
#include "core/Timing.h"
#include "core/Vector.h"
#include "jumper/ITrajectory.h"

namespace sds {

// The path a jumper flew: samples taken every "SampleTime" seconds when the
// body has moved more than "MaxPathError" metres since the last one, the
// trajectory file ("Trajectory" with "Color", one "Point" per sample) and the
// canopy-ride statistics. The path runs from the aircraft to the landing; the
// statistics count from the canopy's opening, so that no aircraft or free-fall
// speed passes for the canopy's. The mesh settings are for whoever draws it.
class CTrajectory : public ITrajectory
{
public:
    struct CSample
    {
        CVector Pos;
        CVector Velocity;
        // The seconds of the frames the trajectory was given up to the one it
        // was taken in: a paused game, which gives none, adds no time.
        float Time = 0.0f;
    };

    // A file name that is not empty is loaded at once.
    CTrajectory(const std::string& name, float maxPathError, float sampleTime, float meshScale,
                const std::string& meshColor, const std::string& meshName, const std::string& fileName);

    // Once a frame: an attempt is due when the time to the next has run below
    // 0; it is spent even when the body has not moved far enough. A jump that
    // fills the points a trajectory may hold keeps every second one and is
    // sampled half as often from then on.
    void AddSample(const CTiming& timing, const CVector& pos, const CVector& velocity);
    // The canopy has opened: the statistics count from the next sample on,
    // which is taken at the next AddSample that advances time. A second
    // opening changes nothing.
    void StartCanopyRide();
    // Failures are logged and give false, never thrown.
    bool Save(const std::string& fileName) const override;
    // Appends the file's samples; a file that cannot be read or is not a
    // trajectory, or a point that is not a place the jump player can draw
    // (within IStaticGeometry::kFarthestPlace of the origin), a finite velocity
    // and a finite time, is logged, never thrown: its samples are left out and
    // GetLoadError says why.
    void Load(const std::string& fileName);
    // Why the last Load took nothing; empty when it took the file.
    const std::string& GetLoadError() const { return m_LoadError; }

    // "TrajectoryInfo" with four "Info" entries: canopy ride time, distance
    // travelled, average vertical and horizontal speed; all 0 when the canopy
    // never opened.
    xml::CNodePtr GetInfo() const override;
    CVector GetStartPos() const override { return m_Points.empty() ? CVector::ZERO : m_Points.front().Pos; }
    CVector GetFinishPos() const override { return m_Points.empty() ? CVector::ZERO : m_Points.back().Pos; }
    // Of the samples under canopy.
    float GetDuration() const;
    float GetPathLength() const;
    CVector GetAverageVelocity() const;

    const std::vector<CSample>& GetPoints() const { return m_Points; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetMeshName() const { return m_MeshName; }
    const std::string& GetMeshColor() const { return m_MeshColor; }
    float GetMeshScale() const { return m_MeshScale; }
    const CBoundingBox& GetBoundingBox() const { return m_BoundingBox; }

private:
    // The samples under canopy: the first one's index; past the end until the canopy opens.
    std::vector<CSample>::size_type RideStart() const;
    void Thin();

    float m_TimeToSample = 0.0f;
    float m_Clock = 0.0f;
    bool m_SampleNow = false;
    std::optional<std::vector<CSample>::size_type> m_CanopyRideStart;
    float m_MaxPathError;
    float m_SampleTime;
    std::string m_MeshName;
    float m_MeshScale;
    std::string m_MeshColor;
    std::vector<CSample> m_Points;
    std::string m_LoadError;
    std::string m_Name;
    CBoundingBox m_BoundingBox;
};

} // namespace sds
