CVector.__init(nil, 1, 2, 3)
