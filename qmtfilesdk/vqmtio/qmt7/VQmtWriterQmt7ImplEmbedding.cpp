// The "Embedding" record: copies of the media files that the url
// properties of the document name, each with the properties that point at
// it, so that a scene travels as one file.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Bytes of a media file read at a time.
const int kQmt7EmbeddingBuffer = 0x80000;

} // namespace

// A file to embed: the url that named it last, and per object (by its id in
// this write) the properties and url indices that name it.
struct VQmtWriterQmt7Impl::EmbeddedFile
{
    std::string mUrl;
    std::map<long long, std::set<std::pair<std::string, int>>> mConsumers;
};

void VQmtWriterQmt7Impl::GetEmbeddedPropertyFilter(const VQmtProperty& option, std::set<std::string>& names)
{
    if (!option.IsValid())
        return;
    for (const VQmtProperty& entry : qmt6::PropertyHierarchy(option)) {
        VString value;
        if (entry.Get(&value, eQmtString) && !value.IsEmpty())
            names.insert(value.Buffer());
    }
    VString own;
    if (option.Get(&own, eQmtString) && !own.IsEmpty())
        names.insert(own.Buffer());
}

VString VQmtWriterQmt7Impl::GetEmbeddedRelativeFilePath(const char* url, const char* mediaFolder, const char* fullPath)
{
    VString name(url != nullptr ? url : "");
    if (!GetIsRelativePath(name)) {
        name = GetRelativeFilePath(mediaFolder, fullPath);
        if (!GetIsRelativePath(name))
            return ExtractFileName(name, true);
    }
    // What leads up and out of the folder is dropped: "../../maps/wood.png"
    // is stored as "maps/wood.png".
    const std::string text(name.Buffer());
    const size_t up = text.rfind("..");
    if (up != std::string::npos)
        return VString(text.size() > up + 3 ? text.substr(up + 3).c_str() : "");
    return name;
}

bool VQmtWriterQmt7Impl::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

VString VQmtWriterQmt7Impl::MakeRelativePathUnique(const VString& name, const std::set<std::string, NoCaseLess>& used)
{
    if (used.count(name.Buffer()) == 0)
        return name;
    for (int number = 0; number < 100000; ++number) {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%04d/", number);
        const std::string candidate = std::string(prefix) + name.Buffer();
        if (used.count(candidate) == 0)
            return VString(candidate.c_str());
    }
    return name;
}

void VQmtWriterQmt7Impl::CollectEmbeddedFiles(VQmtDocument& collection, const std::set<std::string>& skip,
                                              std::map<std::string, EmbeddedFile>& files,
                                              std::set<const VQmtObject*>& visited)
{
    const VQmtXRefManager* references = mManager.GetXRefManager();
    for (VQmtObject* object : qmt6::SourceObjects(collection, VQmtObject::ClassId)) {
        if (object == nullptr || !visited.insert(object).second)
            continue;
        for (const VQmtProperty& property : qmt6::PropertyHierarchy(object->GetRootProperty())) {
            if (std::strcmp(property.GetPropertyDataType().GetName(), DTXRefUrl.GetName()) != 0)
                continue;
            const VString name = property.GetHierarchicalName();
            if (skip.count(name.Buffer()) != 0)
                continue;
            const int count = VQmtXRefManager::GetUrlCount(property);
            for (int i = 0; i < count; ++i) {
                VString resolved;
                if (references == nullptr || !references->GetResolvedUrl(property, i, resolved))
                    continue;
                // Only files: a folder has no bytes to carry.
                VFile probe;
                if (!probe.Open(resolved, "rb")) {
                    if (VDirectoryExist(resolved))
                        continue;
                } else {
                    probe.Close();
                }
                EmbeddedFile& file = files[VFullPath(resolved).Buffer()];
                file.mUrl = VQmtXRefManager::GetUrl(property, i).Buffer();
                file.mConsumers[GetObjectId(object)].insert(std::make_pair(std::string(name.Buffer()), i));
            }
        }
        // The objects of nested documents and collections are visited too.
        if (VQmtDocument* nested = dynamic_cast<VQmtDocument*>(object))
            CollectEmbeddedFiles(*nested, skip, files, visited);
    }
}

