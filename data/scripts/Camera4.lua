-- Camera 4: orbits the jumper by mouse. Moving the mouse left and right goes
-- round him, up and down changes the height, the wheel the distance. With a
-- trajectory on show it orbits the middle of the trajectories' box, as much
-- further out as the box is long. It stays over the target's ground.
--
-- Globals set by the program before each call: Camera, Timing, JumperPos,
-- TrajectoryStart, TrajectoryFinish, MousePosition (x and y from 0 to 1
-- across the window, z the wheel), TargetPos.

local radius = 15          -- metres from the jumper with the wheel at rest
local nearest = 3
local farthest = 80
local wheelStep = 0.01     -- metres per unit of wheel movement
local lowest = math.rad(-10)
local highest = math.rad(80)
local clearance = 2        -- metres over the target's ground, at the least

local function Orbit()
    -- Both ends of the box are the jumper while he flies.
    local middle = (TrajectoryStart + TrajectoryFinish) * 0.5
    local extent = (TrajectoryFinish - TrajectoryStart):length()
    local angle = (MousePosition.x - 0.5) * 2 * math.pi
    local elevation = lowest + (1 - MousePosition.y) * (highest - lowest)
    local distance = extent + math.max(nearest, math.min(farthest, radius - MousePosition.z * wheelStep))
    local flat = distance * math.cos(elevation)
    local offset = CVector(flat * math.sin(angle), distance * math.sin(elevation), flat * math.cos(angle))
    local position = middle + offset
    -- Looked at from low down and far out, a landed jump's camera went under
    -- the ground, which hid the path from it.
    if position.y < TargetPos.y + clearance then
        position.y = TargetPos.y + clearance
    end
    Camera:SetPos(position)
    Camera:LookAt(middle)
end

function Initialize()
    Orbit()
end

function Update()
    Orbit()
end
