#pragma once

#include "scene/processing/VQmtProcessor.h"

#include <map>
#include <set>
#include <string>
#include <utility>

// Gathers, for the embedding of a version-7 write, every existing file that
// the url properties of a collection's objects name: per file (by its full
// path) the url that named it last and the properties (hierarchical name
// and url index) of each object that name it. Collections met among the
// objects (nested documents) are visited too, each object once.
class VQmtEmbeddedFilesAccumulator : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(VQmtEmbeddedFilesAccumulator, VQmtProcessor)

public:
    // A property's hierarchical name with a url index.
    using UrlIndex = std::pair<std::string, int>;
    struct FileInfo
    {
        std::string mUrl;
        std::map<const VQmtObject*, std::set<UrlIndex>> mConsumers;
    };

    // The hierarchical names of properties that contribute nothing.
    void SetPropertyFilter(const std::set<std::string>& skip) { mSkip = skip; }
    const std::map<std::string, FileInfo>& GetFiles() const { return mFiles; }

protected:
    VQmtEmbeddedFilesAccumulator(VQmtSdkManager& manager, const char* name);
    bool internal_ProcessObject(VQmtObject* object) override;

private:
    std::set<std::string> mSkip;
    std::map<std::string, FileInfo> mFiles;
    std::set<const VQmtObject*> mVisited;
};
