#include "commands/QmtHoxaImportedFiles.h"

#include "base/core/VString.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtOutputTarget.h"

#include <unistd.h>

std::vector<QmtHoxaImportedFiles::File> QmtHoxaImportedFiles::smFiles;

void QmtHoxaImportedFiles::Remember(const char* fileName, const char* formatExtension)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return;
    std::string name = fileName;
    if (name[0] != '/') {
        // Kept absolute: the current folder may change before an export.
        std::vector<char> folder(4096);
        if (getcwd(folder.data(), folder.size()) != nullptr)
            name = std::string(folder.data()) + "/" + name;
    }
    const std::string extension = formatExtension != nullptr ? formatExtension : "";
    for (File& file : smFiles) {
        if (file.mName == name) {
            file.mExtension = extension;
            return;
        }
    }
    smFiles.push_back(File{name, extension});
}

bool QmtHoxaImportedFiles::FindWrittenOver(const VQmtIOPluginRegistry* registry, int writerId, const char* fileName,
                                           std::string& imported, std::string& writtenName)
{
    const char* written = registry != nullptr && writerId >= 0 ? registry->GetWriterFormatExtension(writerId) : nullptr;
    for (const File& file : smFiles) {
        // The same format written again updates the file.
        if (written != nullptr && !file.mExtension.empty() &&
            VString(written).CompareNoCase(file.mExtension.c_str()) == 0)
            continue;
        writtenName = VQmtOutputTarget::NameOfInput(registry, writerId, file.mName.c_str(), fileName);
        if (!writtenName.empty()) {
            imported = file.mName;
            return true;
        }
    }
    return false;
}
