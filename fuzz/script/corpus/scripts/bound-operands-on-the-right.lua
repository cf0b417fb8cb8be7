local v, q, t = CVector(1, 2, 3), CQuaternion(1, 0, 0, 0), CTiming()
function Initialize() end
function Update()
    pcall(function() return "jumper at " .. v end)
    pcall(function() return v > 5 end)
    pcall(function() return 1 < v end)
    pcall(function() return 1 <= t end)
    pcall(function() return 3 % v end)
    pcall(function() return 2 ^ q end)
    pcall(function() return "x" .. CVector(1, 2, 3) end)
    pcall(function() return 1 .. CTiming() end)
    pcall(function() return {} .. v end)
    pcall(function() return setmetatable({}, {__lt = function() return true end}) < q end)
end
function CalculateForce()
    Update()
    return CVector(0, 0, 0)
end
Update()
CollisionResult = "Landed " .. tostring(v)
Score = 1
