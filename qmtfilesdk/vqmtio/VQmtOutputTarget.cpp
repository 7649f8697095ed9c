/*
 * Compares files by the device and inode that stat reports, so differently spelled names still
 * meet, and looks up the registered writer that matches how a file is stored. Both questions go to
 * the registry, which may be null: the first then checks the plain output name only, the second
 * gives -1.
 */
#include "vqmtio/VQmtOutputTarget.h"

#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <sys/stat.h>

std::string VQmtOutputTarget::NameOfInput(const VQmtIOPluginRegistry* registry, int writerId, const char* input,
                                          const char* output)
{
    struct stat in;
    if (input == nullptr || output == nullptr || stat(input, &in) != 0)
        return std::string();
    // The second name stays empty, and is passed over below, unless the writer is a QMT one.
    std::string names[2] = {output, ""};
    if (registry != nullptr && writerId >= 0 && registry->WriterIsQMT(writerId))
        names[1] = static_cast<const char*>(VQmt::CreatedFileName(output));
    for (const std::string& name : names) {
        struct stat out;
        if (!name.empty() && stat(name.c_str(), &out) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino)
            return name;
    }
    return std::string();
}

std::string VQmtOutputTarget::Refusal(const std::string& name, const char* input)
{
    return "the output \"" + name + "\" is the input file \"" + input + "\": it is not written over";
}

int VQmtOutputTarget::SameFormatWriter(const VQmtIOPluginRegistry* registry, int readerId, const char* fileName,
                                       int majorVersion)
{
    if (registry == nullptr || readerId < 0 || fileName == nullptr)
        return -1;
    if (!registry->ReaderIsQMT(readerId)) {
        const char* extension = registry->GetReaderFormatExtension(readerId);
        return extension != nullptr ? registry->FindWriterIDByExtension(extension) : -1;
    }
    // Only the head is read: the file is not changed.
    VQmt file;
    file.Qmt7Support(majorVersion >= 7);
    if (!file.ProjectOpen(fileName, false, false))
        return -1;
    // Both flags are read before ProjectClear lets go of the project.
    const bool encrypted = file.IsEncrypted();
    const bool binary = file.IsBinary();
    file.ProjectClear();
    const char* encoding = encrypted ? "encrypted" : binary ? "binary" : "ascii";
    std::string description;
    // The text is a lookup key and has to match a registered description exactly: major version 6
    // and binary give "QMT binary (*.qmt)". An encrypted file before version 6 ends with -1.
    if (majorVersion >= 7)
        description = std::string("QMT 7.0 ") + encoding + " (*.qmt)";
    else if (majorVersion == 6)
        description = std::string("QMT ") + encoding + " (*.qmt)";
    else if (!encrypted)
        description = std::string("QMT 5.0 ") + encoding + " (*.qmt)";
    else
        return -1;
    return registry->FindWriterIDByDescription(description.c_str());
}
