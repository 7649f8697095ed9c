// The "Embedding" record: copies of the media files that the url
// properties of the document name, each with the properties that point at
// it, so that a scene travels as one file.
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFile.h"
#include "base/files/VMediaFile.h"
#include "object/VQmtCollection.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"
#include "vqmtio/qmt7/VQmtBinaryFileReader.h"
#include "vqmtio/qmt7/VQmtEmbeddedFilesAccumulator.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

// Copies the images and movies that a document refers to into the file, when the "EMBEDDED" option
// is on. WriteEmbeddedFiles drives the rest: it gathers the media through an accumulator, less the
// names found under "EMBEDDED SKIP", and tests that a medium can be read before its record is
// begun. For each one it then picks a stored name not yet taken, writes the bytes as a counted
// blob and lists the properties that use it. The count goes out ahead of the bytes, so the blob is
// filled up with zeros if reading stops early.
void VQmtWriterQmt7Impl::GetEmbeddedPropertyFilter(const VQmtProperty& option, std::set<std::string>& names)
{
    if (!option.IsValid())
        return;
    // Both the entries below the option and the option's own string value count as names. Empty
    // strings are passed over, and the set takes a repeated name once.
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
    // A url that is already relative is kept as the starting point. Otherwise the path is worked
    // out from the media folder, and if even that gives no relative path, the bare file name is
    // used.
    if (!GetIsRelativePath(name)) {
        name = GetRelativeFilePath(mediaFolder, fullPath);
        if (!GetIsRelativePath(name))
            return ExtractFileName(name, true);
    }
    // What leads up and out of the folder is dropped: "../../maps/wood.png"
    // is stored as "maps/wood.png".
    const std::string text(name.Buffer());
    const size_t up = text.rfind("..");
    // In "../../maps/wood.png" the last ".." is at 3, so the name starts at 6, past the slash. The
    // length test keeps substr within the text: a name that ends in ".." gives an empty string.
    if (up != std::string::npos)
        return VString(text.size() > up + 3 ? text.substr(up + 3).c_str() : "");
    return name;
}

// Orders names without regard to case, so a set built on it takes "Wood.png" and "wood.png" for
// the same name. That keeps stored names apart even on a file system that ignores case.
bool VQmtWriterQmt7Impl::NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Puts a numbered folder in front of a name that is taken: the first "wood.png" keeps its name,
// the second becomes "0000/wood.png" and the third "0001/wood.png". The name is not recorded here;
// the caller has to add it to the set before it asks for the next.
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

