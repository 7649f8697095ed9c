/*
 * Copies the shader files named by a binding table, and the files they include, into one flat
 * folder and points includes and table at the copies. internal_ProcessObject prepares the folder
 * and the permitted roots, then ParseDependencies hands each listed file to AddDependency, which
 * copies it, resolves its includes and recurses. mDependencies maps each source path to its copy
 * and links the steps: it ends repeats and cycles, gives ReplaceUrls the new names and supplies
 * the final URL list. The roots must be filled before parsing, since IsAllowed accepts nothing
 * without them.
 */
#include "scene/processing/VQmtProcessorShaderDependency.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "object/VQmtSdkManager.h"
#include "scene/shading/VQmtBindingTable.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>

QMT_OBJECT_IMPLEMENT(VQmtProcessorShaderDependency)

namespace {
const char* const kUrlProperty = "DescAbsoluteURL";
const int kMaximumNameNumber = 9997;

// The whole file, or false when it cannot be read or is too large.
bool ReadWholeFile(const char* path, std::string& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char chunk[65536];
    size_t n;
    bool good = true;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        // Tested before appending, so bytes never grows past the limit, while a file of exactly
        // that size still passes. On failure bytes may hold a part of the file.
        if (bytes.size() + n > VQmtProcessorShaderDependency::sMaximumFileSize) {
            good = false;
            break;
        }
        bytes.append(chunk, n);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(file))
        good = false;
    std::fclose(file);
    return good;
}

// Writes bytes to a new file beside path and moves it into place.
bool WriteWholeFile(const char* path, const std::string& bytes)
{
    // The temporary file lies in the same directory because rename cannot move a file across file
    // systems. Until the rename succeeds, path keeps its former content.
    const VString temporary = GetTempNameInDir(ExtractDirectory(path), ".shadercopy");
    if (temporary.IsEmpty())
        return false;
    FILE* file = std::fopen(temporary, "wb");
    bool good = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    if (file != nullptr && std::fclose(file) != 0)
        good = false;
    if (!good || std::rename(temporary, path) != 0) {
        std::remove(temporary);
        return false;
    }
    return true;
}

// The real path of a file or folder, or empty.
std::string RealPath(const char* path)
{
    // realpath resolves links and dot segments and fails for a path that does not exist, so an
    // empty result also means there is no such file.
    char buffer[PATH_MAX];
    return (path != nullptr && realpath(path, buffer) != nullptr) ? std::string(buffer) : std::string();
}

bool IsBlank(char c)
{
    // The newline is left out on purpose: it ends a directive and starts a new line, so
    // FindDirectives handles it itself.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The span runs from the # through the closing quote or bracket, so that ReplaceUrls can swap it
// whole. For #include "a.h" at the start of a text, mOffset is 0, mLength 14 and mName a.h.
struct Directive
{
    size_t mOffset;
    size_t mLength;
    std::string mName;
};

// The #include directives of a source text, read as the preprocessor reads
// them: comments and string or character literals hide what they hold.
std::vector<Directive> FindDirectives(const std::string& text)
{
    std::vector<Directive> found;
    const size_t n = text.size();
    // True while only blanks and comments have been seen on the line, so an include after a block
    // comment still counts. Conditions are not evaluated: an include inside an inactive #if is
    // found as well.
    bool lineStart = true;
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            // Stops in front of the newline, so the newline branch gets to set lineStart.
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // A block comment that is never closed hides the rest of the text.
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '"' || c == '\'') {
            ++i;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. Stopping at the newline limits an unpaired apostrophe to its own line.
            while (i < n && text[i] != c && text[i] != '\n')
                i += (text[i] == '\\' && i + 1 < n) ? 2 : 1;
            if (i < n && text[i] == c)
                ++i;
            lineStart = false;
        } else if (c == '\n') {
            lineStart = true;
            ++i;
        } else if (IsBlank(c)) {
            ++i;
        } else if (c == '#' && lineStart) {
            lineStart = false;
            size_t j = i + 1;
            while (j < n && IsBlank(text[j]))
                ++j;
            // Another directive, such as #define, is left after its # and the rest of its line is
            // scanned as ordinary text.
            if (text.compare(j, 7, "include") != 0) {
                ++i;
                continue;
            }
            j += 7;
            while (j < n && IsBlank(text[j]))
                ++j;
            const char open = j < n ? text[j] : '\0';
            // close stays zero for an include whose name is a macro, and no directive is recorded
            // then. The search below also stops at a newline, so a name without its closing
            // character is not recorded either.
            const char close = open == '"' ? '"' : (open == '<' ? '>' : '\0');
            const size_t end =
                close != '\0' ? text.find_first_of(std::string(1, close) + "\n", j + 1) : std::string::npos;
            if (end != std::string::npos && text[end] == close && end > j + 1)
                found.push_back({i, end + 1 - i, text.substr(j + 1, end - j - 1)});
            i = end != std::string::npos ? end + 1 : j;
        } else {
            lineStart = false;
            ++i;
        }
    }
    return found;
}
} // namespace

