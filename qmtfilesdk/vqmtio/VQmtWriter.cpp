#include "vqmtio/VQmtWriter.h"

#include "base/core/Utf8Text.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <cstring>

namespace {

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
    if (std::find(mWarnings.begin(), mWarnings.end(), text) == mWarnings.end())
        mWarnings.emplace_back(text);
}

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

void VQmtWriter::NoteInvalidUtf8Name(const std::string& name, const std::string& written)
{
    if (UTF8_IsWellFormed(name.data(), name.size()) || !mInvalidUtf8Names.insert(name).second)
        return;
    if (mInvalidUtf8Names.size() == 1) {
        mFirstInvalidUtf8Name = name;
        mFirstInvalidUtf8Written = written;
    }
}

void VQmtWriter::WarnInvalidUtf8Names(const char* format)
{
    WarnChangedNames(static_cast<long>(mInvalidUtf8Names.size()), mFirstInvalidUtf8Name, mFirstInvalidUtf8Written,
                     format);
    mInvalidUtf8Names.clear();
    mFirstInvalidUtf8Name.clear();
    mFirstInvalidUtf8Written.clear();
}

bool VQmtWriter::BeyondAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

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
    mExportVersion = version;
    return true;
}
