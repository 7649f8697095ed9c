/*
 * Holds what the scene writers share: the error texts, a list of warnings without repeats, and
 * checks of names, textures and the root node. Names that are not valid UTF-8 are gathered one at
 * a time by NoteInvalidUtf8Name and reported together by WarnInvalidUtf8Names, which then forgets
 * them. That report and the one on textures a format cannot hold both end in AddWarning, so a
 * problem met many times gives one line with a count and the first case.
 */
#include "vqmtio/VQmtWriter.h"

#include "base/core/Utf8Text.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtMaterialConverter.h"
#include "scene/shading/VQmtTexture.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Sized by eErrorCount: a text too many does not compile, but one too few leaves a null at the
// end, so a new error code needs its text at the same position.
const char* const kWriterErrors[VQmtWriter::eErrorCount] = {
    "File is corrupted",       "File not opened",           "File not created",
    "Out of disk space",       "Stream options not set",    "Out of memory resources for embedding textures",
    "Invalid Document Handle", "Unsupported Document Type", "Unidentified error",
};

// The characters that a node name written to a file may not hold.
const char kBlankCharacters[] = " \t\n";

} // namespace

VQmtWriter::VQmtWriter(VQmtSdkManager& manager)
    : mManager(manager), mError(kWriterErrors, eErrorCount), mResamplingRate(0.0), mRenamingMode(0)
{
}

VQmtWriter::~VQmtWriter() = default;

void VQmtWriter::AddWarning(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    // A text already listed is not added again, so writers can warn inside loops.
    if (std::find(mWarnings.begin(), mWarnings.end(), text) == mWarnings.end())
        mWarnings.emplace_back(text);
}

// Builds one sentence for all changed names, with grammar that follows the count and the format's
// first letter. A count of 1 with "DXF" gives "1 name cannot be written as it is in a DXF file and
// was changed", a count of 2 with "OBJ" gives "2 names cannot be written as they are in an OBJ
// file and were changed".
void VQmtWriter::WarnChangedNames(long count, const std::string& first, const std::string& written,
                                  const char* format)
{
    if (count <= 0)
        return;
    const bool vowel = format[0] != '\0' && std::strchr("AEIOUaeiou", format[0]) != nullptr;
    AddWarning((std::to_string(count) + (count == 1 ? " name" : " names") + " cannot be written as " +
                (count == 1 ? "it is" : "they are") + " in " + (vowel ? "an " : "a ") + format + " file and " +
                (count == 1 ? "was" : "were") + " changed: \"" + first + "\" is written \"" + written + "\".")
                   .c_str());
}

// Walks every node, layer and texture channel and counts the textures with a file name that the
// format leaves out. Only standard diffuse textures of the first diffuseLayers layers count as
// carried: with diffuseLayers 1, a diffuse texture on layer index 1 is reported as "UV set 2".
void VQmtWriter::WarnUncarriedTextures(VQmtScene& scene, int diffuseLayers, const char* format)
{
    std::set<const VQmtTexture*> counted;
    std::string first;
    for (int n = 0; n < scene.GetNodeCount(); ++n) {
        VQmtNode* node = scene.GetNode(n);
        VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
        for (int l = 0; geometry != nullptr && l < geometry->GetLayerCount(); ++l) {
            const VQmtLayer* layer = geometry->GetLayer(l);
            for (int c = 0; layer != nullptr && c < VQmtMaterialConverter::kChannelCount; ++c) {
                const VQmtLayerElement::ELayerElementType type = VQmtMaterialConverter::sTextureTypes[c];
                const VQmtLayerElementTexture* textures = layer->GetTextures(type);
                const int count = textures != nullptr ? textures->GetDirectArray().GetCount() : 0;
                for (int i = 0; i < count; ++i) {
                    const VQmtTexture* texture = textures->GetDirectArray().GetAt(i);
                    const char* file = texture != nullptr ? texture->GetFileName() : nullptr;
                    if (file == nullptr || *file == '\0')
                        continue;
                    const bool carried = type == VQmtLayerElement::eDiffuseTextures && l < diffuseLayers &&
                                         texture->GetTextureUse() == VQmtTexture::eUseStandard;
                    // The set holds pointers, so a texture shared by several nodes counts once,
                    // and the first one inserted supplies the example in the warning.
                    if (carried || !counted.insert(texture).second)
                        continue;
                    if (first.empty())
                        first = "\"" + std::string(texture->GetName()) + "\" (" +
                                (type == VQmtLayerElement::eDiffuseTextures && l >= diffuseLayers
                                     ? "diffuse, UV set " + std::to_string(l + 1)
                                     : texture->GetTextureUse() != VQmtTexture::eUseStandard
                                           ? std::string("diffuse, not a standard texture")
                                           : std::string(VQmtMaterialConverter::sChannelNames[c])) +
                                ", of \"" + node->GetName() + "\")";
                }
            }
        }
    }
    if (counted.empty())
        return;
    const size_t count = counted.size();
    AddWarning((std::to_string(count) + (count == 1 ? " texture is" : " textures are") + " not written: " +
                (std::strchr("AEIOUaeiou", format[0]) != nullptr ? "an " : "a ") + format +
                " file holds the diffuse textures of " +
                (diffuseLayers == 1 ? std::string("one UV set") : std::to_string(diffuseLayers) + " UV sets") +
                " only; the first is " + first + ".")
                   .c_str());
}

