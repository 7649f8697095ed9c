/*
 * Loads, shares and writes point caches made of a description file plus either one data file or
 * one file per sampled time. load works out which data files to expect, parses them into mData and
 * builds mByChannel, which lists each channel's samples by time and points into mData by index.
 * pointsAt and times answer from that index. open keeps loaded caches in a static map under a
 * mutex and reloads one when its stamp changes. write names its files through the same functions
 * as load, so both sides agree.
 */
#include "host/HostCache.h"

#include "host/HostFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hoxa {

namespace {

// Frame and tick texts are held to this: past any 32-bit cache time, and
// a frame times the ticks per frame stays far from overflow.
constexpr long long kFarTime = 1LL << 31;

// What identifies a file's content for reuse: its size and change time.
std::string stamp(const std::string& path)
{
    struct stat st
    {
    };
    // A missing file gets a stamp of its own, so its appearing or vanishing also counts as a
    // change.
    if (stat(path.c_str(), &st) != 0) {
        return "-";
    }
    return std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The time a per-frame data file's name stands for; false when the name
// is not one of the cache's. Frame and tick are leading decimal integers.
bool timeOfName(const std::string& entry, const std::string& base, int timePerFrame, long long& time)
{
    // For base "sim" and 250 per frame, "simFrame12Tick5.hc" gives 12 * 250 + 5 = 3005. Without a
    // Tick part the tick is 0.
    std::string trunk = entry;
    size_t dot = trunk.rfind('.');
    if (dot != std::string::npos) {
        trunk = trunk.substr(0, dot);
    }
    const std::string prefix = base + "Frame";
    if (trunk.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    std::string rest = trunk.substr(prefix.size());
    size_t tick = rest.find("Tick");
    std::string frameText = tick == std::string::npos ? rest : rest.substr(0, tick);
    std::string tickText = tick == std::string::npos ? std::string("0") : rest.substr(tick + 4);
    // Names past the range of cache times stand for no time of the cache.
    auto leading = [](const std::string& text) {
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        return v > kFarTime ? kFarTime : (v < -kFarTime ? -kFarTime : v);
    };
    time = leading(frameText) * timePerFrame + leading(tickText);
    return true;
}

} // namespace

std::string HostCache::descriptionPath(const std::string& directory, const std::string& base)
{
    return directory + "/" + base + ".xml";
}

std::string HostCache::dataFileName(const std::string& base, int distribution, int time, int timePerFrame)
{
    if (distribution != HostCacheDescription::kOneFilePerFrame) {
        return base + ".hc";
    }
    // Splits a time the way timeOfName joins it: 3005 at 250 per frame is frame 12, tick 5, and
    // 3000 has no Tick part. A timePerFrame of 0 or less counts as 1, which avoids dividing by
    // zero.
    int perFrame = timePerFrame > 0 ? timePerFrame : 1;
    int frame = time / perFrame;
    int tick = time % perFrame;
    return base + "Frame" + std::to_string(frame) + (tick > 0 ? "Tick" + std::to_string(tick) : std::string()) + ".hc";
}

bool HostCache::load(const std::string& directory, const std::string& base, std::string& error)
{
    // Everything is collected in a separate object and moved into this one at the end, so a load
    // that returns false leaves the cache as it was.
    HostCache read;
    read.mDirectory = directory;
    read.mBase = base;
    const std::string path = descriptionPath(directory, base);
    std::string text;
    std::string why;
    if (!HostFile::read(path, kMaxDescriptionBytes, text, why)) {
        error = "cannot read the cache description: " + why;
        return false;
    }
    if (!read.description.parse(text, error)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    const HostCacheDescription& d = read.description;
    std::vector<std::pair<long long, std::string>> files;
    if (d.distribution == HostCacheDescription::kOneFile) {
        // Time 0 is a filler here; the samples of a single file bring their own times.
        files.emplace_back(0, dataFileName(base, d.distribution, 0, d.timePerFrame));
    } else {
        if (d.timePerFrame <= 0) {
            error = "\"" + path + "\": no time per frame";
            return false;
        }
        long long first = 0;
        long long last = 0;
        for (size_t i = 0; i < d.channels.size(); ++i) {
            first = i == 0 ? d.channels[i].start : std::min<long long>(first, d.channels[i].start);
            last = i == 0 ? d.channels[i].end : std::max<long long>(last, d.channels[i].end);
        }
        // Regular channels say which times they hold; irregular ones are
        // found from the names of the files in the folder.
        bool irregular = false;
        for (const HostCacheDescription::Channel& c : d.channels) {
            irregular = irregular || !c.regular;
            long long step = c.rate > 0 ? c.rate : 1;
            // A rate of 0 or less stands for one time, the start. The size test lets the list grow
            // one past kMaxDataFiles, just enough for the check after the folder scan to report
            // it.
            for (long long t = c.start; c.regular && t <= c.end && files.size() <= kMaxDataFiles; t += step) {
                files.emplace_back(t, dataFileName(base, d.distribution, static_cast<int>(t), d.timePerFrame));
                if (c.rate <= 0) {
                    break;
                }
            }
        }
        DIR* folder = irregular ? opendir(directory.c_str()) : nullptr;
        if (irregular && !folder) {
            error = "cannot list the cache folder \"" + directory + "\"";
            return false;
        }
        while (dirent* entry = folder ? readdir(folder) : nullptr) {
            long long time = 0;
            std::string name = entry->d_name;
            // Any extension names the time; its data file is read.
            if (timeOfName(name, base, d.timePerFrame, time) && time >= first && time <= last) {
                files.emplace_back(time, dataFileName(base, d.distribution, static_cast<int>(time), d.timePerFrame));
            }
            // Leaves the loop instead of returning, so that closedir still runs.
            if (files.size() > kMaxDataFiles) {
                break;
            }
        }
        if (folder) {
            closedir(folder);
        }
        if (files.size() > kMaxDataFiles) {
            error = "\"" + path + "\": too many data files";
            return false;
        }
        // Channels sampled at the same times name the same files, as do folder entries that differ
        // only in extension. Sorting puts equal pairs side by side for unique: two channels over
        // the same 24 frames shrink from 48 entries to 24.
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
    }
    // Counts the bytes of all data files together; each read may use only what is left of
    // kMaxDataBytes.
    size_t dataBytes = 0;
    for (const auto& file : files) {
        std::string bytes;
        const std::string dataPath = directory + "/" + file.second;
        // Only ENOENT skips a file of a per-frame cache; after any other stat failure the read is
        // still tried.
        struct stat info;
        // A time whose file is missing holds no sample of a per-frame cache.
        if (d.distribution == HostCacheDescription::kOneFilePerFrame && stat(dataPath.c_str(), &info) != 0 &&
            errno == ENOENT) {
            continue;
        }
        if (!HostFile::read(dataPath, kMaxDataBytes - dataBytes, bytes, why)) {
            error = "cannot read the cache data: " + why;
            // After the first file the limit given to read is just the remainder, so the message
            // is replaced by one naming the total. The test depends on the words "is larger than"
            // in HostFile's message.
            if (dataBytes > 0 && why.find("is larger than") != std::string::npos) {
                error = "\"" + path + "\": the data files hold more than the " +
                        HostFile::sizeText(kMaxDataBytes) + " the host reads of a cache";
            }
            return false;
        }
        // Added before bytes is moved from, after which its size can no longer be relied on.
        dataBytes += bytes.size();
        HostCacheData data;
        if (!data.parse(std::move(bytes), error)) {
            error = "\"" + dataPath + "\": " + error;
            return false;
        }
        // The position this file gets in mData with the push_back below. Samples refer to it by
        // index, which stays valid while the vector grows.
        const size_t index = read.mData.size();
        for (size_t s = 0; s < data.samples.size(); ++s) {
            // In a per-frame cache the time from the file list counts, whatever time the sample
            // itself carries.
            int time =
                d.distribution == HostCacheDescription::kOneFile ? data.samples[s].time : static_cast<int>(file.first);
            read.mByChannel[data.samples[s].channel].push_back(Stored{time, index, s});
        }
        read.mDataFiles.push_back(dataPath);
        read.mData.push_back(std::move(data));
    }
    for (auto& entry : read.mByChannel) {
        // Sorted by time; of two samples of one time the first written stays.
        std::stable_sort(entry.second.begin(), entry.second.end(),
                         [](const Stored& a, const Stored& b) { return a.time < b.time; });
        entry.second.erase(std::unique(entry.second.begin(), entry.second.end(),
                                       [](const Stored& a, const Stored& b) { return a.time == b.time; }),
                           entry.second.end());
    }
    *this = std::move(read);
    return true;
}

// The result is shared and const: a caller's cache lives on after the map replaces or drops its
// entry.
std::shared_ptr<const HostCache> HostCache::open(const std::string& directory, const std::string& base,
                                                 std::string& error)
{
    struct Entry
    {
        std::string stamp;
        std::shared_ptr<const HostCache> cache;
    };
    static std::mutex lock;
    static std::map<std::string, Entry> loaded;
    const std::string path = descriptionPath(directory, base);
    if (!HostFile::checkName(path, error)) {
        return nullptr;
    }
    // The folder's change time moves when entries are added, removed or renamed, which covers
    // per-frame files coming and going. The stamp is taken before loading, so a description
    // changed during the load no longer matches and is read again next time.
    std::string now = stamp(path) + "|" + stamp(directory + "/" + base + ".hc") + "|" + stamp(directory);
    // Held through the load, so two threads opening one cache do not both read it; opens of other
    // caches wait too.
    std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.find(path);
    if (it != loaded.end() && it->second.stamp == now) {
        return it->second.cache;
    }
    auto cache = std::make_shared<HostCache>();
    if (!cache->load(directory, base, error)) {
        loaded.erase(path);
        return nullptr;
    }
    // Bounds the map: at 64 entries all are dropped, and later opens load again.
    if (loaded.size() >= 64) {
        loaded.clear();
    }
    loaded[path] = Entry{now, cache};
    return cache;
}

// Outside the sampled range the nearest sample is held; between two samples values are blended
// linearly. False means an unknown channel, which leaves points untouched, or a result without
// values.
bool HostCache::pointsAt(const std::string& channel, int time, std::vector<double>& points) const
{
    auto it = mByChannel.find(channel);
    if (it == mByChannel.end() || it->second.empty()) {
        return false;
    }
    const std::vector<Stored>& stored = it->second;
    auto next = std::lower_bound(stored.begin(), stored.end(), time, [](const Stored& s, int t) { return s.time < t; });
    auto valuesOf = [this](const Stored& s) { return mData[s.file].values(mData[s.file].samples[s.sample]); };
    if (next == stored.end()) {
        points = valuesOf(stored.back());
    } else if (next->time == time || next == stored.begin()) {
        points = valuesOf(*next);
    } else {
        const Stored& before = *(next - 1);
        std::vector<double> a = valuesOf(before);
        std::vector<double> b = valuesOf(*next);
        // Samples of different sizes cannot be paired value by value, so the earlier one is held.
        if (a.size() != b.size()) {
            points = std::move(a);
        } else {
            // With samples at 100 and 200, time 125 gives u = 0.25, and values 4 and 8 blend to 5.
            // The divisor is not zero, as load keeps one sample per time.
            double u = double(time - before.time) / double(next->time - before.time);
            points.resize(a.size());
            for (size_t i = 0; i < a.size(); ++i) {
                points[i] = a[i] + (b[i] - a[i]) * u;
            }
        }
    }
    return !points.empty();
}

// Ascending and without repeats, as load leaves them; empty for an unknown channel.
std::vector<int> HostCache::times(const std::string& channel) const
{
    std::vector<int> out;
    auto it = mByChannel.find(channel);
    if (it != mByChannel.end()) {
        for (const Stored& s : it->second) {
            out.push_back(s.time);
        }
    }
    return out;
}

// Files that load skipped as missing are not listed.
std::vector<std::string> HostCache::files() const
{
    std::vector<std::string> out{descriptionPath(mDirectory, mBase)};
    out.insert(out.end(), mDataFiles.begin(), mDataFiles.end());
    return out;
}

bool HostCache::write(const std::string& directory, const std::string& base, const Frames& frames, std::string& error)
{
    // points needs one entry for each time. A positive timePerFrame is required because load
    // refuses a per-frame cache without it.
    if (frames.times.empty() || frames.points.size() != frames.times.size() || frames.timePerFrame <= 0) {
        error = "nothing to cache";
        return false;
    }
    HostCacheDescription d;
    d.distribution = frames.distribution;
    d.timePerFrame = frames.timePerFrame;
    d.hasRange = true;
    // The first and last entries become the range, so the times have to come in ascending order.
    d.start = frames.times.front();
    d.end = frames.times.back();
    bool regular = true;
    // The first step is compared with the later ones: 0, 250, 500 is regular at 250, while 0, 250,
    // 600 is not and gets rate 0. A single time stays regular with rate 0, for which load expects
    // one file.
    int rate = frames.times.size() > 1 ? frames.times[1] - frames.times[0] : 0;
    for (size_t t = 1; t < frames.times.size(); ++t) {
        regular = regular && frames.times[t] - frames.times[t - 1] == rate;
    }
    for (const std::string& name : frames.channels) {
        HostCacheDescription::Channel c;
        c.name = name;
        c.regular = regular;
        c.rate = regular ? rate : 0;
        c.start = d.start;
        c.end = d.end;
        d.channels.push_back(c);
    }
    auto channelsAt = [&](size_t t) {
        std::vector<HostCacheData::ChannelPoints> out;
        for (size_t c = 0; c < frames.channels.size() && c < frames.points[t].size(); ++c) {
            out.emplace_back(frames.channels[c], frames.points[t][c]);
        }
        return out;
    };
    if (d.distribution == HostCacheDescription::kOneFile) {
        std::string bytes;
        HostCacheData::appendHeader(bytes, "0.1", d.start, d.end);
        for (size_t t = 0; t < frames.times.size(); ++t) {
            HostCacheData::appendTime(bytes, true, frames.times[t], channelsAt(t));
        }
        const std::string path = directory + "/" + dataFileName(base, d.distribution, 0, d.timePerFrame);
        if (!HostFile::write(path, bytes, error)) {
            return false;
        }
    } else {
        // Each file's header spans its one time. A failed write returns at once: files written
        // earlier stay, and the description is not written.
        for (size_t t = 0; t < frames.times.size(); ++t) {
            std::string bytes;
            HostCacheData::appendHeader(bytes, "0.1", frames.times[t], frames.times[t]);
            HostCacheData::appendTime(bytes, false, frames.times[t], channelsAt(t));
            const std::string path =
                directory + "/" + dataFileName(base, d.distribution, frames.times[t], d.timePerFrame);
            if (!HostFile::write(path, bytes, error)) {
                return false;
            }
        }
    }
    // The description last: a reader finds it only with its data in place.
    const std::string path = descriptionPath(directory, base);
    return HostFile::write(path, d.text(), error);
}

} // namespace hoxa
