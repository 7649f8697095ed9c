/*
 * Keeps two lists in static vectors for as long as the plug-in is loaded: imported files, and the
 * skeleton file of each host node. Remember fills the first list; FindWrittenOver and KeptFrom
 * read it, both passing over an entry that Updates accepts. Stored names are matched as plain
 * text, while a clash with an output is left to VQmtOutputTarget::NameOfInput, whose empty answer
 * means no clash.
 */
#include "commands/QmtHoxaImportedFiles.h"

#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtOutputTarget.h"

#include <unistd.h>

std::vector<QmtHoxaImportedFiles::File> QmtHoxaImportedFiles::smFiles;
std::vector<QmtHoxaImportedFiles::SkeletonFile> QmtHoxaImportedFiles::smSkeletonFiles;

std::string QmtHoxaImportedFiles::Absolute(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return name;
    // Kept absolute: the current folder may change before an export.
    std::vector<char> folder(4096);
    if (getcwd(folder.data(), folder.size()) != nullptr)
        return std::string(folder.data()) + "/" + name;
    // When the current folder can't be read, for example because its path doesn't fit the 4096
    // bytes, the name stays relative.
    return name;
}

void QmtHoxaImportedFiles::Remember(const std::vector<std::string>& files, int sameFormatWriter)
{
    // The first name is the key of the entry, so without it the files opened beside it are dropped
    // too.
    if (files.empty() || files[0].empty())
        return;
    File remembered;
    remembered.mName = Absolute(files[0]);
    remembered.mWriter = sameFormatWriter;
    for (size_t i = 1; i < files.size(); ++i)
        remembered.mOpened.push_back(Absolute(files[i]));
    for (File& file : smFiles) {
        // A second import of the same name replaces the whole entry: its writer and opened files
        // are those of the latest read, not a union of both.
        if (file.mName == remembered.mName) {
            file = std::move(remembered);
            return;
        }
    }
    smFiles.push_back(std::move(remembered));
}

bool QmtHoxaImportedFiles::Updates(const File& file, const VQmtIOPluginRegistry* registry, int writerId,
                                   const char* fileName)
{
    // The sign test matters because an entry without a known writer holds -1, which would
    // otherwise match a writerId of -1.
    return writerId >= 0 && file.mWriter == writerId &&
           !VQmtOutputTarget::NameOfInput(registry, writerId, file.mName.c_str(), fileName).empty();
}

bool QmtHoxaImportedFiles::FindWrittenOver(const VQmtIOPluginRegistry* registry, int writerId, const char* fileName,
                                           std::string& imported, std::string& writtenName)
{
    for (const File& file : smFiles) {
        if (Updates(file, registry, writerId, fileName))
            continue;
        std::vector<std::string> names = file.mOpened;
        // The imported file goes first, so it is the one reported when a file opened beside it
        // clashes as well.
        names.insert(names.begin(), file.mName);
        for (const std::string& name : names) {
            writtenName = VQmtOutputTarget::NameOfInput(registry, writerId, name.c_str(), fileName);
            if (!writtenName.empty()) {
                imported = name;
                return true;
            }
        }
    }
    return false;
}

std::vector<std::string> QmtHoxaImportedFiles::KeptFrom(const VQmtIOPluginRegistry* registry, int writerId,
                                                        const char* fileName)
{
    std::vector<std::string> kept;
    for (const File& file : smFiles) {
        if (Updates(file, registry, writerId, fileName))
            continue;
        kept.push_back(file.mName);
        kept.insert(kept.end(), file.mOpened.begin(), file.mOpened.end());
    }
    return kept;
}

void QmtHoxaImportedFiles::RememberSkeletonFile(const HObject& node, const std::string& file)
{
    if (node.isNull() || file.empty())
        return;
    for (SkeletonFile& kept : smSkeletonFiles) {
        if (kept.mNode == node) {
            kept.mFile = Absolute(file);
            return;
        }
    }
    smSkeletonFiles.push_back({node, Absolute(file)});
}

std::string QmtHoxaImportedFiles::SkeletonFileOf(const HObject& node)
{
    for (const SkeletonFile& kept : smSkeletonFiles) {
        // A null handle finds nothing, in step with RememberSkeletonFile, which refuses to store
        // one.
        if (!node.isNull() && kept.mNode == node)
            return kept.mFile;
    }
    return std::string();
}
