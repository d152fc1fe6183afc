#include "core/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void returnFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed blocks of its main heap for the next allocation; other C
    // libraries (MinGW's) give large blocks back by themselves.
    malloc_trim(0);
#endif
}
