#pragma once

// Which allocations of a run the out-of-memory tests make fail, and the
// line per run that scripts/oom_sweep.sh sums up.
//
// By default a test takes `points` allocations spread over the run, so that
// the suite stays within its time. The environment asks for others:
// QMT_OOM_STRIDE=1 fails every allocation of the run in turn (every
// second with 2, ...), QMT_OOM_POINTS spreads that many instead, and
// QMT_OOM_AT ("13,999") names the ones to look at closely. QMT_OOM_SHARD
// ("2/8") keeps every eighth of the chosen allocations, from the third on,
// so that one long run can be shared among processes. A value that is not
// what its variable takes (a number below 1, a sign, anything after the
// digits) is refused: the test fails with std::invalid_argument naming the
// variable, instead of sweeping other allocations than those asked for. An
// empty value is as none.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qmttest {

// The variable's value, null when it is unset or empty.
inline const char* OomSetting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

[[noreturn]] inline void OomRefuse(const char* name, const char* value, const char* takes)
{
    throw std::invalid_argument(std::string(name) + "=\"" + value + "\" is refused: it takes " + takes);
}

// The whole number at text (digits only, no sign), its end in end; false
// when there is none or it does not fit.
inline bool OomNumber(const char* text, const char*& end, unsigned long& number)
{
    if (*text < '0' || *text > '9')
        return false;
    char* stop = nullptr;
    errno = 0;
    number = std::strtoul(text, &stop, 10);
    end = stop;
    return errno == 0;
}

// The whole number above 0 that the variable holds, all of it; 0 when unset.
inline unsigned long OomCount(const char* name)
{
    const char* value = OomSetting(name);
    if (value == nullptr)
        return 0;
    const char* end = nullptr;
    unsigned long number = 0;
    if (!OomNumber(value, end, number) || *end != '\0' || number == 0)
        OomRefuse(name, value, "a whole number above 0");
    return number;
}

// The shard of QMT_OOM_SHARD ("k/n", 0 <= k < n): false when unset.
inline bool OomShard(unsigned long& index, unsigned long& shards)
{
    const char* shard = OomSetting("QMT_OOM_SHARD");
    if (shard == nullptr)
        return false;
    const char* end = nullptr;
    if (!OomNumber(shard, end, index) || *end != '/' || !OomNumber(end + 1, end, shards) || *end != '\0' ||
        shards == 0 || index >= shards)
        OomRefuse("QMT_OOM_SHARD", shard, "\"k/n\", whole numbers with k below n");
    return true;
}

// The chosen allocations, less those of other shards.
inline std::vector<unsigned long> OomKeepShard(std::vector<unsigned long> chosen)
{
    unsigned long index = 0;
    unsigned long shards = 1;
    if (!OomShard(index, shards) || shards == 1)
        return chosen;
    std::vector<unsigned long> kept;
    for (size_t i = index; i < chosen.size(); i += shards)
        kept.push_back(chosen[i]);
    return kept;
}

inline std::vector<unsigned long> OomPoints(unsigned long count, unsigned long points)
{
    std::vector<unsigned long> chosen;
    if (const char* named = OomSetting("QMT_OOM_AT")) {
        for (const char* at = named;; ++at) {
            const char* end = nullptr;
            unsigned long number = 0;
            if (!OomNumber(at, end, number) || number == 0 || (*end != ',' && *end != '\0'))
                OomRefuse("QMT_OOM_AT", named, "allocations numbered from 1, separated by commas (\"13,999\")");
            chosen.push_back(number);
            at = end;
            if (*at == '\0')
                break;
        }
        return chosen;
    }
    if (const unsigned long step = OomCount("QMT_OOM_STRIDE")) {
        for (unsigned long at = 1; at <= count; at = at + step < at ? count + 1 : at + step)
            chosen.push_back(at);
        return OomKeepShard(chosen);
    }
    if (const unsigned long asked = OomCount("QMT_OOM_POINTS"))
        points = asked;
    if (points > count)
        points = count;
    for (unsigned long i = 0; i < points && count > 0; ++i) {
        const unsigned long at = 1 + i * (count - 1) / (points > 1 ? points - 1 : 1);
        if (chosen.empty() || chosen.back() != at)
            chosen.push_back(at);
    }
    return OomKeepShard(chosen);
}

// One case of a sweep: the allocation that fails and the kinds of
// allocation it fails as.
struct OomCase
{
    unsigned long at;
    int kinds;
};

// The cases of a run of `count` allocations: each of the points chosen
// (OomPoints) as each of `kinds`, then each allocation that the joins of
// made objects to their holders made in the counting run (`joins`: the
// number and kind of each), as its own kind. A failure spread points rarely
// meet is thus met in every join, where a holder must give its object back
// when the join did not take. Where the environment names the allocations
// (QMT_OOM_AT, QMT_OOM_STRIDE) those are the cases, joins included or not;
// QMT_OOM_SHARD shares the join cases among the shards as well.
inline std::vector<OomCase> OomCases(unsigned long count, unsigned long points, const std::vector<int>& kinds,
                                     const std::vector<std::pair<unsigned long, int>>& joins)
{
    std::vector<OomCase> cases;
    for (unsigned long at : OomPoints(count, points)) {
        for (int kind : kinds)
            cases.push_back({at, kind});
    }
    if (OomSetting("QMT_OOM_AT") != nullptr || OomSetting("QMT_OOM_STRIDE") != nullptr)
        return cases;
    unsigned long index = 0;
    unsigned long shards = 1;
    OomShard(index, shards);
    const size_t spread = cases.size();
    for (size_t i = 0; i < joins.size(); ++i) {
        if (i % shards != index)
            continue;
        const OomCase joined{joins[i].first, joins[i].second};
        bool met = false;
        for (size_t c = 0; c < spread && !met; ++c)
            met = cases[c].at == joined.at && (cases[c].kinds & joined.kinds) != 0;
        if (!met)
            cases.push_back(joined);
    }
    return cases;
}

// Appends "format<TAB>road<TAB>allocations<TAB>cases<TAB>failed" to the
// file QMT_OOM_REPORT names, when it names one: a case that did not fail
// succeeded whole (the tests check either outcome). Only the first shard
// counts the run's allocations, so that the shards' lines add up.
inline void ReportSweep(const std::string& format, const std::string& road, unsigned long allocations, int cases,
                        int failed)
{
    const char* report = std::getenv("QMT_OOM_REPORT");
    if (report == nullptr || *report == '\0')
        return;
    unsigned long index = 0;
    unsigned long shards = 1;
    if (OomShard(index, shards) && index > 0)
        allocations = 0;
    if (std::FILE* file = std::fopen(report, "a")) {
        std::fprintf(file, "%s\t%s\t%lu\t%d\t%d\n", format.c_str(), road.c_str(), allocations, cases, failed);
        std::fclose(file);
    }
}

} // namespace qmttest
