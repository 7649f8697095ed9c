#pragma once

#include "base/core/VString.h"

#include <vector>

// External-reference projects: named folders in which relative file
// references are looked up. Names are unique and compared exactly; adding an
// existing name updates that project in place.
class VQmtXRefManager
{
public:
    static const char* const sEmbeddedFileProject;
    static const char* const sLocalizationProject;
    static const char* const sConfigurationProject;
    static const char* const sTemporaryFileProject;

    VQmtXRefManager();
    virtual ~VQmtXRefManager();

    VQmtXRefManager(const VQmtXRefManager&) = delete;
    VQmtXRefManager& operator=(const VQmtXRefManager&) = delete;

    // Stores the name, the extension and the cleaned url; true.
    bool AddXRefProject(const char* name, const char* extension, const char* url);
    bool AddXRefProject(const char* name, const char* url);
    bool RemoveXRefProject(const char* name);
    bool RemoveAllXRefProjects();

    int GetXRefProjectCount() const;
    const char* GetXRefProjectName(int index) const;
    const char* GetXRefProjectUrl(int index) const;
    // The url of the project of that name, or null.
    const char* GetXRefProjectUrl(const char* name) const;

private:
    struct Project
    {
        VString mName;
        VString mExtension;
        VString mUrl;
    };
    int Find(const char* name) const;

    std::vector<Project*> mProjects;
};
