INC self.ctl
