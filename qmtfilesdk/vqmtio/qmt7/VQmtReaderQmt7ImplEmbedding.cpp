// The "Embedding" record on reading: each embedded file is extracted into
// the media folder beside the scene file and the properties that named it
// point at the copy.
//
// The names come from the file, which is outside input: a copy is only
// ever made inside the media folder (a name that is absolute, climbs out
// with "..", or runs through a link is cut to its last part), through a
// temporary file renamed into place, and never over a file that is there
// already unless it holds the same bytes.
#include "vqmtio/qmt7/VQmtReaderQmt7Impl.h"

#include "base/core/VError.h"
#include "base/files/PathFunctions.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtPropertyHandle.h"
#include "scene/assets/VQmtVideo.h"
#include "vqmtio/VQmtReader.h"
#include "vqmtio/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt7/VQmtBinaryFileTarget.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char kQmt7ChunkError[] = "Error decoding binary data chunk.";

// The parts of a name between separators ("/" or "\"), without empty and
// "." parts.
std::vector<std::string> Qmt7NameParts(const std::string& name)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : name + "/") {
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

std::string Qmt7Join(const std::vector<std::string>& parts, size_t count)
{
    std::string joined;
    for (size_t i = 0; i < count && i < parts.size(); ++i)
        joined += (i > 0 ? "/" : "") + parts[i];
    return joined;
}

bool Qmt7SameBytes(const std::string& a, const std::string& b)
{
    FILE* first = std::fopen(a.c_str(), "rb");
    FILE* second = first != nullptr ? std::fopen(b.c_str(), "rb") : nullptr;
    bool same = first != nullptr && second != nullptr;
    std::vector<char> one(65536), two(65536);
    while (same) {
        const size_t x = std::fread(one.data(), 1, one.size(), first);
        const size_t y = std::fread(two.data(), 1, two.size(), second);
        same = x == y && std::memcmp(one.data(), two.data(), x) == 0;
        if (x == 0 || x < one.size())
            break;
    }
    if (first != nullptr)
        std::fclose(first);
    if (second != nullptr)
        std::fclose(second);
    return same;
}

// Makes the folders of the parts below the media folder, none of them a
// link; false when a part is there as something else than a folder.
bool Qmt7MakeFolders(const std::string& media, const std::vector<std::string>& folders)
{
    std::string path = media;
    for (const std::string& folder : folders) {
        path += "/" + folder;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return false;
            continue;
        }
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

enum class Qmt7Placement
{
    ePlaced, // the name holds the bytes
    eTaken,  // something else is there: another name is to be tried
    eFailed, // the name cannot be made at all
};

// Puts the temporary file at the name below the media folder unless a
// file is there; a file with the same bytes is taken as it is.
Qmt7Placement Qmt7PlaceAt(const std::string& media, const std::string& temporary, const std::string& name)
{
    const std::vector<std::string> parts = Qmt7NameParts(name);
    if (parts.empty())
        return Qmt7Placement::eFailed;
    if (!Qmt7MakeFolders(media, std::vector<std::string>(parts.begin(), parts.end() - 1)))
        return Qmt7Placement::eTaken;
    const std::string target = media + "/" + name;
    struct stat info;
    if (lstat(target.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) && Qmt7SameBytes(temporary, target) ? Qmt7Placement::ePlaced
                                                                         : Qmt7Placement::eTaken;
    // A hard link never replaces what appeared at the name meanwhile.
    if (link(temporary.c_str(), target.c_str()) == 0)
        return Qmt7Placement::ePlaced;
    return errno == EEXIST ? Qmt7Placement::eTaken : Qmt7Placement::eFailed;
}

// The path with every run of "/" made one.
std::string Qmt7CleanSlashes(const std::string& path)
{
    std::string clean;
    for (const char c : path) {
        if (c != '/' || clean.empty() || clean.back() != '/')
            clean += c;
    }
    return clean;
}

} // namespace

VString VQmtReaderQmt7Impl::MediaFolderBesideScene(bool create)
{
    // The reader's own file, or the file of a stream given to the read.
    VQmt* stream = Stream();
    const char* scene = stream == mFile ? mScenePath.Buffer() : stream != nullptr ? stream->GetFilename() : nullptr;
    if (scene == nullptr || *scene == '\0')
        return VString();
    const std::string folder = Qmt7CleanSlashes(ChangeFileExtension(VFullPathPosix(scene), ".qmd").Buffer());
    if (!create)
        return VString(folder.c_str());
    // Only this folder: files of a scene are never extracted elsewhere.
    struct stat info;
    if (lstat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? VString(folder.c_str()) : VString();
    return mkdir(folder.c_str(), 0777) == 0 ? VString(folder.c_str()) : VString();
}

VString VQmtReaderQmt7Impl::ReplaceStringToken(const VString& text, int index, const VString& replacement)
{
    std::vector<std::string> tokens;
    std::string token;
    for (const char c : std::string(text.Buffer() != nullptr ? text.Buffer() : "") + "|") {
        if (c == '|') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    std::string joined;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0)
            joined += "|";
        joined += static_cast<int>(i) == index ? std::string(replacement.Buffer()) : tokens[i];
    }
    return VString(joined.c_str());
}

VString VQmtReaderQmt7Impl::SafeEmbeddedName(const VString& mediaFolder, const VString& name)
{
    const std::string text(name.Buffer() != nullptr ? name.Buffer() : "");
    std::vector<std::string> parts = Qmt7NameParts(text);
    if (parts.empty())
        return VString();
    bool cut = !text.empty() && (text[0] == '/' || text[0] == '\\' || (text.size() > 1 && text[1] == ':'));
    for (const std::string& part : parts)
        cut = cut || part == "..";
    // A folder on the way that is a link, or no folder, may lead out.
    const std::string media(mediaFolder.Buffer());
    for (size_t i = 1; !cut && i < parts.size(); ++i) {
        struct stat info;
        const std::string path = media + "/" + Qmt7Join(parts, i);
        if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            cut = true;
    }
    if (cut)
        parts.erase(parts.begin(), parts.end() - 1);
    if (parts.back() == "..")
        return VString();
    return VString(Qmt7Join(parts, parts.size()).c_str());
}

bool VQmtReaderQmt7Impl::ReadBinaryData(VQmtBinaryTarget& target)
{
    VQmt* stream = Stream();
    const int count = stream->FieldReadI();
    if (!target.Initialize(count)) {
        stream->GetError().SetLastError(11, kQmt7ChunkError);
        mError.SetLastErrorID(VQmtReader::eFileNotCreated);
        return false;
    }
    if (!stream->FieldReadBlockBegin()) {
        if (count == 0)
            return true;
        mError.SetLastError(VQmtReader::eFileCorrupted, "An embedded file holds fewer bytes than its count.");
        return false;
    }
    bool ok = true;
    long long remaining = count;
    const int records = stream->FieldGetInstanceCount("BinaryData");
    for (int r = 0; ok && remaining > 0 && r < records; ++r) {
        if (!stream->FieldReadBegin("BinaryData", r))
            break;
        const int values = stream->FieldReadGetCount();
        for (int v = 0; ok && remaining > 0 && v < values; ++v) {
            int length = 0;
            const char* data = static_cast<const char*>(stream->FieldReadR(&length));
            if (data == nullptr || length < 0) {
                stream->GetError().SetLastError(VQmt::eFileCorrupted, kQmt7ChunkError);
                mError.SetLastErrorID(VQmtReader::eFileCorrupted);
                ok = false;
                break;
            }
            // Bytes beyond the count are not taken.
            const int take = length < remaining ? length : static_cast<int>(remaining);
            if (!target.AppendData(data, take)) {
                stream->GetError().SetLastError(11, kQmt7ChunkError);
                mError.SetLastErrorID(VQmtReader::eFileNotCreated);
                ok = false;
                break;
            }
            remaining -= take;
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    // A content shorter than its count is damage, never a file of
    // unfilled bytes.
    if (ok && remaining > 0) {
        stream->GetError().SetLastError(VQmt::eFileCorrupted, kQmt7ChunkError);
        mError.SetLastError(VQmtReader::eFileCorrupted, "An embedded file holds fewer bytes than its count.");
        ok = false;
    }
    return ok;
}

bool VQmtReaderQmt7Impl::ExtractEmbeddedFile(const VString& mediaFolder, const VString& name, VString& stored)
{
    const VString safe = SafeEmbeddedName(mediaFolder, name);
    if (safe.IsEmpty()) {
        mError.SetLastError(VQmtReader::eFileCorrupted, "An embedded file has no name to be extracted under.");
        return false;
    }
    const std::string media(mediaFolder.Buffer());
    // The bytes go to a temporary file of the media folder first, which
    // the target removes when it goes.
    VQmtBinaryFileTarget target(media);
    bool ok = ReadBinaryData(target);
    ok = target.Close() && ok;
    if (ok) {
        // The name, or when another file is there, the first numbered
        // folder whose name is free or holds the same bytes.
        const std::string& temporary = target.GetPath();
        std::string chosen = safe.Buffer();
        Qmt7Placement placement = Qmt7PlaceAt(media, temporary, chosen);
        for (int number = 0; placement == Qmt7Placement::eTaken && number < 10000; ++number) {
            char prefix[16];
            std::snprintf(prefix, sizeof(prefix), "%04d/", number);
            chosen = std::string(prefix) + safe.Buffer();
            placement = Qmt7PlaceAt(media, temporary, chosen);
        }
        const bool placed = placement == Qmt7Placement::ePlaced;
        ok = placed;
        if (placed)
            stored = VString(chosen.c_str());
        else
            mError.SetLastError(VQmtReader::eFileNotCreated, "An embedded file could not be extracted.");
    }
    return ok;
}

void VQmtReaderQmt7Impl::ReadAndAdjustEmbeddedConsumers(const VString& stored)
{
    VQmt* stream = Stream();
    if (!stream->FieldReadBlockBegin())
        return;
    while (stream->FieldReadBegin("Consumer")) {
        const long long id = stream->FieldReadLL();
        const char* text = stream->FieldReadC();
        const VString name(text != nullptr ? text : "");
        const int index = stream->FieldReadI();
        stream->FieldReadEnd();
        VQmtObject* object = FindObject(id);
        if (object == nullptr || index < 0)
            continue;
        VQmtProperty property(object->GetRootProperty().GetPropertyHandle().Find(
            name, VQmtProperty::sHierarchicalSeparator, true));
        if (!property.IsValid())
            continue;
        if (VQmtXRefManager::GetUrl(property, index) == stored)
            continue;
        VString value;
        property.Get(&value, eQmtString);
        const VString replaced = ReplaceStringToken(value, index, stored);
        // A video hands its new file to its texture as well.
        VQmtVideo* video = dynamic_cast<VQmtVideo*>(object);
        if (video != nullptr && property == video->Path && VQmtXRefManager::GetUrlCount(property) == 1)
            video->SetFileName(replaced);
        else
            property.Set(&replaced, eQmtString);
    }
    stream->FieldReadBlockEnd();
}

bool VQmtReaderQmt7Impl::ReadEmbeddedFiles(VQmtDocument*)
{
    VQmt* stream = Stream();
    if (stream == nullptr)
        return true;
    stream->FieldReadResetPosition();
    if (!stream->FieldReadBegin("Embedding"))
        return true;
    if (!stream->FieldReadBlockBegin()) {
        stream->FieldReadEnd();
        return true;
    }
    VString media;
    bool ok = true;
    const int files = stream->FieldGetInstanceCount("File");
    for (int i = 0; i < files; ++i) {
        if (!stream->FieldReadBegin("File", i))
            break;
        if (i == 0)
            media = MediaFolderBesideScene(true);
        if (media.IsEmpty()) {
            stream->FieldReadEnd();
            stream->GetError().SetLastError(11, "Unable to create .qmd folder to extract embedded files.");
            mError.SetLastError(eStreamError, "Unable to create .qmd folder to extract embedded files.");
            ok = false;
            break;
        }
        if (stream->FieldReadBlockBegin()) {
            const char* text = stream->FieldReadC("Filename", "");
            const VString name(text != nullptr ? text : "");
            // The properties point at the copy; a file that could not be
            // extracted keeps them as they are.
            VString stored;
            bool extracted = false;
            if (stream->FieldReadBegin("Content")) {
                extracted = ExtractEmbeddedFile(media, name, stored);
                ok = ok && extracted;
                stream->FieldReadEnd();
            }
            if (extracted && stream->FieldReadBegin("Consumers")) {
                // The properties name the copy by its full path, which
                // resolves wherever the scene is read from.
                const std::string folder(media.Buffer());
                const std::string full = Qmt7CleanSlashes(folder + "/" + stored.Buffer());
                ReadAndAdjustEmbeddedConsumers(VString(full.c_str()));
                stream->FieldReadEnd();
            }
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    stream->FieldReadBlockEnd();
    stream->FieldReadEnd();
    stream->FieldReadResetPosition();
    return ok;
}