// With the option off, or no media found, nothing is written and the result is true. The
// "Embedding" record is begun only once there is at least one candidate.
bool VQmtWriterQmt7Impl::WriteEmbeddedFiles(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    if (!GetOptionBool("EMBEDDED", false))
        return true;
    std::set<std::string> skip;
    if (mOptions != nullptr)
        GetEmbeddedPropertyFilter(mOptions->GetOption("EMBEDDED SKIP"), skip);
    // The accumulator lives for this write alone.
    struct Release
    {
        void operator()(VQmtEmbeddedFilesAccumulator* accumulator) const { accumulator->Destroy(); }
    };
    // The deleter calls Destroy, so the accumulator is released on every way out, the early
    // returns included.
    std::unique_ptr<VQmtEmbeddedFilesAccumulator, Release> accumulator(
        VQmtEmbeddedFilesAccumulator::Create(&mManager, ""));
    if (accumulator == nullptr)
        return true;
    // The filter is set before the document is processed, so that it is in place while the urls
    // are gathered.
    accumulator->SetPropertyFilter(skip);
    accumulator->ProcessCollection(document);
    // A reference into the accumulator, which therefore has to live until the loop below is done.
    const auto& files = accumulator->GetFiles();
    if (files.empty())
        return true;

    VQmt* file = File();
    Comments(" Embedded Files");
    // The stream keeps the bare file name; its folder makes it whole.
    const char* target = file->GetFilename();
    // Only "/" separates folders in the name the user gave: "back\slash.qmt"
    // has its media in "back\slash.qmd" beside it.
    const VString mediaFolder = ChangeFileExtension(
        VFullPathPosix(MakeFullPathPosix(file->GetFullPath(""), target != nullptr ? target : "")), ".qmd");
    std::set<std::string, NoCaseLess> used;
    file->FieldWriteBegin("Embedding");
    file->FieldWriteBlockBegin();
    for (const auto& entry : files) {
        // Only images and movies travel in the file; any other url stays
        // the name its property holds.
        std::string refusal;
        if (!VMediaFile::IsMedium(entry.first.c_str(), &refusal)) {
            Warn(VMediaFile::KeptAsName(entry.first.c_str(), "embedded", refusal));
            continue;
        }
        // Reads the medium through once before its "File" record is begun, because a record
        // already in the stream could not be left out any more. The price is that each medium is
        // read twice.
        if (!CanReadWhole(entry.first.c_str())) {
            Warn("the medium \"" + entry.first + "\" cannot be read and is left out of the embedded files");
            continue;
        }
        file->FieldWriteBegin("File");
        file->FieldWriteBlockBegin();
        const VString relative = GetRelativeFilePath(mediaFolder, entry.first.c_str());
        const VString name = MakeRelativePathUnique(
            GetEmbeddedRelativeFilePath(entry.second.mUrl.c_str(), mediaFolder, entry.first.c_str()), used);
        file->FieldWriteC("Filename", name);
        file->FieldWriteC("Original", relative);
        WriteFileAsBlob(entry.first.c_str());
        WriteFileConsumers(entry.second);
        // Recorded only after the name is settled; without this the next medium of the same name
        // would be given it again.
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
    if (!VMediaFile::OpenMedium(fullPath, source))
        return;
    // The count is a 32-bit number: a file too large for it goes without
    // its content rather than with a wrong count.
    VQmtBinaryFileReader reader(source);
    if (reader.FitsByteCount()) {
        VQmt* file = File();
        file->FieldWriteBegin("Content");
        // CanReadWhole has read the file before, but it can change or fail between the two reads,
        // so the result is looked at again.
        if (!OutputBinaryBuffer(reader))
            Warn(std::string("the medium \"") + fullPath +
                 "\" could not be read whole while it was embedded; its missing bytes are zeros");
        file->FieldWriteEnd();
    }
    source.Close();
}

// A file too large for the byte count skips the loop and gives true, since WriteFileAsBlob leaves
// its content out anyway. Otherwise the bytes read must add up to the size: 3000 read of 5000
// gives false.
bool VQmtWriterQmt7Impl::CanReadWhole(const char* fullPath)
{
    VFile source;
    if (!VMediaFile::OpenMedium(fullPath, source))
        return true;
    VQmtBinaryFileReader reader(source);
    long long read = 0;
    const char* data = nullptr;
    int length = 0;
    while (reader.FitsByteCount() && reader.GetNextChunk(data, length, VQmtBinaryFileReader::kBufferSize))
        read += length;
    source.Close();
    return !reader.FitsByteCount() || read == reader.GetSize();
}

// Writes the size and then exactly that many bytes, whatever the source delivers. The result tells
// whether all of them came from the source.
bool VQmtWriterQmt7Impl::OutputBinaryBuffer(VQmtBinaryDataReader& source)
{
    VQmt* file = File();
    const int size = source.GetSize();
    bool complete = true;
    file->FieldWriteI(size);
    file->FieldWriteBlockBegin();
    if (size > 0) {
        file->FieldWriteBegin("BinaryData");
        // A chunk size of zero or less in the stream means no limit here.
        const int limit = file->GetFieldRMaxChunkSize() > 0 ? file->GetFieldRMaxChunkSize() : INT_MAX;
        const char* data = nullptr;
        int length = 0;
        long long written = 0;
        while (source.GetNextChunk(data, length, limit)) {
            file->FieldWriteR(data, length);
            written += length;
        }
        // Taken before the padding, which brings the written bytes up to the size in any case.
        complete = written == size;
        // The zeros go out in pieces no larger than the stream's chunk limit. With pieces of 4000
        // and 10000 bytes missing, the loop writes 4000, 4000 and 2000.
        const int padding = limit < VQmtBinaryFileReader::kBufferSize ? limit : VQmtBinaryFileReader::kBufferSize;
        const std::vector<char> zeros(static_cast<size_t>(padding), 0);
        while (written < size) {
            const long long left = size - written;
            const int part = static_cast<int>(std::min<long long>(left, static_cast<long long>(zeros.size())));
            file->FieldWriteR(zeros.data(), part);
            written += part;
        }
        file->FieldWriteEnd();
    }
    file->FieldWriteBlockEnd();
    return complete;
}

void VQmtWriterQmt7Impl::WriteFileConsumers(const VQmtEmbeddedFilesAccumulator::FileInfo& embedded)
{
    // The objects in the order of their ids, which the same scene gives
    // every time (their addresses would not).
    std::map<long long, std::set<VQmtEmbeddedFilesAccumulator::UrlIndex>> consumers;
    // Uses are merged by object id, and the inner set drops repeats and puts them in order.
    for (const auto& object : embedded.mConsumers)
        consumers[GetObjectId(object.first)].insert(object.second.begin(), object.second.end());
    VQmt* file = File();
    file->FieldWriteBegin("Consumers");
    file->FieldWriteBlockBegin();
    for (const auto& object : consumers) {
        // Every use gets a record of its own, so an object that names the medium at two indices is
        // listed twice.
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
