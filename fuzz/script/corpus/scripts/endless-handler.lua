function Update() xpcall(function() error("x") end, function(m) while true do end end) end
function Initialize() Update() end
function CalculateForce() Update() return CVector(0, 0, 0) end
