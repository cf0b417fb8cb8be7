function Update() end
function CalculateForce() return CVector(Pos.x * 0.1, math.sin(Time or 0), 0) end
function Initialize() Camera:SetPos(CVector(1, 2, 3)) Camera:LookAt(CVector.ZERO) end
