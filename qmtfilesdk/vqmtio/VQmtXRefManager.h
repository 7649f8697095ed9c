#pragma once

#include "base/core/VString.h"
#include "object/IQmtXRefResolver.h"

#include <vector>

class VQmtDocument;
class VQmtDocumentInfo;
class VQmtProperty;

// Names of the string properties of a document's information that hold the
// paths the document was saved to, read from and embeds its media in.
extern const char* const kDocumentUrlProperty;         // "DocumentUrl"
extern const char* const kSrcDocumentUrlProperty;      // "SrcDocumentUrl"
extern const char* const kDocumentEmbeddedUrlProperty; // "DocumentEmbeddedUrl"

// Resolves the file references (urls) that objects keep in string
// properties to files that exist. A url property may hold several urls
// separated by '|'. A relative url is looked up in the named search folders
// (the projects) and in the folders of the document that owns the property:
// its embedded-media folder and the folders of the paths it was last saved
// to and read from. Project names are unique and compared exactly; adding
// an existing name updates that project in place. Every lookup touches the
// file system; nothing is cached.
class VQmtXRefManager : public IQmtXRefResolver
{
public:
    static const char* const sEmbeddedFileProject;
    static const char* const sLocalizationProject;
    static const char* const sConfigurationProject;
    static const char* const sTemporaryFileProject;

    VQmtXRefManager();
    ~VQmtXRefManager() override;

    VQmtXRefManager(const VQmtXRefManager&) = delete;
    VQmtXRefManager& operator=(const VQmtXRefManager&) = delete;

    // ---- Url lists (GetUrlCount, GetUrl, IsRelativeUrl: see IQmtXRefResolver)
    // Whether a file or a directory of that name exists.
    static bool UrlExist(const char* url);

    // ---- Projects -----------------------------------------------------------
    // Stores the name, the extension and the cleaned url; true.
    bool AddXRefProject(const char* name, const char* extension, const char* url);
    bool AddXRefProject(const char* name, const char* url) override;
    // A project named after the document, on its embedded-media folder (or
    // else the media folder of the path it was read from); false when there
    // is no document or no such folder.
    bool AddXRefProject(VQmtDocument* document);
    bool RemoveXRefProject(const char* name) override;
    bool RemoveAllXRefProjects() override;

    int GetXRefProjectCount() const;
    const char* GetXRefProjectName(int index) const;
    const char* GetXRefProjectUrl(int index) const;
    // The url of the project of that name, or null.
    const char* GetXRefProjectUrl(const char* name) const override;

    // ---- Resolution ---------------------------------------------------------
    // In the projects only. Resolved receives the file found, or else the
    // cleaned url (untouched without a url).
    bool GetResolvedUrl(const char* url, VString& resolved) const override;
    // In the document's folders first, then in the projects.
    bool GetResolvedUrl(const char* url, VQmtDocument* document, VString& resolved) const override;
    bool GetResolvedUrl(const VQmtProperty& property, int index, VString& resolved) const override;
    // The first file (not folder) whose name begins with the prefix's name
    // part and, when an extension is given, has that extension; case is
    // ignored. A relative prefix is searched in the document's folders, then
    // in the projects.
    bool GetFirstMatchingUrl(const char* prefix, const char* extension, const VQmtDocument* document,
                             VString& resolved) const override;

private:
    struct Project
    {
        VString mName;
        VString mExtension;
        VString mUrl;
    };
    int Find(const char* name) const;
    static bool FindInFolder(const char* folder, const char* prefix, const char* extension, VString& resolved);

    std::vector<Project*> mProjects;
};

// The folders of a document, each empty without a document, without document
// information or with an empty property; folders end with '/'. With media,
// the media folder of that path (its extension changed to ".qmd").
VString XRefGetDocumentUrl(const VQmtDocument* document, bool media);
VString XRefGetDocumentLastSavedUrl(const VQmtDocument* document, bool media);
VString XRefGetDocumentEmbeddedUrl(const VQmtDocument* document);
// The path expressed relative to the base folder.
VString XRefGetRelativePath(const char* base, const char* path);

// The string value of one of the url properties of a document's information;
// empty when the information lacks it.
VString XRefGetDocumentInfoUrl(const VQmtDocumentInfo* info, const char* property);
// Sets it, adding the property when the information lacks it.
bool XRefSetDocumentInfoUrl(VQmtDocumentInfo* info, const char* property, const char* url);
