// Returns the constant 2; despite its name, it uses no widgets.
int lowScreen() { return 2; }
