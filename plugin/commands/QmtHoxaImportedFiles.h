#pragma once

#include <string>
#include <vector>

class VQmtIOPluginRegistry;

// The files imported into the host in this session, each with the
// extension of the format it was read as, so that an export does not write
// another format over one of them (writing the same format again updates
// it). Each is kept once, under the name it was imported by, made absolute
// from the folder current then.
class QmtHoxaImportedFiles
{
public:
    static void Remember(const char* fileName, const char* formatExtension);
    // The imported file that writing fileName with the writer of writerId
    // would write over in another format (the same file, whatever the name
    // or link), with the name it would be written under; false when it
    // writes over none.
    static bool FindWrittenOver(const VQmtIOPluginRegistry* registry, int writerId, const char* fileName,
                                std::string& imported, std::string& writtenName);

private:
    struct File
    {
        std::string mName;
        std::string mExtension;
    };
    static std::vector<File> smFiles;
};
