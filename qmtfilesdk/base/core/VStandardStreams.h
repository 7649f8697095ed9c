#pragma once

#include <fcntl.h>
#include <unistd.h>

// The standard descriptors a program was started without. A program started
// with standard output closed (`>&-`) would hand descriptor 1 to the first
// file it opens, and what it prints would then land in that file (an input,
// a file being written); its name /dev/stdout would lead there too. Each
// closed one of 0, 1 and 2 is held by /dev/null opened for reading only, so
// that no file of the program's gets it: a read of it ends at once and a
// write to it fails (EBADF), as on the closed descriptor.
//
// Called first thing in main; returns the closed ones as bits (1 << fd),
// so that the program can say that a stream it was asked to write is
// closed.
inline unsigned VStandardStreamsHold()
{
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1)
            continue;
        closed |= 1u << fd;
        const int held = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        // The lowest free descriptor is the closed one; any other is not
        // kept.
        if (held >= 0 && held != fd)
            ::close(held);
    }
    return closed;
}
