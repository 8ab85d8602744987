// Returns the constant 3 and needs no other code to do so.
int high() { return 3; }
