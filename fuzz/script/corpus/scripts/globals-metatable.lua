setmetatable(_G, {__newindex = function() error("boom") end, __index = function() error("boom") end})
function Initialize() end
function Update() end
function CalculateForce() return CVector(0, 0, 0) end
