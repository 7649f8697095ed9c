// Reads a channel cache of one float-vector channel frame after frame: on
// the reader's thread alone (the plain baseline), in read-ahead mode as it
// starts by default (the worker only when a processor is free for it), and
// with the worker started whatever the machine does; prints the three times
// over a few rounds.
//
//   bench_cache_read_ahead [frames [points [one|perframe]]]
// Defaults: 1000 frames of 100000 points in one data file per frame
// (about 1.2 GB in the system's temporary folder, removed at the end).

#include "components/otCache/otCacheFileAccessor.h"
#include "components/otCache/otCacheFileIffIO.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
otString::IString U(const std::string& text)
{
    return otString::IString(text.c_str(), otString::kUTF8);
}

bool WriteCache(const std::string& folder, otCacheFileAccessor::otCacheFileDistribution distribution, int frames,
                unsigned points)
{
    otCacheFileAccessor* cache = otCacheFileAccessor::createOtCacheFileAccessor();
    cache->setStorageLocation(U(folder));
    cache->setBaseFileName(U("bench"));
    cache->fDistribution = distribution;
    auto* io = new otCacheFileIffIO(otCacheFileIO::kWrite);
    cache->setFileAccessor(io);
    bool ok = true;
    if (distribution == otCacheFileAccessor::kOneFile)
        ok = io->openFile(cache->constructDataFilePathForOneFile()) && io->writeHeader(U("0.1"), 0, 1);
    unsigned channel = 0;
    ok = ok && cache->addChannel(U("p"), U("Points"), otCacheData::kFloatVectorArray, channel);
    std::vector<float> values(3 * size_t(points));
    for (int f = 0; ok && f < frames; ++f) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = float(f) + float(i) * 0.001f;
        cache->beginWriteAtTime(f * 250);
        ok = cache->addArrayData(channel, f * 250, values.data(), points);
        cache->endWriteAtTime();
    }
    ok = cache->endFileWrite() && ok;
    cache->unref();
    return ok;
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

enum class Mode
{
    kPlain,
    kReadAhead,
    kWorkerAlways
};

const int kRounds = 5;

// What the worker did in the read-ahead mode runs.
int gStarted = 0;
int gStopped = 0;

// Seconds to read every frame in order (wall clock; cpu: the process's
// processor time, both threads); checks one value per frame.
double ReadAll(const std::string& folder, int frames, unsigned points, Mode mode, bool& ok, double& cpu)
{
    const bool readAhead = mode != Mode::kPlain;
    otCacheFileAccessor* cache = otCacheFileAccessor::createOtCacheFileAccessor();
    auto* io = new otCacheFileIffIO(otCacheFileIO::kRead);
    cache->setFileAccessor(io);
    ok = cache->readDescriptionFile(U("bench"), U(folder));
    if (ok && cache->fDistribution == otCacheFileAccessor::kOneFile)
        ok = io->openFile(cache->constructDataFilePathForOneFile());
    if (ok && readAhead) {
        cache->setMemoryPreLoadQueueSize(6);
        if (mode == Mode::kWorkerAlways)
            cache->setReadAheadWorkerRule(otCacheFileAccessor::kWorkerAlways);
        ok = cache->startMultiThreadRead(false);
    }
    const bool started = cache->isReadAheadWorkerRunning();
    std::vector<float> values(3 * size_t(points));
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ProcessSeconds();
    for (int f = 0; ok && f < frames; ++f) {
        void* buffer = values.data();
        unsigned length = 0;
        ok = cache->getArrayDataAtTime(0, f * 250, points, buffer, length) && values[0] == float(f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    cpu = ProcessSeconds() - cpuBegin;
    if (readAhead) {
        if (mode == Mode::kReadAhead) {
            gStarted += started ? 1 : 0;
            gStopped += started && !cache->isReadAheadWorkerRunning() ? 1 : 0;
        }
        cache->stopMultiThreadRead();
    }
    cache->unref();
    return seconds;
}

void RemoveFolder(const std::string& folder)
{
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                std::remove((folder + name).c_str());
        }
        closedir(dir);
    }
    rmdir(folder.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned points = argc > 2 ? unsigned(std::atoi(argv[2])) : 100000u;
    const bool oneFile = argc > 3 && std::string(argv[3]) == "one";
    if (frames <= 0 || points == 0) {
        std::fprintf(stderr, "usage: %s [frames [points [one|perframe]]]\n", argv[0]);
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/cachebenchXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        return 1;
    const std::string folder = std::string(name.data()) + "/";

    const auto distribution = oneFile ? otCacheFileAccessor::kOneFile : otCacheFileAccessor::kOneFilePerFrame;
    if (!WriteCache(folder, distribution, frames, points)) {
        std::fprintf(stderr, "writing the cache failed\n");
        RemoveFolder(folder);
        return 1;
    }
    // Warm the system's file cache once so every run reads alike.
    bool ok = true;
    double cpu = 0;
    ReadAll(folder, frames, points, Mode::kPlain, ok, cpu);
    // Rounds of the three runs in turn, so a busy moment of the machine or
    // the place in a round falls on all of them alike; each line gives the
    // fastest, the median and the slowest round.
    const Mode modes[] = {Mode::kPlain, Mode::kReadAhead, Mode::kWorkerAlways};
    const char* names[] = {"plain reads (baseline)", "read-ahead mode", "worker always started"};
    std::vector<double> wall[3], processor[3];
    bool allOk = true;
    for (int round = 0; round < kRounds; ++round) {
        // Each run comes first, second and third in some round.
        for (int turn = 0; turn < 3; ++turn) {
            const int m = (round + turn) % 3;
            bool runOk = false;
            wall[m].push_back(ReadAll(folder, frames, points, modes[m], runOk, cpu));
            processor[m].push_back(cpu);
            allOk = allOk && runOk;
        }
    }
    std::printf("%d frames of %u points (%s), %d rounds: fastest / median / slowest wall clock (processor)\n", frames,
                points, oneFile ? "one data file" : "one file per frame", kRounds);
    for (int m = 0; m < 3; ++m) {
        std::sort(wall[m].begin(), wall[m].end());
        std::sort(processor[m].begin(), processor[m].end());
        std::printf("  %-24s %.3f / %.3f / %.3f s (%.3f / %.3f / %.3f s)\n", names[m], wall[m].front(),
                    wall[m][kRounds / 2], wall[m].back(), processor[m].front(), processor[m][kRounds / 2],
                    processor[m].back());
    }
    std::printf("  read-ahead mode: worker started in %d of %d rounds, stopped as it fell behind in %d\n", gStarted,
                kRounds, gStopped);
    if (!allOk)
        std::printf("  FAILED: a frame read wrong\n");
    RemoveFolder(folder);
    return allOk ? 0 : 1;
}
