#pragma once

#include "base/core/VString.h"
#include "base/files/IQmtXRefProjects.h"

#include <memory>

class VQmtDocument;
class VQmtProperty;

// What the scene's libraries and processors need of the cross-reference
// manager (vqmtio/), which implements it: the url lists of url properties,
// named search folders (projects) and the resolution of relative urls. The
// manager's own resolver is VQmtSdkManager::GetXRefResolver; a fresh one,
// with no projects, comes from the factory that the class catalogue installs.
class IQmtXRefResolver : public IQmtXRefProjects
{
public:
    using Factory = std::unique_ptr<IQmtXRefResolver> (*)();

    // ---- Url lists (a url property may hold several urls separated by '|') --
    static int GetUrlCount(const VString& urls);
    static int GetUrlCount(const VQmtProperty& property);
    // Url index of the property's value, cleaned.
    static VString GetUrl(const VQmtProperty& property, int index);
    static bool IsRelativeUrl(const VQmtProperty& property, int index);

    // A new resolver without projects; null while no factory is installed.
    static std::unique_ptr<IQmtXRefResolver> Create();
    static void InstallFactory(Factory factory);

    virtual bool AddXRefProject(const char* name, const char* url) = 0;
    virtual bool RemoveXRefProject(const char* name) = 0;
    virtual bool RemoveAllXRefProjects() = 0;

    // In the projects only. Resolved receives the file found, or else the
    // cleaned url (untouched without a url).
    virtual bool GetResolvedUrl(const char* url, VString& resolved) const = 0;
    // In the document's folders first, then in the projects.
    virtual bool GetResolvedUrl(const char* url, VQmtDocument* document, VString& resolved) const = 0;
    virtual bool GetResolvedUrl(const VQmtProperty& property, int index, VString& resolved) const = 0;
    // The first file whose name begins with the prefix's name part and has
    // the extension, when one is given; case is ignored.
    virtual bool GetFirstMatchingUrl(const char* prefix, const char* extension, const VQmtDocument* document,
                                     VString& resolved) const = 0;
};
