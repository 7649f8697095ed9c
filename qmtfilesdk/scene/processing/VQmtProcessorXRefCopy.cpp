/*
 * Copies the files that url properties name into the output directory and rewrites those
 * properties to name the copies. Control runs from an object through its descendent properties to
 * ProcessPathProperty, which takes one property's urls in turn, resolves each, turns it into a
 * name below the output directory and lets CopyToOutput choose a free target and write it. mCopies
 * lives as long as the processor and maps each target it wrote or adopted to its source, so names
 * stay distinct across properties and objects. Original values are recorded before a rewrite if
 * tracking is on, and RevertPropertyChanges can put them back until the destructor frees the
 * record.
 */
#include "scene/processing/VQmtProcessorXRefCopy.h"

#include "base/diagnostics/VQmtLogMsg.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VDir.h"
#include "object/IQmtXRefResolver.h"
#include "object/VQmtSdkManager.h"

#include <memory>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

QMT_OBJECT_IMPLEMENT(VQmtProcessorXRefCopy)

namespace {
// The plain name is tried first and then the suffixes 1 to 9999, so one file has at most 10000
// candidate names.
const int kMaximumNameTries = 9999;

// The relative url as a path below the output directory: '/'-separated,
// without "." levels and with every ".." taken back. False when it is empty
// or climbs out of the directory.
bool NormalizeRelativeName(const char* url, std::string& name)
{
    // Levels act as a stack: "tex/./a/../b.png" pushes "tex", skips ".", pushes "a", pops it at
    // ".." and ends as "tex/b.png". With "a/../../b.png" the second ".." meets an empty stack and
    // the url is refused.
    std::vector<std::string> levels;
    std::string level;
    for (const char* c = url;; ++c) {
        if (*c == '/' || *c == '\\' || *c == '\0') {
            if (level == "..") {
                if (levels.empty())
                    return false;
                levels.pop_back();
            } else if (!level.empty() && level != ".") {
                levels.push_back(level);
            }
            // The terminating zero closes the last level like a separator does, so the loop tests
            // for it only after that level has been handled.
            level.clear();
            if (*c == '\0')
                break;
        } else {
            level += *c;
        }
    }
    if (levels.empty())
        return false;
    name.clear();
    for (const std::string& l : levels)
        name += (name.empty() ? "" : "/") + l;
    return true;
}

// name with "_<n>" before its extension.
std::string NumberedName(const std::string& name, int n)
{
    // A dot counts as the start of an extension only inside the file name and not as its first
    // character. With n = 1, "a/b.png" gives "a/b_1.png", while "v1.2/readme" gives
    // "v1.2/readme_1" and ".cfg" gives ".cfg_1". With no slash, slash + 1 wraps to 0, so the last
    // test also covers a leading dot there.
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const size_t at = (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
                          ? name.size()
                          : dot;
    return name.substr(0, at) + "_" + std::to_string(n) + name.substr(at);
}

// Compares modification time and size only; the contents are not read, so two different files that
// agree in both count as the same.
bool SameFileState(const char* a, const char* b)
{
    return GetFileLastDate(a) == GetFileLastDate(b) && GetFileSize(a) == GetFileSize(b);
}

// The real path of an existing folder, ending with '/', or empty.
std::string RealFolder(const char* path)
{
    char buffer[PATH_MAX];
    return realpath(path, buffer) != nullptr ? std::string(buffer) + "/" : std::string();
}

// Copies source into a new file beside target and moves it into place;
// false, writing nothing, when the target's folder turns out to lie outside
// the directory (through a symbolic link).
bool CopyThroughTemporary(const VString& directory, const VString& target, const VString& source)
{
    // The folder has to exist before the check below, because realpath resolves only existing
    // paths.
    if (!VEnsureDirectoryExistance(target))
        return false;
    const std::string inside = RealFolder(directory);
    const std::string folder = RealFolder(ExtractDirectory(target));
    // Both real paths end with '/', so the prefix test works on whole levels: "/out2/" does not
    // pass as lying inside "/out/".
    if (inside.empty() || folder.compare(0, inside.size(), inside) != 0)
        return false;
    // The temporary file sits in the target's own folder so that the rename stays within one file
    // system. Until the rename, an older target keeps its complete contents.
    const VString temporary = GetTempNameInDir(ExtractDirectory(target), ".xrefcopy");
    if (temporary.IsEmpty())
        return false;
    if (!VCopyFile(temporary, source) || std::rename(temporary, target) != 0) {
        // Covers both a failed copy and a failed rename, so no partial temporary file is left
        // beside the target.
        std::remove(temporary);
        return false;
    }
    return true;
}
} // namespace

bool VQmtProcessorXRefCopy::VQmtPropertyUpdate::operator<(const VQmtPropertyUpdate& other) const
{
    return std::strcmp(mProperty.GetName(), other.mProperty.GetName()) < 0;
}

VQmtProcessorXRefCopy::VQmtProcessorXRefCopy(VQmtSdkManager& manager, const char* name)
    : VQmtProcessor(manager, name), mMissingUrlHandler(nullptr)
{
}

VQmtProcessorXRefCopy::~VQmtProcessorXRefCopy()
{
    // The update sets are held by raw pointers that the map does not free.
    ClearUpdatedProperties();
}

void VQmtProcessorXRefCopy::Construct(const VQmtProcessor* from)
{
    VQmtProcessor::Construct(from);
}

void VQmtProcessorXRefCopy::Destruct(bool recursive, bool dependents)
{
    VQmtProcessor::Destruct(recursive, dependents);
}

bool VQmtProcessorXRefCopy::ConstructProperties(bool forceSet)
{
    VQmtProcessor::ConstructProperties(forceSet);
    bool found = false;
    OutputDirectory = VQmtProperty::Create(this, "OutputDirectory", DTString, "", true, &found);
    // An existing "OutputDirectory" keeps its value unless forceSet asks for the default, which is
    // empty; processing then fails until a caller sets a directory.
    if (forceSet || !found) {
        const VString empty("");
        OutputDirectory.Set(&empty, eQmtString, false);
    }
    UpdateProperties.StaticInit(this, "UpdateProperties", DTBool, true, forceSet);
    TrackUpdatedProperties.StaticInit(this, "TrackUpdatedProperties", DTBool, false, forceSet);
    ForceCopy.StaticInit(this, "ForceCopy", DTBool, true, forceSet);
    CopyFileTimes.StaticInit(this, "CopyFileTimes", DTBool, true, forceSet);
    AllowAbsoluteSources.StaticInit(this, "AllowAbsoluteSources", DTBool, false, forceSet);
    return true;
}

// Beyond what the base assignment does, only the properties are copied. The missing-url handler,
// mCopies and the update record stay this object's own; sharing the record's raw pointers would
// make both destructors delete the same sets.
VQmtProcessorXRefCopy& VQmtProcessorXRefCopy::operator=(const VQmtProcessorXRefCopy& other)
{
    if (&other != this) {
        VQmtObject::operator=(other);
        CopyPropertiesFrom(other);
    }
    return *this;
}

int VQmtProcessorXRefCopy::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtProcessor::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtProcessorXRefCopy::Clone(VQmtObject* container, ECloneType type) const
{
    VQmtObject* clone = VQmtProcessor::Clone(container, type);
    auto* copy = dynamic_cast<VQmtProcessorXRefCopy*>(clone);
    // Property values are carried over only for a full clone, and only if the base made an object
    // of this class.
    if (type == eFullClone && copy != nullptr)
        *copy = *this;
    return clone;
}

bool VQmtProcessorXRefCopy::internal_ProcessCollectionBegin(VQmtCollection*)
{
    VString directory;
    OutputDirectory.Get(&directory, eQmtString);
    if (directory.IsEmpty())
        return false;
    VDir dir;
    if (dir.Open(directory))
        return true;
    return dir.Create(directory);
}

bool VQmtProcessorXRefCopy::internal_ProcessCollectionEnd(VQmtCollection*)
{
    return true;
}

// One failing property does not stop the walk: the remaining properties are still processed and
// the failure shows only in the result. A null object counts as success.
bool VQmtProcessorXRefCopy::internal_ProcessObject(VQmtObject* object)
{
    if (object == nullptr)
        return true;
    bool result = true;
    const VQmtPropertyHandle& root = object->GetRootProperty().GetPropertyHandle();
    for (VQmtPropertyHandle h = root.GetFirstDescendent(); h.Valid(); h = root.GetNextDescendent(h)) {
        VQmtProperty property(h);
        if (ValidPropertyForXRefCopy(object, property) && !ProcessPathProperty(property))
            result = false;
    }
    return result;
}

bool VQmtProcessorXRefCopy::ValidPropertyForXRefCopy(VQmtObject*, VQmtProperty& property) const
{
    if (!property.IsValid() || property.GetPropertyDataType() != DTXRefUrl)
        return false;
    VString value;
    return property.Get(&value, eQmtString) && !value.IsEmpty();
}

// Virtual so that a subclass with switches of its own can let absolute urls through;
// ProcessPathProperty asks it for each resolved absolute url.
bool VQmtProcessorXRefCopy::AllowsAbsoluteSources() const
{
    return AllowAbsoluteSources.Get();
}

// False means that nothing could be tried, for want of an output directory or a resolver. A url
// that fails by itself keeps its old text in the list and the result is still true, so callers
// learn of it through the messages or the handler.
bool VQmtProcessorXRefCopy::ProcessPathProperty(VQmtProperty& property)
{
    if (!property.IsValid())
        return true;
    VString directory;
    OutputDirectory.Get(&directory, eQmtString);
    if (directory.IsEmpty()) {
        Report(property, "{object}.{property}: No output directory to copy \"{source}\" to.",
               IQmtXRefResolver::GetUrl(property, 0), "");
        return false;
    }
    // The whole original value is taken here, before any rewrite, since it is what the update
    // record stores below.
    VString urls;
    property.Get(&urls, eQmtString);
    VQmtSdkManager* manager = GetQmtSdkManager();
    IQmtXRefResolver* xrefs = manager != nullptr ? manager->GetXRefResolver() : nullptr;
    // Owns a resolver made just for this call when the manager has none; xrefs only points at it,
    // so it has to outlive the loop.
    std::unique_ptr<IQmtXRefResolver> ownXRefs;
    if (xrefs == nullptr) {
        ownXRefs = IQmtXRefResolver::Create();
        xrefs = ownXRefs.get();
    }
    if (xrefs == nullptr) {
        Report(property, "{object}.{property}: No cross-reference resolver to find \"{source}\".",
               IQmtXRefResolver::GetUrl(property, 0), "");
        return false;
    }

    // The new value is built aside and set after the loop, because GetUrl and GetResolvedUrl read
    // url i from the property itself. Every url adds one entry, copied or not, so positions are
    // kept: if only the second of "a.png|b.png" is renamed, the result is "a.png|b_1.png".
    VString list;
    const int count = IQmtXRefResolver::GetUrlCount(urls);
    for (int i = 0; i < count; ++i) {
        const VString url = IQmtXRefResolver::GetUrl(property, i);
        VString name = url;
        VString source;
        // An unresolved url goes to the handler, if one is set, and no error message is emitted
        // for it here.
        if (!xrefs->GetResolvedUrl(property, i, source)) {
            if (mMissingUrlHandler != nullptr)
                mMissingUrlHandler->HandleMissingUrl(url, property);
        } else if (!IQmtXRefResolver::IsRelativeUrl(property, i) && !AllowsAbsoluteSources()) {
            Report(property, "{object}.{property}: \"{source}\" is an absolute path and was not copied.", url, "");
        } else {
            std::string relative;
            const bool isRelative = IQmtXRefResolver::IsRelativeUrl(property, i);
            if (!NormalizeRelativeName(isRelative ? url : ExtractFileName(url, true), relative)) {
                Report(property,
                       "{object}.{property}: \"{source}\" lies outside the output directory and was not copied.", url,
                       "");
            } else {
                VString target;
                // A separate variable, since CopyToOutput changes the name even when the copy
                // fails, and a failed url must keep its original text.
                VString copyName(relative.c_str());
                const ECopyResult copied = CopyToOutput(directory, source, copyName, target);
                if (copied == eFailed)
                    Report(property, "{object}.{property}: Unable to copy \"{source}\" to \"{dest}\".", source, target);
                else
                    name = copyName;
            }
        }
        if (i > 0)
            list += "|";
        list += name;
    }

    // With "UpdateProperties" off the files are still copied, but the property is neither changed
    // nor recorded.
    if (UpdateProperties.Get()) {
        if (TrackUpdatedProperties.Get()) {
            VQmtObject* owner = property.GetQmtObject();
            // A reference to the map's slot, so that a set made here is stored in the record at
            // once.
            UpdateSet*& updates = mUpdatedProperties[owner];
            if (updates == nullptr)
                updates = new UpdateSet();
            updates->Insert(VQmtPropertyUpdate(property, urls));
        }
        property.Set(&list, eQmtString, true);
    }
    return true;
}

// For each candidate name there are three outcomes: take it without copying, skip it for the next
// number, or copy to it. If "/a/wood.png" and "/b/wood.png" both want "wood.png", the first gets
// it and the second finds it in mCopies under another source and becomes "wood_1.png".
VQmtProcessorXRefCopy::ECopyResult VQmtProcessorXRefCopy::CopyToOutput(const VString& directory, const VString& source,
                                                                       VString& name, VString& target)
{
    const std::string wanted(name.Buffer(), name.GetLen());
    const std::string from(source.Buffer(), source.GetLen());
    for (int n = 0; n <= kMaximumNameTries; ++n) {
        const std::string candidate = n == 0 ? wanted : NumberedName(wanted, n);
        target = MakeFullPath(directory, candidate.c_str());
        const std::string key(target.Buffer(), target.GetLen());
        // The source already is the target, so copying would write the file over itself; the
        // property just takes the name.
        if (key == from) {
            name = candidate.c_str();
            return eNotCopied;
        }
        const auto written = mCopies.find(key);
        if (written != mCopies.end()) {
            if (written->second != from)
                continue; // another file already has this name
            name = candidate.c_str();
            // The same source met again keeps its earlier name; whether its file is written again
            // depends on "ForceCopy" and on the state of the target.
            if (!ShouldCopyFile(target, source))
                return eNotCopied;
        } else if (FileExist(target) && !ForceCopy.Get()) {
            // The file was there before this processor wrote anything to that name. A match is
            // adopted and recorded as the copy, so that another source cannot take the name later.
            if (!SameFileState(target, source))
                continue; // never overwrite: a distinct name instead
            mCopies[key] = from;
            name = candidate.c_str();
            return eNotCopied;
        }
        name = candidate.c_str();
        mCopies[key] = from;
        if (!CopyThroughTemporary(directory, target, source)) {
            // Gives the name free again, as no copy stands behind it.
            mCopies.erase(key);
            return eFailed;
        }
        // SameFileState compares dates, so equal times help a later run with "ForceCopy" off to
        // recognise this copy instead of choosing a new name.
        if (CopyFileTimes.Get())
            SetFileLastDate(target, GetFileLastDate(source));
        return eCopied;
    }
    // No candidate was free; the error message should name the target first wanted, not the last
    // number tried.
    target = MakeFullPath(directory, wanted.c_str());
    return eFailed;
}

// A target that has vanished since it was written is copied again even with "ForceCopy" off.
bool VQmtProcessorXRefCopy::ShouldCopyFile(const VString& target, const VString& source) const
{
    if (ForceCopy.Get() || !FileExist(target))
        return true;
    return !SameFileState(target, source);
}

void VQmtProcessorXRefCopy::Report(const VQmtProperty& property, const char* text, const char* source,
                                   const char* destination) const
{
    VQmtObject* owner = property.GetQmtObject();
    VQmtLogMsg* message = VQmtLogMsg::CreateErrorLogMsg(text, nullptr);
    if (message == nullptr)
        return;
    // These keys fill the {object}, {property}, {source} and {dest} places in the text; a property
    // without an owner gets an empty object name.
    message->Add("object", owner != nullptr ? owner->GetName() : "");
    message->Add("property", property.GetHierarchicalName());
    message->Add("source", source);
    message->Add("dest", destination);
    EmitMessage(message);
}

void VQmtProcessorXRefCopy::RevertPropertyChanges()
{
    for (UpdatedProperties::Iterator it = mUpdatedProperties.Begin(); it != mUpdatedProperties.End(); ++it) {
        UpdateSet* updates = it->GetData().GetValue();
        if (updates == nullptr)
            continue;
        for (UpdateSet::Iterator u = updates->Begin(); u != updates->End(); ++u) {
            const VQmtPropertyUpdate& update = u->GetData().GetValue();
            // The stored update is const, so the value is set through a copy of the property
            // handle. The record is not emptied, and a second call sets the same values again.
            VQmtProperty target(update.mProperty);
            target.Set(&update.mOriginalValue, eQmtString, true);
        }
    }
}

void VQmtProcessorXRefCopy::ClearUpdatedProperties()
{
    for (UpdatedProperties::Iterator it = mUpdatedProperties.Begin(); it != mUpdatedProperties.End(); ++it)
        delete it->GetData().GetValue();
    // The map is emptied right after the deletes, so that no deleted set can be reached through
    // it.
    mUpdatedProperties.Clear();
}
