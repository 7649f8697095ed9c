#pragma once

#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <string>

namespace qmt6test
{
// Reads the file into target with a fresh reader and the options the file
// gives; the read's result.
inline bool ReadQmt6File(VQmtSdkManager& manager, const std::string& path, VQmtDocument* target)
{
    VQmtReaderQmt6 reader(manager, nullptr);
    if (!reader.FileOpen(path.c_str()))
        return false;
    VQmtStreamOptions* options = reader.GetReadOptions(true);
    if (options == nullptr)
        return false;
    const bool ok = reader.Read(target, options);
    options->Destroy();
    reader.FileClose();
    return ok;
}
} // namespace qmt6test
