#include "app/HoxaApplication.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return hoxa::HoxaApplication::run(args);
}
