// The program each layer check links: nothing of its own, so every symbol
// the library under check names must come from the library itself or from
// the ones below it.
int main() { return 0; }
