-- Camera 1: chases the jumper from behind, a little above him. Chosen again
-- as he touches down near the ground (the landing does so), or once he stands
-- still there, it frames him from his side and a little above, so that he is
-- seen against the ground beside his canopy, not behind it. The landing
-- brings the camera to him along the wind, from the end that puts his side
-- (the right of the way it came) behind him, across the wind from where the
-- canopy falls; landed, the side stays, whichever way he runs.
--
-- The program calls Initialize once when this camera is chosen and Update
-- every frame. It sets these globals before each call:
--   Camera            the camera (GetPos, SetPos, LookAt, ...)
--   Timing            m_Elapsed: seconds since the last frame
--   JumperPos         where the jumper is (the finish of a trajectory on show)
--   TrajectoryStart, TrajectoryFinish   the corners of the box round the
--                     trajectories on show; both the jumper while he flies
--   MousePosition, TargetPos
--
-- With a trajectory on show the camera watches the middle of its box from
-- across its longer level side, further back by half the box's length, so
-- that the whole of it is in view: seen from behind, a straight path would
-- be a line end on.

local distance = 12    -- metres behind the jumper
local height = 3       -- metres above him
local catchUp = 3      -- how quickly the camera closes the gap, per second
local turning = 1.5    -- metres a second across below which "behind" stays as it was
local turnRate = math.rad(120) -- the fastest "behind" follows a turn, per second
local nearby = 60      -- metres: a camera this near him keeps its side when chosen again
local aside = 10       -- metres beside him once he has landed
local asideHeight = 3
local stillSpeed = 2   -- metres a second below which he stands still
local stillTime = 0.5  -- seconds he must stand still
local lowEnough = 15   -- metres above the target's height: on the ground, not in the aircraft

local jumper           -- what is watched: the jumper, or the middle of the trajectories
local extent = 0       -- half the length of the trajectories' box; 0 for the jumper
local heading          -- horizontal direction the jumper moves in
local lastJumperPos
local position
local still = 0        -- seconds he has stood still near the ground
local landed = false   -- seen from beside until the camera is chosen anew

local function Flat(v)
    return CVector(v.x, 0, v.z)
end

local function Watch()
    jumper = (TrajectoryStart + TrajectoryFinish) * 0.5
    extent = (TrajectoryFinish - TrajectoryStart):length() * 0.5
end

-- The level direction `from` turned towards `to` about the vertical, by at
-- most `most` radians.
local function Towards(from, to, most)
    local angle = math.atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z)
    angle = math.max(-most, math.min(most, angle))
    local c, s = math.cos(angle), math.sin(angle)
    return CVector(from.x * c + from.z * s, 0, -from.x * s + from.z * c)
end

-- Where the camera wants to be: behind the jumper along his heading, or
-- beside him once he has landed.
local function Wanted()
    if landed then
        local side = CVector(-heading.z, 0, heading.x)
        return jumper + side * (aside + extent) + CVector(0, asideHeight, 0)
    end
    return jumper - heading * (distance + extent) + CVector(0, height, 0)
end

function Initialize()
    Watch()
    -- Chosen again near him (the landing does so at the touch-down), the
    -- camera stays on the side it was; otherwise, until he moves, "behind"
    -- means on the far side from the target.
    local near = (jumper - Camera:GetPrevModeLastPos()):length() <= nearby
    heading = Flat(jumper - Camera:GetPrevModeLastPos())
    if not near or heading:length() < 0.01 then
        heading = Flat(TargetPos - jumper)
    end
    if extent > 0 then
        local size = TrajectoryFinish - TrajectoryStart
        if math.abs(size.x) >= math.abs(size.z) then
            heading = CVector(0, 0, 1)
        else
            heading = CVector(1, 0, 0)
        end
    end
    if heading:length() < 0.01 then
        heading = CVector(0, 0, -1)
    end
    heading:normalize()
    lastJumperPos = jumper
    still = 0
    -- Chosen again by the touch-down: beside him at once.
    landed = near and jumper.y < TargetPos.y + lowEnough
    position = Wanted()
    Camera:SetPos(position)
    Camera:LookAt(jumper)
end

function Update()
    Watch()
    local elapsed = Timing.m_Elapsed
    local moved = Flat(jumper - lastJumperPos)
    -- Small steps (a stumble) leave "behind" where it is, and it follows a
    -- turn no faster than a canopy turns: swung round at once (a bounce back
    -- on touching down), the camera would cut through him.
    if not landed and moved:length() > math.max(0.01, turning * elapsed) then
        moved:normalize()
        heading = Towards(heading, moved, turnRate * elapsed)
        heading:normalize()
    end
    if elapsed > 0 then
        local speed = (jumper - lastJumperPos):length() / elapsed
        if speed < stillSpeed and jumper.y < TargetPos.y + lowEnough then
            still = still + elapsed
        else
            still = 0
        end
        landed = landed or still >= stillTime
    end
    lastJumperPos = jumper

    local share = math.min(1, catchUp * elapsed)
    position = position + (Wanted() - position) * share
    Camera:SetPos(position)
    Camera:LookAt(jumper)
end
