#pragma once

// Included once by a target whose inputs each reach tens of thousands of
// coverage features (the scene readers): libFuzzer's default (entropic)
// schedule updates a frequency table for every feature of every run, which
// took half of such a run's time. These targets run with the plain schedule
// unless the command line asks for another ("-entropic=1" given later wins).

#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char plainSchedule[] = "-entropic=0";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), plainSchedule);
    *argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    return 0;
}
