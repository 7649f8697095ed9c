#pragma once

// The named search folders (projects) of cross references, as a file that
// embeds media asks for them: the embedded-file and temporary-file folders.
// The cross-reference manager implements it.
class IQmtXRefProjects
{
public:
    // Names of the projects a file's embedded media may go to.
    static constexpr const char* kEmbeddedFileProject = "EmbeddedFileProject";
    static constexpr const char* kTemporaryFileProject = "TemporaryFileProject";

    virtual ~IQmtXRefProjects() = default;

    // The url of the project of that name, or null.
    virtual const char* GetXRefProjectUrl(const char* name) const = 0;
};
