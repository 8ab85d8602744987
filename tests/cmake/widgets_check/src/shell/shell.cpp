// Returns the constant 4 and calls none of the other functions.
int shell() { return 4; }
