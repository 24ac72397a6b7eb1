/* Three bare words, one to a line; nothing is declared here. */
z1
z2
z3
