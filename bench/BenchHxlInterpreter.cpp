// Speed of the HXL interpreter on plain loops, beside the same loops in
// Python (when python3 is on the path) and in C++ on boxed values.

#include "BenchClock.h"
#include "hxl/HxlInterpreter.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

using hoxa::HxlInterpreter;
using hoxa::HxlValue;

namespace {

// Microseconds per iteration of an HXL loop of n iterations, or -1 when
// the script fails.
double hxlLoop(const std::string& setup, const std::string& body, long n)
{
    HxlInterpreter hxl;
    std::string script = setup + " int $i; for ($i = 0; $i < " + std::to_string(n) + "; $i++) { " + body + " }";
    auto start = std::chrono::steady_clock::now();
    bool ok = hxl.run(script);
    double seconds = bench::SecondsSince(start);
    if (!ok) {
        std::fprintf(stderr, "script failed: %s\n", hxl.errors().empty() ? "" : hxl.errors().back().c_str());
        return -1;
    }
    return seconds * 1e6 / static_cast<double>(n);
}

// The same loop in Python, timed by Python itself; -1 without python3.
double pythonLoop(const std::string& setup, const std::string& body, long n)
{
    std::string program = "import time\ndef run():\n    " + setup +
                          "\n    i = 0\n    t = time.perf_counter()\n"
                          "    while i < " +
                          std::to_string(n) + ":\n        " + body +
                          "\n        i += 1\n"
                          "    return (time.perf_counter() - t) * 1e6 / " +
                          std::to_string(n) + "\nprint(run())\n";
    std::string command = "python3 -c '" + program + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    double perIteration = -1;
    if (std::fscanf(pipe, "%lf", &perIteration) != 1) {
        perIteration = -1;
    }
    pclose(pipe);
    return perIteration;
}

// The arithmetic loop in C++ with every value boxed on the heap, as a
// dynamic language without an interpreter would hold them.
double boxedLoop(long n)
{
    struct Box
    {
        long value;
    };
    auto x = std::make_shared<Box>(Box{0});
    auto i = std::make_shared<Box>(Box{0});
    auto start = std::chrono::steady_clock::now();
    while (i->value < n) {
        auto product = std::make_shared<Box>(Box{i->value * 3});
        auto sum = std::make_shared<Box>(Box{x->value + product->value});
        x = std::make_shared<Box>(Box{sum->value % 1000});
        i = std::make_shared<Box>(Box{i->value + 1});
    }
    double seconds = bench::SecondsSince(start);
    if (x->value < 0) {
        std::printf("unexpected\n");
    }
    return seconds * 1e6 / static_cast<double>(n);
}

// Appending to a C++ string, the floor for any "+=" loop.
double plainAppend(long n)
{
    std::string s;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        s += "ab";
    }
    double seconds = bench::SecondsSince(start);
    if (s.size() != static_cast<size_t>(n) * 2) {
        std::printf("unexpected\n");
    }
    return seconds * 1e6 / static_cast<double>(n);
}

void report(const char* what, double hxl, const char* baseline, double base)
{
    std::printf("%-38s hxl %8.4f us/iter", what, hxl);
    if (base > 0) {
        std::printf("   %-22s %8.4f us/iter   ratio %6.2f", baseline, base, hxl / base);
    }
    std::printf("\n");
}

} // namespace

int main()
{
    const long n = 1000000;
    const char* arithmetic = "$x = ($x + $i * 3) % 1000;";
    double loop = hxlLoop("int $x = 0;", arithmetic, n);
    report("arithmetic loop, 1e6", loop, "python3", pythonLoop("x = 0", "x = (x + i * 3) % 1000", n));
    report("arithmetic loop, 1e6", loop, "boxed C++", boxedLoop(n));

    // Appending stays linear: the cost per iteration does not grow with n.
    double small = hxlLoop("string $s = \"\";", "$s += \"ab\";", n / 10);
    double large = hxlLoop("string $s = \"\";", "$s += \"ab\";", n);
    report("string +=, 1e5", small, "python3", pythonLoop("s = \"\"", "s += \"ab\"", n / 10));
    report("string +=, 1e6", large, "C++ std::string +=", plainAppend(n));
    report("string = $s + ..., 1e6", hxlLoop("string $s = \"\";", "$s = $s + \"ab\";", n),
           "C++ std::string +=", plainAppend(n));

    const long big = 10000000;
    double perIteration = hxlLoop("int $x = 0;", arithmetic, big);
    std::printf("%-38s %s in %.2f s under the default step limit\n", "arithmetic loop, 1e7",
                perIteration < 0 ? "stopped" : "ran",
                perIteration < 0 ? 0.0 : perIteration * static_cast<double>(big) / 1e6);
    return 0;
}
