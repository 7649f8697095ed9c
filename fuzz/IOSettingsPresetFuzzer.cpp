// Fuzz target for option-tree presets: every input is loaded as a preset
// document into a fresh tree filled with the common options and the options
// of a few formats, then the tree is written back as a preset.

#include "FuzzManager.h"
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
    // The run's manager, reset after every input so that each starts from
    // the same state.
    VQmtIOSettings* settings = VQmtIOSettings::Create(&FuzzManager::Get(), "IOSRoot");
    if (settings == nullptr) {
        FuzzManager::Reset();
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
    FuzzManager::Reset();
    return 0;
}
