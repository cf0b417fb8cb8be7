local step = ipairs(setmetatable({}, {})) step(5, 0)
