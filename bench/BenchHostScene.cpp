// Creating many nodes in the host scene through HXL, flat and in a
// chain: the time per node at n and at n/10 (equal when creation is
// linear), beside a plain baseline that only stores n names in a map.
// DAG paths longer than the scene's depth bound are not followed, so a
// chain of 100000 costs as one of that depth from there on.

#include "host/HostSession.h"
#include "hxl/HxlScriptEngine.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>

using hoxa::HostSession;
using hoxa::HxlScriptEngine;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Microseconds per node for a script run on an empty scene.
double perNode(const std::string& script, long n)
{
    HostSession::instance().setEcho(false);
    HostSession::instance().resetScene();
    HxlScriptEngine& engine = HxlScriptEngine::install();
    auto start = std::chrono::steady_clock::now();
    bool ok = engine.interpreter().run(script);
    double seconds = secondsSince(start);
    if (!ok) {
        const auto& errors = engine.interpreter().errors();
        std::fprintf(stderr, "script failed: %s\n", errors.empty() ? "" : errors.back().c_str());
        return -1;
    }
    return seconds * 1e6 / static_cast<double>(n);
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

// The same chain without selecting each new node: selecting sets the
// node's whole path, which is as long as the chain is deep.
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
    return secondsSince(start) * 1e6 / static_cast<double>(n);
}

void report(const char* what, std::string (*script)(long), long n)
{
    double small = perNode(script(n / 10), n / 10);
    double large = perNode(script(n), n);
    std::printf("%-40s n=%-7ld %8.2f us/node   n=%-6ld %8.2f us/node   growth %5.2f   map baseline %6.3f us/name\n",
                what, n, large, n / 10, small, large / small, baseline(n));
}

} // namespace

int main()
{
    report("createNode, default names, flat", flat, 100000);
    report("createNode -n, flat", named, 100000);
    report("createNode -n -p last, chain", chain, 10000);
    report("createNode -n -p last, chain", chain, 100000);
    report("createNode -ss -n -p last, chain", chainUnselected, 10000);
    report("createNode -ss -n -p last, chain", chainUnselected, 100000);
    return 0;
}
