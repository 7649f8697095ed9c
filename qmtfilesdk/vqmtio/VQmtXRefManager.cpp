/*
 * Turns file references into paths that exist by trying candidate folders on disk in a fixed order
 * and taking the first hit. The folders come from string properties of the document's information;
 * the projects, which the manager owns and scans in list order, are tried after them. The
 * resolving overloads build on one another: the property one finds the owning document and hands
 * over to the document one, which falls back to the one that knows projects alone. Prefix searches
 * walk the same folders but list their entries. The free functions at the end work on the
 * document's properties and need no manager.
 */
#include "vqmtio/VQmtXRefManager.h"

#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VDir.h"
#include "object/VQmtDocument.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "object/VQmtDocumentInfo.h"

#include <cstring>
#include <strings.h>

// A const at namespace scope is local to its file by default; the extern declarations in the
// included header are what let other files link to these three.
const char* const kDocumentUrlProperty = "DocumentUrl";
const char* const kSrcDocumentUrlProperty = "SrcDocumentUrl";
const char* const kDocumentEmbeddedUrlProperty = "DocumentEmbeddedUrl";

const char* const VQmtXRefManager::sEmbeddedFileProject = IQmtXRefProjects::kEmbeddedFileProject;
const char* const VQmtXRefManager::sLocalizationProject = "LocalizationProject";
const char* const VQmtXRefManager::sConfigurationProject = "ConfigurationProject";
const char* const VQmtXRefManager::sTemporaryFileProject = IQmtXRefProjects::kTemporaryFileProject;

namespace {

// Extension of a document's media folder.
const char kMediaFolderExtension[] = ".qmd";

VString DocumentInfoUrl(const VQmtDocument* document, const char* property)
{
    if (document == nullptr)
        return VString("");
    return XRefGetDocumentInfoUrl(document->GetDocumentInfo(), property);
}

// The folder of a path, or its media folder, as the document folders use.
VString FolderOfPath(const VString& path, bool media)
{
    // Without this return the slash added below would turn a missing path into a folder of its
    // own.
    if (path.IsEmpty())
        return VString("");
    // For "/a/b/scene.qmt" the media folder is "/a/b/scene.qmd/" and the plain folder is "/a/b/".
    if (media) {
        VString folder = VCleanPath(ChangeFileExtension(path, kMediaFolderExtension));
        folder += "/";
        return folder;
    }
    VString folder = ExtractDirectory(path);
    folder += "/";
    return VCleanPath(folder);
}

// The document folders in the order a relative reference is looked up in:
// embedded, last saved, last saved media, source, source media. Empty
// folders are left out.
std::vector<VString> DocumentFolders(const VQmtDocument* document)
{
    std::vector<VString> folders;
    // The order decides which file wins when several folders hold the same relative name. The last
    // saved path and the source path each give two candidates, the folder itself and then the
    // media folder.
    const VString candidates[] = {
        XRefGetDocumentEmbeddedUrl(document),        XRefGetDocumentLastSavedUrl(document, false),
        XRefGetDocumentLastSavedUrl(document, true), XRefGetDocumentUrl(document, false),
        XRefGetDocumentUrl(document, true),
    };
    for (const VString& folder : candidates) {
        if (!folder.IsEmpty())
            folders.push_back(folder);
    }
    return folders;
}

} // namespace

VQmtXRefManager::VQmtXRefManager() = default;

VQmtXRefManager::~VQmtXRefManager()
{
    // The list holds raw owning pointers, so clearing the vector alone would leak the projects.
    RemoveAllXRefProjects();
}

// ---- Url lists ----------------------------------------------------------------------------

bool VQmtXRefManager::UrlExist(const char* url)
{
    // A directory counts as well as a file, so every lookup built on this can resolve a url to a
    // folder.
    if (url == nullptr || *url == 0)
        return false;
    return FileExist(url) || VDirectoryExist(url);
}

// ---- Projects -----------------------------------------------------------------------------

