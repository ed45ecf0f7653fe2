/*
 * Writes the bad index to stderr, then aborts without unwinding the stack.
 */
#include "HZR_IndexError.h"

#include <cstdio>
#include <cstdlib>

void HZR_IndexError(int index, int count)
{
    std::fprintf(stderr, "jaxo: array index %d out of range (count %d)\n", index, count);
    std::fflush(stderr);
    std::abort();
}
