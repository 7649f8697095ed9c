#pragma once

#include "api/HFileObject.h"
#include "api/HStatus.h"
#include "api/HString.h"

// Base of a plug-in file translator: the host's File menu calls its reader
// and writer, and asks it whether a file is of its kind.
class HPxFileTranslator
{
public:
    enum FileAccessMode
    {
        kUnknownAccessMode = 0,
        kOpenAccessMode = 1,
        kReferenceAccessMode = 2,
        kImportAccessMode = 3,
        kSaveAccessMode = 4,
        kExportAccessMode = 5,
        kExportActiveAccessMode = 6
    };
    enum HFileKind
    {
        kIsMyFileType = 0,
        kCouldBeMyFileType = 1,
        kNotMyFileType = 2
    };

    HPxFileTranslator() = default;
    virtual ~HPxFileTranslator();

    virtual HStatus reader(const HFileObject& file, const HString& options, FileAccessMode mode);
    virtual HStatus writer(const HFileObject& file, const HString& options, FileAccessMode mode);
    virtual bool haveReadMethod() const;
    virtual bool haveWriteMethod() const;
    virtual bool haveNamespaceSupport() const;
    virtual bool canBeOpened() const;
    virtual HString defaultExtension() const;
    virtual HString filter() const;
    // The host passes the file and up to its first bytes.
    virtual HFileKind identifyFile(const HFileObject& file, const char* buffer, short size) const;

    // The access mode of the file operation in progress.
    static FileAccessMode fileAccessMode();
    // Host layer: set around each reader and writer call.
    static void setFileAccessMode(FileAccessMode mode);
};