int VQmtXRefManager::Find(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < mProjects.size(); ++i) {
        if (std::strcmp(mProjects[i]->mName, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool VQmtXRefManager::AddXRefProject(const char* name, const char* extension, const char* url)
{
    const int index = Find(name);
    // A known name keeps its object and its place in the list, so an update does not change the
    // search order; only a new project is appended.
    Project* project = index >= 0 ? mProjects[static_cast<size_t>(index)] : new Project();
    project->mName = name ? name : "";
    project->mExtension = extension ? extension : "";
    project->mUrl = VCleanPath(url);
    if (index < 0)
        mProjects.push_back(project);
    return true;
}

bool VQmtXRefManager::AddXRefProject(const char* name, const char* url)
{
    return AddXRefProject(name, "", url);
}

bool VQmtXRefManager::AddXRefProject(VQmtDocument* document)
{
    if (document == nullptr)
        return false;
    VString url = DocumentInfoUrl(document, kDocumentEmbeddedUrlProperty);
    if (url.IsEmpty())
        url = XRefGetDocumentUrl(document, true);
    if (url.IsEmpty())
        return false;
    // Documents of the same name share one project, whose url is that of the document added last.
    return AddXRefProject(document->GetName(), "", url);
}

bool VQmtXRefManager::RemoveXRefProject(const char* name)
{
    const int index = Find(name);
    if (index < 0)
        return false;
    delete mProjects[static_cast<size_t>(index)];
    mProjects.erase(mProjects.begin() + index);
    return true;
}

bool VQmtXRefManager::RemoveAllXRefProjects()
{
    for (Project* project : mProjects)
        delete project;
    mProjects.clear();
    return true;
}

int VQmtXRefManager::GetXRefProjectCount() const
{
    return static_cast<int>(mProjects.size());
}

const char* VQmtXRefManager::GetXRefProjectName(int index) const
{
    if (index < 0 || index >= GetXRefProjectCount())
        return nullptr;
    // The pointer refers to the project's own string, so use it before that project is updated or
    // removed.
    return mProjects[static_cast<size_t>(index)]->mName;
}

const char* VQmtXRefManager::GetXRefProjectUrl(int index) const
{
    if (index < 0 || index >= GetXRefProjectCount())
        return nullptr;
    return mProjects[static_cast<size_t>(index)]->mUrl;
}

const char* VQmtXRefManager::GetXRefProjectUrl(const char* name) const
{
    const int index = Find(name);
    // The cast gives both branches the type const char*, so that no temporary VString is made to
    // reconcile the string with nullptr.
    return index >= 0 ? static_cast<const char*>(mProjects[static_cast<size_t>(index)]->mUrl) : nullptr;
}

// ---- Resolution ---------------------------------------------------------------------------

bool VQmtXRefManager::GetResolvedUrl(const char* url, VString& resolved) const
{
    if (url == nullptr)
        return false;
    // An absolute url is only checked where it points; this overload does not look for it in the
    // projects.
    if (!GetIsRelativePath(url)) {
        resolved = VCleanPath(url);
        return UrlExist(resolved);
    }
    for (const Project* project : mProjects) {
        const VString candidate = MakeFullPathNoClean(project->mUrl, url);
        if (UrlExist(candidate)) {
            resolved = VCleanPath(candidate);
            return true;
        }
    }
    // When no project holds the whole relative path, the bare file name is tried in all of them:
    // "tex/wood.png" is followed by "wood.png". The recursion ends there, because the file name of
    // a bare name is that same name.
    const VString name = ExtractFileName(url, true);
    if (!name.IsEmpty() && name != url)
        return GetResolvedUrl(name, resolved);
    resolved = VCleanPath(url);
    return false;
}

bool VQmtXRefManager::GetResolvedUrl(const char* url, VQmtDocument* document, VString& resolved) const
{
    if (url == nullptr || *url == 0) {
        resolved = "";
        return false;
    }
    if (!GetIsRelativePath(url)) {
        if (UrlExist(url)) {
            resolved = url;
            return true;
        }
        // A missing absolute path may have moved together with its document. Each document folder
        // serves as a base to strip: with the folder "/old/scene/", "/old/scene/tex/a.png" becomes
        // "tex/a.png", which is then looked up in the projects.
        if (document != nullptr) {
            for (const VString& folder : DocumentFolders(document)) {
                if (GetResolvedUrl(XRefGetRelativePath(folder, url), resolved))
                    return true;
            }
        }
        // The failed tries above have overwritten the output, so the url is put back as it was
        // given.
        resolved = url;
        return false;
    }
    if (document == nullptr)
        return GetResolvedUrl(url, resolved);
    for (const VString& folder : DocumentFolders(document)) {
        const VString candidate = MakeFullPathNoClean(folder, url);
        if (UrlExist(candidate)) {
            // A hit in a document folder is returned as joined, while a hit in a project is
            // cleaned.
            resolved = candidate;
            return true;
        }
    }
    return GetResolvedUrl(url, resolved);
}

bool VQmtXRefManager::GetResolvedUrl(const VQmtProperty& property, int index, VString& resolved) const
{
    // An invalid property or one without an owner leaves the document null, and a relative url is
    // then looked up in the projects alone.
    VQmtObject* owner = property.IsValid() ? property.GetQmtObject() : nullptr;
    VQmtDocument* document = owner != nullptr ? owner->GetDocument() : nullptr;
    return GetResolvedUrl(GetUrl(property, index), document, resolved);
}

bool VQmtXRefManager::GetFirstMatchingUrl(const char* prefix, const char* extension, const VQmtDocument* document,
                                          VString& resolved) const
{
    if (prefix == nullptr)
        return false;
    // Both ".png" and "png" are accepted, since the comparison in FindInFolder starts after the
    // entry's dot.
    if (extension != nullptr && extension[0] == '.')
        ++extension;
    if (!GetIsRelativePath(prefix))
        return FindInFolder(ExtractDirectory(prefix), ExtractFileName(prefix, true), extension, resolved);
    // A relative prefix needs a document with information; without it the projects are not
    // searched either.
    if (document == nullptr || document->GetDocumentInfo() == nullptr)
        return false;
    for (const VString& folder : DocumentFolders(document)) {
        if (FindInFolder(folder, prefix, extension, resolved))
            return true;
    }
    for (const Project* project : mProjects) {
        if (FindInFolder(project->mUrl, prefix, extension, resolved))
            return true;
    }
    return false;
}

bool VQmtXRefManager::FindInFolder(const char* folder, const char* prefix, const char* extension, VString& resolved)
{
    const VString folderPart = ExtractDirectory(prefix);
    const VString namePart = ExtractFileName(prefix, true);
    // Directories in the prefix move the search: the folder "/m/" with the prefix "tex/wood" lists
    // "/m/tex" for names that begin with "wood".
    const VString searched = folderPart == prefix ? VFullPath(folder) : VFullPath(MakeFullPath(folder, folderPart));
    VDir listing;
    if (!listing.Open(searched))
        return false;
    const size_t nameLength = strlen(namePart);
    const bool anyExtension = extension == nullptr || *extension == 0;
    // The open listing already stands on its first entry, so the entry is examined before Next is
    // called. The first match in listing order wins; nothing is sorted.
    do {
        if (listing.GetType())
            continue;
        const char* entry = listing.Name();
        // Only the length of the name part is compared, so an empty name part matches every file.
        if (entry == nullptr || strncasecmp(entry, namePart, nameLength) != 0)
            continue;
        if (!anyExtension) {
            // The last dot counts: "Wood.old.PNG" matches the extension "png" but not "old".
            const char* dot = strrchr(entry, '.');
            if (dot == nullptr || strcasecmp(dot + 1, extension) != 0)
                continue;
        }
        resolved = MakeFullPath(searched, entry);
        return true;
    } while (listing.Next());
    return false;
}

// ---- Document folders ---------------------------------------------------------------------

VString XRefGetDocumentUrl(const VQmtDocument* document, bool media)
{
    return FolderOfPath(DocumentInfoUrl(document, kSrcDocumentUrlProperty), media);
}

VString XRefGetDocumentLastSavedUrl(const VQmtDocument* document, bool media)
{
    return FolderOfPath(DocumentInfoUrl(document, kDocumentUrlProperty), media);
}

VString XRefGetDocumentEmbeddedUrl(const VQmtDocument* document)
{
    const VString embedded = DocumentInfoUrl(document, kDocumentEmbeddedUrlProperty);
    if (embedded.IsEmpty())
        return VString("");
    // This property names the folder itself, so no file name is cut off and no extension changed.
    VString folder = VCleanPath(embedded);
    folder += "/";
    return folder;
}

VString XRefGetRelativePath(const char* base, const char* path)
{
    return GetRelativePath(VCleanPath(base), VCleanPath(path));
}

VString XRefGetDocumentInfoUrl(const VQmtDocumentInfo* info, const char* property)
{
    VString value("");
    if (info == nullptr || property == nullptr)
        return value;
    const VQmtProperty found = info->FindProperty(property);
    // A fresh empty string is returned, so that nothing a failed Get may have left in value gets
    // out.
    if (!found.IsValid() || !found.Get(&value, eQmtString))
        return VString("");
    return value;
}

bool XRefSetDocumentInfoUrl(VQmtDocumentInfo* info, const char* property, const char* url)
{
    if (info == nullptr || property == nullptr)
        return false;
    VQmtProperty found = info->FindProperty(property);
    if (!found.IsValid())
        found = VQmtProperty::Create(info, property, DTString, property, true);
    if (!found.IsValid())
        return false;
    // A null url is stored as an empty string, which the folder functions above treat as no path.
    VString value(url != nullptr ? url : "");
    return found.Set(&value, eQmtString);
}
