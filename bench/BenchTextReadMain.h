#pragma once

// The whole of a read bench of a text format's grid file: the file the
// command line names, else one the bench writes; the format's parse alone
// and the whole read into a scene, each beside a plain strtod scan of the
// same file (warm, in this process); then, like with like, this program's
// whole process started afresh to read the file once beside the whole
// "assimp info" process. A fresh child started for that reads and exits.

#include "BenchChild.h"
#include "BenchClock.h"
#include "BenchFirstRead.h"
#include "BenchInput.h"
#include "BenchRead.h"

#include "object/VQmtSdkManager.h"

#include <cstdio>
#include <string>

namespace bench {
// name: the file written when none is named, by write(path); title: what
// the figures are of; parse(path): the format's parse alone, false when it
// failed. The exit status of the bench.
template <class Reader, class Write, class Parse>
int TextReadBenchMain(int argc, char** argv, const char* name, Write write, const char* title, Parse parse)
{
    if (IsFreshChild(argc, argv) && argc > 2)
        return ReadOnceInFreshChild<Reader>(argv[2]);
    BenchInput input;
    if (!input.Make(argc, argv, name, write))
        return 1;
    const std::string& path = input.Path();

    PrintLoad();
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    const double scan = MedianOf5([&] { Keep(ScanNumbers(path)); });
    bool ok = true;
    const double parsed = MedianOf5([&] { ok = parse(path) && ok; });
    const double read = MedianOf5([&] { ok = ReadNewScene<Reader>(*manager, path) && ok; });
    std::printf("%s (median of 5, CPU seconds)\n", title);
    Report("parse into the format model", parsed, "strtod scan", scan, 1.0, 1.0, "s");
    Report("read into a scene", read, "strtod scan", scan, 1.0, 1.0, "s");
    if (!ok)
        std::printf("the read FAILED\n");

    ok = ReportProcessBesideAssimpInfo("read into a scene", read, {path}, path) && ok;
    manager->Destroy();
    return ok ? 0 : 1;
}
} // namespace bench
