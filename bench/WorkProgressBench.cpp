// The cost of a progress call: VWorkProgress::Read and Report called once
// per item of a long loop inside a span, as the readers and writers call
// them, beside the same loop without them (its sum kept, so that the loop
// is not folded away), and beside the calls outside any span. Figures in
// nanoseconds per item; the goal is a few nanoseconds above the plain loop,
// whatever the number of values passed on.

#include "BenchClock.h"

#include <cstdio>

#include "base/core/VWorkProgress.h"

namespace {
const long kItems = 100000000;

volatile double gSink = 0.0;

double PlainLoop()
{
    double sum = 0.0;
    for (long i = 0; i < kItems; ++i)
        sum += static_cast<double>(i & 7);
    gSink = sum;
    return sum;
}

void ReadLoop()
{
    const VWorkProgress::Span span(10, 90, static_cast<double>(kItems) * 4.0);
    double sum = 0.0;
    for (long i = 0; i < kItems; ++i) {
        sum += static_cast<double>(i & 7);
        VWorkProgress::Read(4);
    }
    gSink = sum;
}

void ReportLoop(bool inSpan)
{
    double sum = 0.0;
    auto loop = [&] {
        for (long i = 0; i < kItems; ++i) {
            sum += static_cast<double>(i & 7);
            VWorkProgress::Report(static_cast<double>(i + 1), static_cast<double>(kItems));
        }
    };
    if (inSpan) {
        const VWorkProgress::Span span(10, 90);
        loop();
    } else {
        loop();
    }
    gSink = sum;
}
} // namespace

int main()
{
    std::printf("progress calls, one per item of %ld (CPU ns per item; median of 5)\n", kItems);
    const double plain = bench::MedianOf5([] { PlainLoop(); });
    const double read = bench::MedianOf5([] { ReadLoop(); });
    const double report = bench::MedianOf5([] { ReportLoop(true); });
    const double outside = bench::MedianOf5([] { ReportLoop(false); });
    bench::Report("Read(4 bytes) per item, in a span", read, "plain loop", plain, kItems, 1e9, "ns");
    bench::Report("Report(done, total) per item, in a span", report, "plain loop", plain, kItems, 1e9, "ns");
    bench::Report("Report(done, total) per item, no span", outside, "plain loop", plain, kItems, 1e9, "ns");
    return 0;
}
