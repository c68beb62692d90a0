#include <vorna.h>

int main() { return 0; }
