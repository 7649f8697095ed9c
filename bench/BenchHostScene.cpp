// Creating and deleting many nodes in the host scene through HXL, flat
// and in a chain, removing namespaces beside many nodes, and animating
// nodes by name (setAttr and setKeyframe, then getAttr through the curves
// the keys made, which reads each plug's connection): the time per
// node (or namespace) at n and at n/10 (equal when the work is linear),
// beside a plain baseline that only stores n names in a map. DAG paths
// longer than the scene's depth bound are not followed, so a chain of
// 100000 costs as one of that depth from there on.

#include "BenchClock.h"
#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>

using hoxa::HostSession;
using hoxa::HxlScriptEngine;

namespace {

bool runScript(HxlScriptEngine& engine, const std::string& script)
{
    if (engine.interpreter().run(script)) {
        return true;
    }
    const auto& errors = engine.interpreter().errors();
    std::fprintf(stderr, "script failed: %s\n", errors.empty() ? "" : errors.back().c_str());
    return false;
}

// Microseconds per node for a script run on an empty scene, after an
// untimed setup script.
double perNode(const std::string& setup, const std::string& script, long n)
{
    HostSession::instance().setEcho(false);
    HostSession::instance().resetScene();
    HxlScriptEngine& engine = HxlScriptEngine::install();
    // The figures are of the host's work at sizes beyond a script's time
    // limit in a slow build.
    engine.interpreter().setTimeLimit(0);
    engine.interpreter().setStepLimit(1L << 40);
    if (!setup.empty() && !runScript(engine, setup)) {
        return -1;
    }
    auto start = std::chrono::steady_clock::now();
    bool ok = runScript(engine, script);
    double seconds = bench::SecondsSince(start);
    return ok ? seconds * 1e6 / static_cast<double>(n) : -1;
}

std::string loop(long from, long to, const std::string& body)
{
    return "int $i; for ($i = " + std::to_string(from) + "; $i < " + std::to_string(to) + "; $i++) { " + body + " }";
}

std::string flat(long n)
{
    return "int $i; for ($i = 0; $i < " + std::to_string(n) + "; $i++) { createNode transform; }";
}

std::string named(long n)
{
    return "int $i; for ($i = 0; $i < " + std::to_string(n) + "; $i++) { createNode transform -n (\"n\" + $i); }";
}

std::string chain(long n)
{
    return "string $last = `createNode transform -n c0`; int $i; for ($i = 1; $i < " + std::to_string(n) +
           "; $i++) { $last = `createNode transform -n (\"c\" + $i) -p $last`; }";
}

// The same chain without selecting each new node.
std::string chainUnselected(long n)
{
    return "string $last = `createNode transform -n c0`; int $i; for ($i = 1; $i < " + std::to_string(n) +
           "; $i++) { $last = `createNode transform -ss -n (\"c\" + $i) -p $last`; }";
}

double baseline(long n)
{
    std::unordered_map<std::string, long> names;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        names.emplace("transform" + std::to_string(i), i);
    }
    return bench::SecondsSince(start) * 1e6 / static_cast<double>(n);
}

// A script made for a count: the untimed setup and the timed work.
struct Job
{
    std::string (*setup)(long);
    std::string (*script)(long);
};

std::string none(long)
{
    return std::string();
}

std::string deleteOldestFirst(long n)
{
    return loop(0, n, "delete (\"n\" + $i);");
}

std::string deleteNewestFirst(long n)
{
    return "int $i; for ($i = " + std::to_string(n - 1) + "; $i >= 0; $i--) { delete (\"n\" + $i); }";
}

std::string deleteLeafFirst(long n)
{
    return "int $i; for ($i = " + std::to_string(n - 1) + "; $i >= 0; $i--) { delete (\"c\" + $i); }";
}

// Namespaces added and removed beside n nodes in the root namespace.
std::string namespaces(long n)
{
    return loop(0, n, "namespace -add (\"ns\" + $i); namespace -rm (\"ns\" + $i);");
}

// Every node keyed by name on two channels at two frames.
std::string animate(long n)
{
    return loop(0, n,
                "string $n = \"n\" + $i; setAttr ($n + \".tx\") $i; setKeyframe -t 1 ($n + \".tx\"); "
                "setAttr ($n + \".ry\") 2; setKeyframe -t 1 ($n + \".ry\"); setKeyframe -t 10 -v 5 ($n + \".tx\");");
}

std::string namedAndAnimated(long n)
{
    return named(n) + animate(n);
}

// Reads every keyed channel at a frame between its keys.
std::string readKeyed(long n)
{
    return "currentTime 5; float $sum = 0; " +
           loop(0, n, "$sum += `getAttr (\"n\" + $i + \".tx\")` + `getAttr (\"n\" + $i + \".ry\")`;");
}

// Text the name of a figure must hold to be run (all when empty).
std::string gOnly;

void report(const char* what, Job job, long n)
{
    if (std::string(what).find(gOnly) == std::string::npos) {
        return;
    }
    double small = perNode(job.setup(n / 10), job.script(n / 10), n / 10);
    double large = perNode(job.setup(n), job.script(n), n);
    std::printf("%-40s n=%-7ld %8.2f us/node   n=%-6ld %8.2f us/node   growth %5.2f   map baseline %6.3f us/name\n",
                what, n, large, n / 10, small, large / small, baseline(n));
}

} // namespace

int main(int argc, char** argv)
{
    // An argument runs only the figures whose names hold it.
    gOnly = argc > 1 ? argv[1] : "";
    report("createNode, default names, flat", {none, flat}, 100000);
    report("createNode -n, flat", {none, named}, 100000);
    report("createNode -n -p last, chain", {none, chain}, 10000);
    report("createNode -n -p last, chain", {none, chain}, 100000);
    report("createNode -ss -n -p last, chain", {none, chainUnselected}, 10000);
    report("createNode -ss -n -p last, chain", {none, chainUnselected}, 100000);
    report("delete, flat, oldest first", {named, deleteOldestFirst}, 100000);
    report("delete, flat, newest first", {named, deleteNewestFirst}, 100000);
    report("delete, chain, leaf first", {chain, deleteLeafFirst}, 10000);
    report("namespace -add/-rm beside n nodes", {named, namespaces}, 100000);
    report("setAttr + setKeyframe by name, flat", {named, animate}, 100000);
    report("getAttr of keyed channels, flat", {namedAndAnimated, readKeyed}, 100000);
    return 0;
}
