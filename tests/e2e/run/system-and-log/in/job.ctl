SYSTEM 'printf hi > S.OUT'
LOG 'LOGGED'
