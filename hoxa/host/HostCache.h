#pragma once

#include "host/HostCacheData.h"
#include "host/HostCacheDescription.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

// A host geometry cache on disk: its description (<base>.xml) and its data
// files in a folder, loaded whole. Channels hold point positions over
// times in cache ticks (6000 to the second). Each file written replaces
// its target only when complete (HostFile::write).
class HostCache
{
public:
    // Per-frame data files one cache may have.
    static constexpr size_t kMaxDataFiles = 100000;
    // The most the host reads of a description, and of the data files of
    // one cache together.
    static constexpr size_t kMaxDescriptionBytes = 16u << 20;
    static constexpr size_t kMaxDataBytes = 1u << 30;

    // "<directory>/<base>.xml". The directory is given without its final '/'.
    static std::string descriptionPath(const std::string& directory, const std::string& base);
    // Data file name of a time: "<base>.hc" in one file, otherwise
    // "<base>Frame<frame>[Tick<tick>].hc" (frame and tick truncated toward
    // zero; no tick part on a frame boundary).
    static std::string dataFileName(const std::string& base, int distribution, int time, int timePerFrame);

    // Loads a cache; false with the reason when a name holds a NUL byte, or
    // a file is missing, damaged, no regular file or past its size limit.
    bool load(const std::string& directory, const std::string& base, std::string& error);
    // The loaded cache of a description, shared and kept while its files
    // stay as they are; null with the reason when it cannot be loaded.
    static std::shared_ptr<const HostCache> open(const std::string& directory, const std::string& base,
                                                 std::string& error);

    // Points of a channel at a time: the stored sample at that time, else
    // the two around it blended linearly, else the first or last sample.
    // False when no sample of the channel has points.
    bool pointsAt(const std::string& channel, int time, std::vector<double>& points) const;
    // Times that hold a sample of the channel, ascending.
    std::vector<int> times(const std::string& channel) const;
    // Every file of the cache: the description, then the data files.
    std::vector<std::string> files() const;

    // Writes a cache of point channels: `points[t][c]` holds channel c at
    // times[t] (x, y, z per point). Times ascend. The channels are regular
    // when the times are evenly spaced.
    struct Frames
    {
        int distribution = HostCacheDescription::kOneFile;
        int timePerFrame = 250;
        std::vector<int> times;
        std::vector<std::string> channels;
        std::vector<std::vector<std::vector<double>>> points;
    };
    static bool write(const std::string& directory, const std::string& base, const Frames& frames, std::string& error);

    HostCacheDescription description;

private:
    struct Stored
    {
        int time;
        size_t file;
        size_t sample;
    };
    std::string mDirectory;
    std::string mBase;
    std::vector<std::string> mDataFiles;
    std::vector<HostCacheData> mData;
    std::map<std::string, std::vector<Stored>> mByChannel;
};

} // namespace hoxa
