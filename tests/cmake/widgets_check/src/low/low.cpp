// Returns the constant 1, without arguments, state or any other code.
int low() { return 1; }
