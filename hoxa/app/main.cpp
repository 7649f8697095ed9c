#include "app/HoxaApplication.h"
#include "base/core/VAddressSpace.h"
#include "base/core/VStandardStreams.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>


namespace {

// Whether the program has the room to start. The C++ runtime takes its
// emergency room for exceptions (from which std::bad_alloc is thrown once
// memory has run out) while the program loads, and goes on without it,
// unsaid, when it finds no room; the first want of memory would then end
// the program (std::terminate) instead of failing what ran short. The
// runtime finds no room only when less than 1 MB can be mapped, so a
// program that cannot map 2 MB at the start of main stops at once.
bool RoomToStart()
{
    return VAddressSpaceHasRoom(size_t(2) << 20);
}

} // namespace

int main(int argc, char** argv)
{
    // A closed standard stream is held, so that no file the host opens
    // takes its descriptor; printing to it fails as on the closed stream.
    VStandardStreamsHold();
    if (!RoomToStart()) {
        std::fputs("hoxa: out of memory\n", stderr);
        return 1;
    }
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return hoxa::HoxaApplication::run(args);
    } catch (const std::bad_alloc&) {
        // Scripts fail on their own when memory runs out; this is the rest.
        std::cerr << "hoxa: out of memory\n";
        return 1;
    }
}
