#include "translators/QmtHoxaFileTranslator.h"

#include "api/HGlobal.h"
#include "api/HCommandResult.h"
#include "core/QmtHoxaHxl.h"

#include <string>

HPxFileTranslator::HFileKind QmtHoxaFileTranslator::identifyFile(const HFileObject& file, const char*, short) const
{
    HString name = file.name();
    name.toLowerCase();
    const size_t found = name.str().find(SearchedText());
    return found != std::string::npos && found > 0 ? kIsMyFileType : kNotMyFileType;
}

HStatus QmtHoxaFileTranslator::RunTransfer(const char* command, const HFileObject& file) const
{
    HString text(command);
    text += " -f ";
    text += QmtHoxaHxl::Quote(file.fullName());
    text += " -caller ";
    text += QmtHoxaHxl::Quote(CallerName());
    HCommandResult result;
    return HGlobal::executeCommand(text, result, false, false);
}

bool QmtHoxaFileTranslator::ExportsSelection()
{
    return fileAccessMode() == kExportActiveAccessMode;
}
