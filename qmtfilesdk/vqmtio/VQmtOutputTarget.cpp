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
