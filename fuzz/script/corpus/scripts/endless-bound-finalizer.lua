class "Spin" function Spin:__finalize() while true do end end local s = Spin() s = nil collectgarbage()
CVector.__finalize = function() while true do end end