unsigned int VQmtProcessorShaderDependency::VStringHash::operator()(const VString& key) const
{
    uint32_t h = 0;
    for (size_t i = 0; i < key.GetLen(); ++i) {
        // The cast through signed char gives the same hash whether plain char is signed or not:
        // byte 0x80 adds 0xFFFFFF80 on each platform. The sums wrap, which unsigned arithmetic
        // defines.
        h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(key[i])));
        h += h << 10;
        h ^= h >> 16;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

VQmtProcessorShaderDependency::VQmtProcessorShaderDependency(VQmtSdkManager& manager, const char* name)
    : VQmtProcessor(manager, name), mDependencies(30), mProjects(IQmtXRefResolver::Create())
{
}

VQmtProcessorShaderDependency::~VQmtProcessorShaderDependency() {}

bool VQmtProcessorShaderDependency::ConstructProperties(bool forceSet)
{
    VQmtProcessor::ConstructProperties(forceSet);
    const VString empty("");
    bool found = false;
    RootProcessPath = VQmtProperty::Create(this, "RootProcessPath", DTString, "", true, &found);
    // The empty start value is written only to a property that was not there before or when
    // forceSet asks for it; otherwise its present value stays.
    if (forceSet || !found)
        RootProcessPath.Set(&empty, eQmtString, false);
    CleanupOnDestroy.StaticInit(this, "CleanupOnDestroy", DTBool, true, forceSet);
    AdditionalIncludePaths = VQmtProperty::Create(this, "AdditionalIncludePaths", DTString, "", true, &found);
    if (forceSet || !found)
        AdditionalIncludePaths.Set(&empty, eQmtString, false);
    return true;
}

