string.find(("a"):rep(16), ("a*"):rep(16) .. "b")
