// Fuzz target for the user-interface XML readers: the first byte chooses the
// reader, the rest is the document. Even: a UI definition file, checked and
// imported into a fresh manager. Odd: a published product version list.

#include "base/containers/VArrayTemplate.h"
#include "FuzzManager.h"
#include "ui/VQmtProductInfo.h"
#include "ui/VQmtProductInfoBuilder.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIImporter.h"
#include "base/files/XmlHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int MatchAll(const void*, const void*)
{
    return 0;
}

int CompareVersions(const void* left, const void* right)
{
    const VQmtProductInfo* a = *static_cast<const VQmtProductInfo* const*>(left);
    const VQmtProductInfo* b = *static_cast<const VQmtProductInfo* const*>(right);
    return VQmtProductInfo::CompareVersionNumbers(a->mVersionNumber, b->mVersionNumber);
}

void ReadUIDefinition(const std::string& text)
{
    VQmtUIImporter* importer = VQmtUIImporter::Create(&FuzzManager::Get(), "importer");
    // All the bytes reach the parser, those after a NUL too, and it reads
    // them quietly, as the importer reads a file.
    xmlNode* root = XmlHelper::getBufferRootNode(text.data(), text.size(),
                                                 XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr);
    if (importer != nullptr && root != nullptr) {
        importer->ValidateUIDefinition(root);
        VQmtUIDefinition* definition = importer->ImportUIDefinitionFromXML(root, "fuzz.xml", nullptr);
        if (definition != nullptr) {
            definition->Destroy(false, false);
        }
    }
    XmlHelper::freeXmlDoc(root);
    FuzzManager::Reset();
}

void ReadProductList(const std::string& text)
{
    VQmtProductInfo reference("", "", "", "0", "0", "", "en", "");
    VArrayTemplate<VQmtProductInfo*> result;
    {
        VQmtProductInfoBuilder builder;
        builder.FillArrayFromText(text.c_str(), result, &reference, MatchAll, CompareVersions);
    }
    // The same entry may be handed out twice.
    for (int i = 0; i < result.GetCount(); ++i) {
        for (int j = i + 1; j < result.GetCount(); ++j) {
            if (result[j] == result[i])
                result[j] = nullptr;
        }
        delete result[i];
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        ReadUIDefinition(text);
    } else {
        ReadProductList(text);
    }
    return 0;
}