VQmtProcessorShaderDependency& VQmtProcessorShaderDependency::operator=(const VQmtProcessorShaderDependency& other)
{
    if (&other != this) {
        // mCreatedFolder, mRoots and mDependencies are not assigned here. ClearProcessedFiles
        // removes a folder only through mCreatedFolder, so the assignment hands over no ownership.
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

int VQmtProcessorShaderDependency::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtProcessor::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtProcessorShaderDependency::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtObject* clone = VQmtProcessor::Clone(container, type);
    auto* copy = dynamic_cast<VQmtProcessorShaderDependency*>(clone);
    if (type == eFullClone && copy != nullptr)
        *copy = *this;
    // A clone names the same folder but never made it, so never removes it.
    return clone;
}

void VQmtProcessorShaderDependency::Destruct(bool recursive, bool dependents)
{
    // Comes before the base Destruct because the cleanup reads and writes properties of this
    // object. IsValid covers an object whose properties were never constructed.
    if (CleanupOnDestroy.IsValid() && CleanupOnDestroy.Get())
        ClearProcessedFiles();
    mDependencies.Clear();
    if (mProjects != nullptr)
        mProjects->RemoveAllXRefProjects();
    VQmtProcessor::Destruct(recursive, dependents);
}

VString VQmtProcessorShaderDependency::GetString(const VQmtProperty& property) const
{
    VString value("");
    if (property.IsValid())
        property.Get(&value, eQmtString);
    return value;
}

bool VQmtProcessorShaderDependency::internal_ProcessObject(VQmtObject* object)
{
    // Objects of other classes count as done, so a mixed collection can be handed over as it is.
    if (object == nullptr || !object->Is(VQmtBindingTable::ClassId))
        return true;
    const VQmtBindingTable& table = *static_cast<VQmtBindingTable*>(object);

    if (GetString(RootProcessPath).IsEmpty()) {
        // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards. The
        // property gets a trailing slash because AddDependency joins root and file name without
        // one. Later tables find the property filled and share the folder.
        std::string pattern = std::string(kGetTempPath().Buffer()) + "qmt.shader.temp." +
                              std::to_string(object->GetUniqueID()) + "." + std::to_string(getpid()) + ".XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            return false;
        mCreatedFolder = pattern.c_str();
        const VString folder((pattern + "/").c_str());
        RootProcessPath.Set(&folder, eQmtString, true);
    }
    const VString root = GetString(RootProcessPath);
    if (root.IsEmpty() || !VEnsureDirectoryExistance(root))
        return false;

    // This state belongs to one table. Copies of an earlier table stay in the folder but are no
    // longer known, so a file used by both tables is copied again under a numbered name.
    mDependencies.Clear();
    if (mProjects != nullptr)
        mProjects->RemoveAllXRefProjects();
    mRoots.clear();
    const VString urls = GetString(table.FindProperty(kUrlProperty));
    const int urlCount = IQmtXRefResolver::GetUrlCount(urls);
    for (int i = 0; i < urlCount; ++i) {
        const std::string folder = RealPath(ExtractDirectory(VCleanPath(urls.GetToken(i, "|"))));
        if (!folder.empty())
            mRoots.push_back(folder + "/");
    }
    const VString additional = GetString(AdditionalIncludePaths);
    for (int i = 0; i < additional.GetTokenCount("|"); ++i) {
        const std::string folder = RealPath(additional.GetToken(i, "|"));
        if (!folder.empty())
            mRoots.push_back(folder + "/");
    }

    // On failure the table keeps its URLs, though copies already made remain in the folder.
    if (!ParseDependencies(table))
        return false;

    VString list;
    // The listed files come first, in the table's order, and the included ones follow. If a and b
    // both include c, the list is the copies of a, b and c; the set keeps a and b from being added
    // again by the second loop.
    std::set<std::string> written;
    for (int i = 0; i < urlCount; ++i) {
        const VString url = VCleanPath(urls.GetToken(i, "|"));
        const DependencyTable::Iterator found = mDependencies.Find(url);
        if (found == mDependencies.End())
            continue;
        const VString& copy = found.GetElement()->mValue.mCopyPath;
        if (!list.IsEmpty())
            list += "|";
        list += copy;
        written.insert(copy.Buffer());
    }
    for (DependencyTable::Iterator it = mDependencies.Begin(); it != mDependencies.End(); ++it) {
        const VString& copy = it.GetElement()->mValue.mCopyPath;
        if (written.count(copy.Buffer()) != 0)
            continue;
        list += "|";
        list += copy;
    }
    VQmtProperty property = table.FindProperty(kUrlProperty);
    property.Set(&list, eQmtString, true);
    return true;
}

bool VQmtProcessorShaderDependency::ParseDependencies(const VQmtBindingTable& table)
{
    const VString urls = GetString(table.FindProperty(kUrlProperty));
    if (urls.IsEmpty())
        return false;
    // A file that fails does not stop the others from being copied, but the answer is false in the
    // end.
    bool result = true;
    for (int i = 0; i < IQmtXRefResolver::GetUrlCount(urls); ++i) {
        VString url = VCleanPath(urls.GetToken(i, "|"));
        if (!AddDependency(url))
            result = false;
    }
    return result;
}

bool VQmtProcessorShaderDependency::AddDependency(VString& path)
{
    // Each source is copied once, and this test also ends cycles: if a.h includes b.h and b.h
    // includes a.h, the second visit to a.h returns here.
    if (mDependencies.Find(path) != mDependencies.End())
        return true;
    if (!FileExist(path))
        return false;
    const VString root = GetString(RootProcessPath);
    if (root.IsEmpty())
        return false;
    const VString name = ExtractFileName(path, true);
    const VString base = ExtractFileName(name, false);
    const VString extension = ExtractFileExtension(name);
    VString target = root + name;
    // Files of the same name from different folders meet in one folder, so a number goes before
    // the extension: common.h, then common1.h, then common2.h. A folder of that name blocks it
    // too.
    for (int n = 1; FileExist(target) || VDirectoryExist(target); ++n) {
        if (n > kMaximumNameNumber)
            return false;
        target = root + base + VString(n);
        if (!extension.IsEmpty())
            target += VString(".") + extension;
    }
    // The destination is the first argument, the source the second.
    if (!VCopyFile(target, path))
        return false;
    // The entry and its copy path must stand before the includes are followed: in a cycle the
    // inner file looks up the copy of the outer one while that one is still being processed.
    Dependency& dependency = mDependencies[path];
    dependency.mCopyPath = target;
    if (mProjects == nullptr || !mProjects->AddXRefProject(path, ExtractDirectory(path)))
        return false;

    std::vector<FilePathData> includes;
    bool result = true;
    if (GetIncludePaths(path, includes, *mProjects) && !includes.empty()) {
        for (FilePathData& include : includes) {
            if (!AddDependency(include.mResolvedPath))
                result = false;
        }
        // Rewriting has to wait until all includes are added, because ReplaceUrls takes their new
        // names from mDependencies.
        if (result)
            ReplaceUrls(path, target, includes);
    } else {
        ReplaceUrls(path, target, includes);
    }
    mProjects->RemoveXRefProject(path);
    return result;
}

bool VQmtProcessorShaderDependency::IsAllowed(const VString& path) const
{
    // The real path is compared, so a link or a dot-dot segment is judged by where it leads. The
    // roots end in a slash, which keeps /a/lib/ from matching /a/library/x.h.
    const std::string real = RealPath(path);
    if (real.empty())
        return false;
    for (const std::string& root : mRoots) {
        if (real.compare(0, root.size(), root) == 0)
            return true;
    }
    return false;
}

bool VQmtProcessorShaderDependency::GetIncludePaths(VString& path, std::vector<FilePathData>& includes,
                                                    IQmtXRefResolver& projects) const
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    for (const Directive& directive : FindDirectives(text)) {
        VString resolved;
        // One include that does not resolve, does not exist or lies outside the roots makes the
        // whole file answer false.
        if (!projects.GetResolvedUrl(directive.mName.c_str(), resolved) || !FileExist(resolved) || !IsAllowed(resolved))
            return false;
        FilePathData data;
        data.mDirective = VString(text.data() + directive.mOffset, directive.mLength);
        data.mResolvedPath = resolved;
        data.mOffset = directive.mOffset;
        includes.push_back(data);
    }
    return true;
}

