// The floor for the time to the first byte: a program linked like the parrot
// that writes one byte as the very first thing it does.

#include <unistd.h>

int main()
{
    return write(STDOUT_FILENO, "x", 1) == 1 ? 0 : 1;
}
