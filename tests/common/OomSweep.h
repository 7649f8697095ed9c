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
// so that one long run can be shared among processes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qmttest {

// The shard of QMT_OOM_SHARD ("k/n", 0 <= k < n): false when unset or
// malformed.
inline bool OomShard(unsigned long& index, unsigned long& shards)
{
    const char* shard = std::getenv("QMT_OOM_SHARD");
    if (shard == nullptr)
        return false;
    char* end = nullptr;
    index = std::strtoul(shard, &end, 10);
    if (end == shard || *end != '/')
        return false;
    const char* second = end + 1;
    shards = std::strtoul(second, &end, 10);
    return end != second && *end == '\0' && shards > 0 && index < shards;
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
    if (const char* named = std::getenv("QMT_OOM_AT")) {
        for (char* end = nullptr; *named != '\0'; named = *end == ',' ? end + 1 : end) {
            const unsigned long at = std::strtoul(named, &end, 10);
            if (end == named)
                break;
            chosen.push_back(at);
        }
        return chosen;
    }
    if (const char* stride = std::getenv("QMT_OOM_STRIDE")) {
        const unsigned long step = std::strtoul(stride, nullptr, 10);
        if (step > 0) {
            for (unsigned long at = 1; at <= count; at += step)
                chosen.push_back(at);
            return OomKeepShard(chosen);
        }
    }
    const char* asked = std::getenv("QMT_OOM_POINTS");
    const long askedPoints = asked != nullptr ? std::atol(asked) : 0;
    if (askedPoints > 0)
        points = static_cast<unsigned long>(askedPoints);
    for (unsigned long i = 0; i < points && count > 0; ++i) {
        const unsigned long at = 1 + i * (count - 1) / (points > 1 ? points - 1 : 1);
        if (chosen.empty() || chosen.back() != at)
            chosen.push_back(at);
    }
    return OomKeepShard(chosen);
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
