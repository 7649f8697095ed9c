#include "app/HoxaApplication.h"

#include <iostream>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        return hoxa::HoxaApplication::run(args);
    } catch (const std::bad_alloc&) {
        // Scripts fail on their own when memory runs out; this is the rest.
        std::cerr << "hoxa: out of memory\n";
        return 1;
    }
}
