// Numbers repeats of one name with the 3DS renaming strategy (Box, Box1,
// Box2, ...) beside a plain baseline: inserting the same names into a
// std::set. The ratio stays flat from 20,000 to 200,000 repeats: each repeat
// tries one number, not a scan from 1.

#include "BenchClock.h"

#include <cstdio>
#include <set>
#include <string>

#include "vqmtio/3ds/writer/VRenamingStrategy3DS.h"

int main()
{
    for (int repeats : {20000, 200000}) {
        const double renaming = bench::MedianOf5([&] {
            VRenamingStrategy3DS strategy;
            for (int i = 0; i < repeats; ++i) {
                std::string name = "Box";
                strategy.Rename(name, 10);
                bench::Keep(name);
            }
        });
        const double baseline = bench::MedianOf5([&] {
            std::set<std::string> names;
            for (int i = 0; i < repeats; ++i)
                names.insert("Box" + std::to_string(i));
            bench::Keep(names);
        });
        char what[64];
        std::snprintf(what, sizeof what, "%d repeats of one name, per repeat", repeats);
        bench::Report(what, renaming, "std::set insert", baseline, repeats, 1e9, "ns");
    }
    return 0;
}
