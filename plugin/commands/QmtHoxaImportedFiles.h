#pragma once

#include "api/HObject.h"

#include <string>
#include <vector>

class VQmtIOPluginRegistry;

// The files imported into the host in this session, so that an export does
// not write over one of them: each imported file with the files its read
// opened beside it (material libraries, skeletons, linked documents,
// caches), and the writer that writes the file as it is (the same writer,
// version and encoding), which alone may write the file again to update it,
// the files beside it included. Each is kept once, under the name it was
// imported by, made absolute from the folder current then.
class QmtHoxaImportedFiles
{
public:
    // files: the imported file, then the files its read opened.
    static void Remember(const std::vector<std::string>& files, int sameFormatWriter);
    // The imported file that writing fileName with the writer of writerId
    // would write over without updating it in its own format (the same
    // file, whatever the name or link), with the name it would be written
    // under; false when it writes over none.
    static bool FindWrittenOver(const VQmtIOPluginRegistry* registry, int writerId, const char* fileName,
                                std::string& imported, std::string& writtenName);
    // Every file a write of fileName with the writer of writerId must leave
    // as it is: all the files remembered, but those of an imported file that
    // this write updates in its own format.
    static std::vector<std::string> KeptFrom(const VQmtIOPluginRegistry* registry, int writerId,
                                             const char* fileName);
    // The skeleton file (ASF) that an import of a skeleton read, kept by the
    // host node made for the node the read gave it to, so that a later
    // skeleton export writes the bones' DOFs, their order and limits as
    // that file holds them. The handle keeps the node's identity whatever
    // its name or place.
    static void RememberSkeletonFile(const HObject& node, const std::string& file);
    // The skeleton file kept for the host node; "" when none is.
    static std::string SkeletonFileOf(const HObject& node);

private:
    struct File
    {
        std::string mName;
        int mWriter = -1;
        std::vector<std::string> mOpened;
    };
    static std::string Absolute(const std::string& name);
    // Whether writing fileName with writerId updates the file in its format.
    static bool Updates(const File& file, const VQmtIOPluginRegistry* registry, int writerId, const char* fileName);
    static std::vector<File> smFiles;
    struct SkeletonFile
    {
        HObject mNode;
        std::string mFile;
    };
    static std::vector<SkeletonFile> smSkeletonFiles;
};
