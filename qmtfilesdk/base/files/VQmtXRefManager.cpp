#include "base/files/VQmtXRefManager.h"

#include "base/files/PathFunctions.h"

#include <cstring>

const char* const VQmtXRefManager::sEmbeddedFileProject = "EmbeddedFileProject";
const char* const VQmtXRefManager::sLocalizationProject = "LocalizationProject";
const char* const VQmtXRefManager::sConfigurationProject = "ConfigurationProject";
const char* const VQmtXRefManager::sTemporaryFileProject = "TemporaryFileProject";

VQmtXRefManager::VQmtXRefManager() = default;

VQmtXRefManager::~VQmtXRefManager()
{
    RemoveAllXRefProjects();
}

int VQmtXRefManager::Find(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < mProjects.size(); ++i)
    {
        if (std::strcmp(mProjects[i]->mName, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool VQmtXRefManager::AddXRefProject(const char* name, const char* extension, const char* url)
{
    const int index = Find(name);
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
    return index >= 0 ? static_cast<const char*>(mProjects[static_cast<size_t>(index)]->mUrl) : nullptr;
}
