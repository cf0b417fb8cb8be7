for k in a, b, c, d do local function f() end end