bool VQmtWriterQmt7Impl::WriteEmbeddedFiles(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    if (!GetOptionBool("EMBEDDED", false))
        return true;
    std::set<std::string> skip;
    if (mOptions != nullptr)
        GetEmbeddedPropertyFilter(mOptions->GetOption("EMBEDDED SKIP"), skip);
    std::map<std::string, EmbeddedFile> files;
    std::set<const VQmtObject*> visited;
    CollectEmbeddedFiles(*document, skip, files, visited);
    if (files.empty())
        return true;

    VQmt* file = File();
    Comments(" Embedded Files");
    const char* target = file->GetFilename();
    const VString mediaFolder = ChangeFileExtension(VFullPath(target != nullptr ? target : ""), ".qmd");
    std::set<std::string, NoCaseLess> used;
    file->FieldWriteBegin("Embedding");
    file->FieldWriteBlockBegin();
    for (const auto& entry : files) {
        file->FieldWriteBegin("File");
        file->FieldWriteBlockBegin();
        const VString relative = GetRelativeFilePath(mediaFolder, entry.first.c_str());
        const VString name = MakeRelativePathUnique(
            GetEmbeddedRelativeFilePath(entry.second.mUrl.c_str(), mediaFolder, entry.first.c_str()), used);
        file->FieldWriteC("Filename", name);
        file->FieldWriteC("Original", relative);
        WriteFileAsBlob(entry.first.c_str());
        WriteFileConsumers(entry.second);
        used.insert(name.Buffer());
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

void VQmtWriterQmt7Impl::WriteFileAsBlob(const char* fullPath)
{
    VFile source;
    if (!source.Open(fullPath, "rb"))
        return;
    // The count is a 32-bit number: a file too large for it goes without
    // its content rather than with a wrong count.
    source.Seek(kSeekEnd, 0);
    const long long length = source.GetPosition();
    source.Seek(kSeekBegin, 0);
    if (length < 0 || length > INT_MAX) {
        source.Close();
        return;
    }
    VQmt* file = File();
    const int size = static_cast<int>(length);
    file->FieldWriteBegin("Content");
    file->FieldWriteI(size);
    file->FieldWriteBlockBegin();
    if (size > 0) {
        file->FieldWriteBegin("BinaryData");
        const int limit = file->GetFieldRMaxChunkSize() > 0 ? file->GetFieldRMaxChunkSize() : INT_MAX;
        // One buffer, refilled in whole chunks, so that no chunk straddles
        // two reads and no file is held whole.
        const int capacity = limit <= kQmt7EmbeddingBuffer ? limit * (kQmt7EmbeddingBuffer / limit) : kQmt7EmbeddingBuffer;
        std::vector<char> buffer(static_cast<size_t>(capacity));
        int done = 0;
        while (done < size) {
            const int wanted = std::min(capacity, size - done);
            const int read = static_cast<int>(source.Read(buffer.data(), static_cast<unsigned long>(wanted)));
            if (read <= 0)
                break; // a read error ends the record early
            for (int at = 0; at < read; at += limit)
                file->FieldWriteR(buffer.data() + at, std::min(limit, read - at));
            done += read;
        }
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    source.Close();
}

void VQmtWriterQmt7Impl::WriteFileConsumers(const EmbeddedFile& embedded)
{
    VQmt* file = File();
    file->FieldWriteBegin("Consumers");
    file->FieldWriteBlockBegin();
    for (const auto& object : embedded.mConsumers) {
        for (const auto& use : object.second) {
            file->FieldWriteBegin("Consumer");
            file->FieldWriteLL(object.first);
            file->FieldWriteC(use.first.c_str());
            file->FieldWriteI(use.second);
            file->FieldWriteEnd();
        }
    }
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}
