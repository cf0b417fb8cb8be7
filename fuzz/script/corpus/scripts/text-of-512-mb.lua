kept = string.rep("x", 512 * 2^20)
