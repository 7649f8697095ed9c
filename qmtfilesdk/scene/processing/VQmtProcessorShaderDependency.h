#pragma once

#include "base/containers/VHashMap.h"
#include "object/properties/VQmtTypedProperty.h"
#include "object/IQmtXRefResolver.h"
#include "scene/processing/VQmtProcessor.h"

#include <memory>

#include <string>
#include <vector>

class VQmtBindingTable;

// Gathers a shader's source files into one folder: for a binding table it
// copies every file that the table's "DescAbsoluteURL" names, follows the
// #include directives of each copy to the files they name, copies those
// too, rewrites the directives of each copy to name the other copies, and
// rewrites "DescAbsoluteURL" to list the copies.
//
// Directives are read as the preprocessor reads them: a '#' that begins a
// line, outside comments and string literals. An include is followed only
// when its file lies inside an allowed root: the folder of a file that
// "DescAbsoluteURL" names, or a folder listed in "AdditionalIncludePaths"
// ('|'-separated). The folder for the copies is made fresh (never reused)
// unless a caller names one; only a folder that the processor made itself
// is ever removed. Files larger than sMaximumFileSize are not scanned.
class VQmtProcessorShaderDependency : public VQmtProcessor
{
    QMT_OBJECT_DECLARE(VQmtProcessorShaderDependency, VQmtProcessor)

public:
    static constexpr size_t sMaximumFileSize = 5242880;

    // What became of one source file.
    struct Dependency
    {
        VString mCopyPath;
        VString mSpare;
    };

    // One include directive found in a file.
    struct FilePathData
    {
        VString mDirective;    // from the '#' to the closing '"' or '>'
        VString mResolvedPath; // the file it names
        VString mSpare;
        size_t mOffset = 0; // where the directive starts in the file
    };

    struct VStringHash
    {
        unsigned int operator()(const VString& key) const;
    };

    typedef VHashMap<VString, Dependency, VStringHash> DependencyTable;

    // "RootProcessPath": the folder that receives the copies, ending with a
    // separator; made at the first processing when empty.
    VQmtProperty RootProcessPath;
    // "CleanupOnDestroy": remove that folder when the processor goes, if the
    // processor made it (default true).
    VQmtTypedProperty<bool> CleanupOnDestroy;
    // "AdditionalIncludePaths": further folders that includes may reach.
    VQmtProperty AdditionalIncludePaths;

    VQmtProcessorShaderDependency& operator=(const VQmtProcessorShaderDependency& other);

    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;
    void Destruct(bool recursive, bool dependents) override;

    // Copies every file of the table's "DescAbsoluteURL"; false when any
    // could not be copied or the value is empty.
    bool ParseDependencies(const VQmtBindingTable& table);
    // Copies one file and, recursively, the files it includes.
    bool AddDependency(VString& path);
    // Collects the include directives of a file, resolved through the
    // projects; false when the file cannot be read or an include does not
    // resolve to an allowed file (the scan ends there).
    virtual bool GetIncludePaths(VString& path, std::vector<FilePathData>& includes, IQmtXRefResolver& projects) const;
    // Writes the copy of source with its directives naming the other copies.
    virtual bool ReplaceUrls(const VString& source, const VString& copy,
                             const std::vector<FilePathData>& includes) const;
    // Removes the folder (when the processor made it) and empties
    // "RootProcessPath".
    void ClearProcessedFiles();
    bool AddSystemPaths();

    const DependencyTable& GetDependencies() const { return mDependencies; }

protected:
    VQmtProcessorShaderDependency(VQmtSdkManager& manager, const char* name);
    ~VQmtProcessorShaderDependency() override;

    bool internal_ProcessObject(VQmtObject* object) override;

private:
    bool IsAllowed(const VString& path) const;
    VString GetString(const VQmtProperty& property) const;

    DependencyTable mDependencies;
    // Null while no cross-reference resolver can be made.
    std::unique_ptr<IQmtXRefResolver> mProjects;
    // Real paths of the folders includes may reach, each ending with '/'.
    std::vector<std::string> mRoots;
    // The folder this processor made, or empty.
    VString mCreatedFolder;
};
