// The program of a link check: a library linked whole with only the
// libraries it may use. It is never run; that it links is the check.
int main() { return 0; }