bool VQmtProcessorShaderDependency::ReplaceUrls(const VString& source, const VString& copy,
                                                const std::vector<FilePathData>& includes) const
{
    // All new names are looked up before anything is written, so an include without a copy leaves
    // the target as it was.
    std::vector<std::string> replacements;
    for (const FilePathData& include : includes) {
        const DependencyTable::Iterator found = mDependencies.Find(include.mResolvedPath);
        if (found == mDependencies.End())
            return false;
        // Every copy lies directly in the folder: its name is its path
        // relative to the including copy.
        replacements.push_back(std::string("#include \"") +
                               ExtractFileName(found.GetElement()->mValue.mCopyPath, true).Buffer() + "\"");
    }
    std::string text;
    if (!ReadWholeFile(source, text))
        return false;
    std::string result;
    size_t at = 0;
    for (size_t i = 0; i < includes.size(); ++i) {
        const FilePathData& include = includes[i];
        const size_t length = include.mDirective.GetLen();
        // The offsets come from an earlier reading of the source. This confirms that each
        // directive still stands there, in ascending order without overlap, before the text is
        // cut.
        if (include.mOffset < at || include.mOffset + length > text.size() ||
            text.compare(include.mOffset, length, include.mDirective.Buffer()) != 0)
            return false;
        // For a directive at offset 20 with length 14, characters 0 to 19 are copied, the
        // replacement follows and at moves to 34. Text after the last directive is added below the
        // loop.
        result.append(text, at, include.mOffset - at);
        result += replacements[i];
        at = include.mOffset + length;
    }
    result.append(text, at, std::string::npos);
    return WriteWholeFile(copy, result);
}

void VQmtProcessorShaderDependency::ClearProcessedFiles()
{
    const VString root = GetString(RootProcessPath);
    if (root.IsEmpty())
        return;
    // Real paths are compared because the property carries a trailing slash and mCreatedFolder
    // does not. A folder the caller chose is not removed.
    if (!mCreatedFolder.IsEmpty() && RealPath(root) == RealPath(mCreatedFolder))
        VDirectoryRemove(mCreatedFolder, true);
    mCreatedFolder = "";
    const VString empty("");
    // With the property empty again, the next table gets a new temporary folder.
    RootProcessPath.Set(&empty, eQmtString, true);
}

bool VQmtProcessorShaderDependency::AddSystemPaths()
{
    return true;
}
