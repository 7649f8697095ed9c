// Fuzz target for option-tree presets: every input is loaded as a preset
// document into a fresh tree filled with the common options and the options
// of a few formats, then the tree is written back as a preset.

#include "object/VQmtSdkManager.h"
#include "vqmtio/VQmtCommonIOSettings.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtMotionIOSettings.h"
#include "vqmtio/VQmtStreamOptionsDxfReader.h"
#include "vqmtio/VQmtStreamOptionsQmtWriter.h"

#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A manager per input, so that every input starts from the same state
    // and leaves nothing behind.
    VQmtSdkManager* manager = VQmtSdkManager::Create();
    VQmtIOSettings* settings = VQmtIOSettings::Create(manager, "IOSRoot");
    if (settings == nullptr) {
        manager->Destroy();
        return 0;
    }
    FillCommonIOSettings(*settings, true);
    FillCommonIOSettings(*settings, false);
    Fill_Motion_Base_ReaderIOSettings(*settings);
    Fill_Acclaim_ASF_WriterIOSettings(*settings);
    FillDxfReaderIOSettings(*settings);
    FillQmtWriterIOSettings(*settings);

    settings->ReadXmlText(reinterpret_cast<const char*>(data), size);
    VQmtProperty root = settings->GetRootProperty();
    xmlDoc* document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    settings->AddXMLProp(root, nullptr, document);
    xmlFreeDoc(document);
    settings->Destroy();
    manager->Destroy();
    return 0;
}