void VQmtWriter::NoteInvalidUtf8Name(const std::string& name, const std::string& written)
{
    // The insert runs only for malformed names and fails for one already noted, so repeats do not
    // raise the count.
    if (UTF8_IsWellFormed(name.data(), name.size()) || !mInvalidUtf8Names.insert(name).second)
        return;
    // A size of 1 right after an insert means this is the first bad name since the last report; it
    // is kept as the example.
    if (mInvalidUtf8Names.size() == 1) {
        mFirstInvalidUtf8Name = name;
        mFirstInvalidUtf8Written = written;
    }
}

void VQmtWriter::WarnInvalidUtf8Names(const char* format)
{
    WarnChangedNames(static_cast<long>(mInvalidUtf8Names.size()), mFirstInvalidUtf8Name, mFirstInvalidUtf8Written,
                     format);
    // Emptied even when no warning was due, so that the next file starts its own count and
    // example.
    mInvalidUtf8Names.clear();
    mFirstInvalidUtf8Name.clear();
    mFirstInvalidUtf8Written.clear();
}

bool VQmtWriter::BeyondAscii(const std::string& text)
{
    // Where char is signed, the byte 0xC3 would read as -61 and pass for ASCII without the cast.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Follows the chain of only children down from the scene's root and returns the first selected
// node on it. In root, A, B with B selected it returns B, but if A has a second child and is not
// selected itself the result is null. The scene's root is never returned, even when selected.
VQmtNode* VQmtWriter::FindRootNode(VQmtScene& scene)
{
    VQmtNode* node = scene.GetRootNode();
    if (node == nullptr || node->GetChildCount(false) != 1)
        return nullptr;
    while (node->GetChildCount(false) == 1) {
        node = node->GetChild(0);
        if (node == nullptr)
            return nullptr;
        if (node->GetSelected())
            return node;
    }
    return nullptr;
}

// Returns false when a name at or below the node holds a space, tab or newline. Each such name is
// appended to the list on its own indented line; the list is not emptied first, so it can collect
// over several calls.
bool VQmtWriter::CheckSpaceInNodeNameRecursive(VQmtNode* node, VString& list)
{
    bool result = true;
    VQmtNodeWalk::PreOrder(
        node, [&](VQmtNode* each) {
            const char* name = each->GetName();
            if (name != nullptr && strpbrk(name, kBlankCharacters) != nullptr) {
                list += "\n    ";
                list += name;
                result = false;
            }
        });
    return result;
}

bool VQmtWriter::SetFileExportVersion(VString version)
{
    // Kept as given, so the true returned does not say that the version is a known one.
    mExportVersion = version;
    return true;
}
