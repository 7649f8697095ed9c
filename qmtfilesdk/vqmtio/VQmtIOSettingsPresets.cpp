// Presets of the option tree: an option subtree saved as an XML document in a
// file, in a registry-style configuration file or below the user's documents
// folder, and loaded back into the options that exist.

#include "vqmtio/VQmtIOSettings.h"

#include "base/files/FileSystem.h"
#include "base/files/VRegistry.h"
#include "base/files/VXmlParseMessages.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "base/core/VQmtBase64Decoder.h"
#include "base/core/VQmtBase64Encoder.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Used for both stores, files and registry parts; libxml2 holds its text as UTF-8 in memory too.
const char kEncoding[] = "utf-8";
const char kIOSettingsPresetsRootName[] = "IOSRoot";

// The largest preset read or stored: a whole tree takes some 40 KB.
const size_t kMaxPresetSize = 16u << 20;

// The most values an enumeration takes on from presets.
const int kMaxPresetEnumValues = 4096;

// A text folded to lower case, for comparisons that ignore case.
std::string Folded(const char* text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 are where char is signed.
    std::string folded(text);
    for (char& c : folded)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The registry store: Base64 parts of this many characters (a multiple of
// 4, well inside a configuration line).
const size_t kRegistryPartLength = 2048;

// The entry of one part of a stored document: "<value name>_<index>".
VString RegistryPartName(const VString& valueName, size_t index)
{
    // Part 3 of the value "Preset" is "Preset_3". Writer and reader both build the name here, so a
    // change of the form makes documents already stored unreadable. The buffer holds the
    // underscore, the 20 digits of the largest 64-bit index and the ending zero.
    char suffix[32];
    snprintf(suffix, sizeof(suffix), "_%zu", index);
    return valueName + VString(suffix);
}

// Parser switches for presets: no network, no entity expansion, no DTD
// loading, quiet.
const int kPresetParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The flags that a preset element carries as "1" or "0" attributes.
struct PresetFlag
{
    // The attribute name is also what the refusal list shows when the flag differs.
    const char* mAttribute;
    QmtPropertyFlags::eQmtPropertyFlags mFlag;
};
// GetXMLNode writes the same attribute names by hand, some of them only for groups or booleans. A
// flag added there is compared on loading only if it has a row here.
const PresetFlag kPresetFlags[] = {
    {"UIG", QmtPropertyFlags::eUIGroup},    {"UIBG", QmtPropertyFlags::eUIBooleanGroup},
    {"UID", QmtPropertyFlags::eUIDisabled}, {"UIH", QmtPropertyFlags::eUIHidden},
    {"UIX", QmtPropertyFlags::eUIExpanded}, {"UIP", QmtPropertyFlags::eUIPanel},
};

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const char* C(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// An XML name cannot hold a blank. The element operations turn such names away before libxml2 sees
// them, because libxml2 would build the node and the saved document could not be parsed again.
bool HasBlank(const char* name)
{
    return strchr(name, ' ') != nullptr;
}

// The attribute's value, or null; the caller frees it with xmlFree.
xmlChar* Attribute(xmlNode* node, const char* name)
{
    return xmlGetProp(node, X(name));
}

// The attribute as text, and whether it is present.
bool ReadAttribute(xmlNode* node, const char* name, VString& value)
{
    // xmlGetProp returns an allocated copy, so it is freed here on the one path that has it. When
    // the attribute is missing, value keeps what it held; an attribute that is present but empty
    // answers true.
    xmlChar* text = Attribute(node, name);
    if (text == nullptr)
        return false;
    value = C(text);
    xmlFree(text);
    return true;
}

// The leading decimal integer of the text (0 when none), saturated to int.
int LeadingInt(const char* text)
{
    // strtol stops at the first character that is no digit, so "12abc" gives 12 and "abc" gives 0.
    // Where long has 64 bits, "3000000000" fits it but not int, and the checks below bring it to
    // INT_MAX instead of letting the cast change it.
    const long value = strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The leading number of the text (0 when none).
double LeadingDouble(const char* text)
{
    return strtod(text, nullptr);
}

// The format must hold exactly one conversion for a double. The "%g" used by the callers keeps six
// significant digits, so 0.12345678 is written as 0.123457.
VString Format(const char* format, double value)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), format, value);
    return VString(buffer);
}

VString FormatInt(int value)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%d", value);
    return VString(buffer);
}

// The data type used to read "v": named by "dt", else DTString.
const VQmtDataType& ParseType(const VString& dt, bool hasDt)
{
    if (!hasDt)
        return DTString;
    // A name that matches none of these falls back to DTString, just like a missing "dt". The list
    // holds pointers, so the reference returned stays valid after the call.
    static const VQmtDataType* const kTypes[] = {&DTBool, &DTDouble,  &DTString,     &DTEnum,  &DTInteger,
                                                 &DTTime, &DTPresets, &DTStatistics, &DTUnits, &DTWarning};
    for (const VQmtDataType* type : kTypes) {
        if (dt.Compare(type->GetName()) == 0)
            return *type;
    }
    return DTString;
}

// The option's path below the tree's root, for reports.
VString OptionPath(const VQmtProperty& option)
{
    VString path;
    // Walks from the option up to the root and puts each name in front, so an option B below A
    // gives "A|B". The root's own name is left out, and the root itself gives an empty path.
    for (VQmtProperty current = option; current.IsValid() && !current.IsRoot(); current = current.GetParent()) {
        path = path.IsEmpty() ? current.GetName() : current.GetName() + VString("|") + path;
    }
    return path;
}

bool IsAbsoluteFolder(const char* folder)
{
    // A relative folder would depend on the current directory of the process, so only a path
    // starting at '/' counts. A null pointer, as getenv returns for an unset variable, is tested
    // first.
    return folder != nullptr && folder[0] == '/' && strlen(folder) < PATH_MAX;
}

// Whether the text holds a ".." path part.
bool HasParentPart(const char* text)
{
    // Cuts the text at both kinds of slash and compares whole parts. "a/../b" and "a\.." are
    // found, while "a..b" and "..." are ordinary names. Null and empty texts hold no part.
    for (const char* part = text; part != nullptr && *part != 0;) {
        const char* end = strpbrk(part, "/\\");
        const size_t length = end != nullptr ? static_cast<size_t>(end - part) : strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return true;
        part = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

// A preset never needs a document type: one that declares any (and with it
// entities, which reading an attribute would expand) is not read at all.
// Null with the reason when the document is not read.
xmlDoc* WithoutDocumentType(xmlDoc* document, const VXmlParseMessages& messages, std::string& reason)
{
    // Takes over the document: either it is returned, to be freed by the caller, or it is freed
    // here and null is returned. The check comes before any attribute is read, because reading one
    // is what would expand an entity.
    if (document != nullptr && (document->intSubset != nullptr || document->extSubset != nullptr)) {
        xmlFreeDoc(document);
        reason = "the preset declares a document type, which a preset never has";
        return nullptr;
    }
    if (document == nullptr) {
        // The parser's own message for bytes that do not convert from the
        // declared encoding, else its last error.
        std::string detail = messages.First();
        const xmlError* error = xmlGetLastError();
        if (detail.empty() && error != nullptr && error->message != nullptr) {
            detail = "line " + std::to_string(error->line) + ": " + error->message;
            while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
                detail.pop_back();
        }
        reason = "the preset cannot be read as XML" + (detail.empty() ? std::string() : " (" + detail + ")");
    }
    return document;
}

xmlDoc* ParsePresetFile(const char* file, std::string& reason)
{
    // The message object has to exist before the parser starts and live until WithoutDocumentType
    // has asked it for its first message. The reset keeps an error left by an earlier parse in
    // this thread from being given as the reason for this one.
    const VXmlParseMessages messages;
    xmlResetLastError();
    return WithoutDocumentType(xmlReadFile(file, nullptr, kPresetParseOptions), messages, reason);
}

xmlDoc* ParsePresetText(const char* text, int length, std::string& reason)
{
    const VXmlParseMessages messages;
    xmlResetLastError();
    return WithoutDocumentType(xmlReadMemory(text, length, nullptr, nullptr, kPresetParseOptions), messages, reason);
}

} // namespace

// ---- Element operations ---------------------------------------------------------------

xmlAttr* VQmtIOSettings::AddAttributeToXmlNode(xmlNode* node, const char* name, const char* value)
{
    if (node == nullptr || name == nullptr || HasBlank(name))
        return nullptr;
    // xmlNewProp appends without looking for an attribute of the same name, so a caller must add
    // each name once. The value is passed as plain text; characters such as '&' and '<' are
    // escaped when the document is saved.
    return xmlNewProp(node, X(name), value != nullptr ? X(value) : nullptr);
}

VString* VQmtIOSettings::GetAttributeFromXmlNode(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr || HasBlank(name))
        return nullptr;
    xmlChar* text = Attribute(node, name);
    if (text == nullptr)
        return nullptr;
    // The caller owns the returned string and must delete it. Null means that the attribute is
    // missing or the arguments were unusable, while an empty attribute gives an empty string.
    VString* value = new VString(C(text));
    xmlFree(text);
    return value;
}

xmlNode* VQmtIOSettings::AddChildXmlNode(xmlNode* node, const char* name, const char* text)
{
    if (node == nullptr || name == nullptr || HasBlank(name))
        return nullptr;
    // xmlNewTextChild takes the text literally, so "a & b" stays as it is. xmlNewChild would read
    // '&' as the start of an entity reference. The new node belongs to its parent and must not be
    // freed on its own.
    return xmlNewTextChild(node, nullptr, X(name), text != nullptr ? X(text) : nullptr);
}

xmlNode* VQmtIOSettings::GetChildXmlNode(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr || HasBlank(name))
        return nullptr;
    // Looks at direct children only and answers the first of that name, compared with case. The
    // node still belongs to the document.
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->name != nullptr && strcmp(C(child->name), name) == 0)
            return child;
    }
    return nullptr;
}

VString* VQmtIOSettings::GetInnerTextXmlNode(xmlNode* node)
{
    // Only the first child counts: "<a>x<b/></a>" gives "x", but "<a><b/>x</a>" and an empty
    // element give null. The caller deletes the string.
    if (node == nullptr || node->children == nullptr || node->children->type != XML_TEXT_NODE)
        return nullptr;
    return new VString(node->children->content != nullptr ? C(node->children->content) : "");
}

// ---- Writing -----------------------------------------------------------------------------------

xmlNode* VQmtIOSettings::GetXMLNode(VQmtProperty& option)
{
    if (!option.IsValid())
        return nullptr;
    // Until AddXMLProp links it into a document the node belongs to nobody else, so a caller that
    // does not link it has to free it.
    xmlNode* node = xmlNewNode(nullptr, X(option.GetName()));
    if (node == nullptr)
        return nullptr;
    const VQmtDataType type = option.GetPropertyDataType();
    const bool group = option.GetFlag(QmtPropertyFlags::eUIGroup);
    const bool booleanGroup = option.GetFlag(QmtPropertyFlags::eUIBooleanGroup);
    auto flag = [&](const char* name, QmtPropertyFlags::eQmtPropertyFlags bit) {
        AddAttributeToXmlNode(node, name, option.GetFlag(bit) ? "1" : "0");
    };
    flag("UIH", QmtPropertyFlags::eUIHidden);
    flag("UID", QmtPropertyFlags::eUIDisabled);
    flag("UIG", QmtPropertyFlags::eUIGroup);
    // The flags written depend on the kind of option. ApplyPresetFlags skips attributes that are
    // not there, so leaving one out causes no refusal on loading.
    if (type == DTBool)
        flag("UIBG", QmtPropertyFlags::eUIBooleanGroup);
    if (group || booleanGroup)
        flag("UIX", QmtPropertyFlags::eUIExpanded);
    if (group)
        flag("UIP", QmtPropertyFlags::eUIPanel);
    PropInfo* info = GetPropInfo(option);
    for (int i = 0; i < PropInfo::kLanguageCount; ++i) {
        const char* label = info != nullptr ? info->mLabels.GetStringAt(i) : nullptr;
        AddAttributeToXmlNode(node, XML_LAGUAGE_LABELS[i], label != nullptr ? label : "");
    }
    // A group ends here with neither "dt" nor "v". ApplyPresetValue returns at once when "v" is
    // missing, so loading never tries to set a value on it.
    if (group)
        return node;

    // The type name tells the reader how to convert "v". Types without a branch below, such as
    // DTPresets or DTUnits, get "dt" but no value.
    AddAttributeToXmlNode(node, "dt", type.GetName());
    if (type == DTBool) {
        bool value = false;
        if (option.Get(&value, eQmtBool))
            AddAttributeToXmlNode(node, "v", value ? "1" : "0");
    } else if (type == DTInteger) {
        int value = 0;
        if (option.Get(&value, eQmtInteger))
            AddAttributeToXmlNode(node, "v", FormatInt(value));
        if (option.HasMinLimit())
            AddAttributeToXmlNode(node, "min", FormatInt(static_cast<int>(option.GetMinLimit())));
        if (option.HasMaxLimit())
            AddAttributeToXmlNode(node, "max", FormatInt(static_cast<int>(option.GetMaxLimit())));
    } else if (type == DTDouble) {
        double value = 0.0;
        if (option.Get(&value, eQmtDouble))
            AddAttributeToXmlNode(node, "v", Format("%g", value));
        if (option.HasMinLimit())
            AddAttributeToXmlNode(node, "min", Format("%g", option.GetMinLimit()));
        if (option.HasMaxLimit())
            AddAttributeToXmlNode(node, "max", Format("%g", option.GetMaxLimit()));
    } else if (type == DTTime) {
        // ApplyPresetValue reads the text back with the same mode and protocol; the two calls must
        // be changed together.
        VTime value;
        if (option.Get(&value, eQmtTime)) {
            char buffer[64];
            value.GetTimeString(buffer, sizeof(buffer), 5, VTime::eModeDefault, VTime::eProtocolTimecode);
            AddAttributeToXmlNode(node, "v", buffer);
        }
    } else if (type == DTString || type == DTWarning) {
        VString value;
        if (option.Get(&value, eQmtString))
            AddAttributeToXmlNode(node, "v", value);
    } else if (type == DTEnum) {
        int index = -1;
        const int count = option.GetEnumCount();
        // The selection is stored twice, as text and as index. The reader goes by the text first,
        // so a preset still selects the right value after the list has been reordered. With an
        // index outside the list neither is written, and the reader, finding no "v", then leaves
        // the enumeration and its list alone.
        if (option.Get(&index, eQmtEnum) && index >= 0 && index < count) {
            AddAttributeToXmlNode(node, "enumSelected", option.GetEnumValue(index));
            AddAttributeToXmlNode(node, "v", FormatInt(index));
        }
        // The numbers run from 0 without gaps, and an entry without text is written as empty. A
        // gap would make AddPresetEnumValues stop there and ignore the rest.
        for (int i = 0; i < count; ++i) {
            char name[32];
            snprintf(name, sizeof(name), "enumItem_%d", i);
            const char* text = option.GetEnumValue(i);
            AddAttributeToXmlNode(node, name, text != nullptr ? text : "");
        }
    }
    return node;
}

void VQmtIOSettings::AddXMLProp(VQmtProperty& option, xmlNode* parent, xmlDoc* document)
{
    // An option that must not be saved returns before its children are visited, so everything
    // below it is left out too, even options that could be saved themselves.
    if (document == nullptr || !option.IsValid() || option.GetFlag(QmtPropertyFlags::eNotSavable))
        return;
    xmlNode* node = GetXMLNode(option);
    if (node == nullptr)
        return;
    // Linking hands the node to the document, and xmlFreeDoc later frees the whole tree. It is
    // done before the children are visited, so that they are added to a node that is already in
    // place. Only the first call has no parent and sets the root element.
    if (parent != nullptr)
        xmlAddChild(parent, node);
    else
        xmlDocSetRootElement(document, node);
    for (VQmtPropertyHandle child = option.GetPropertyHandle().GetChild(); child.Valid(); child = child.GetSibling()) {
        VQmtProperty childOption(child);
        AddXMLProp(childOption, node, document);
    }
}

xmlDoc* VQmtIOSettings::MakeDocument(VQmtProperty& option)
{
    // The caller frees the document. It may be null when memory runs out; SaveDocument and
    // WriteXmlDocToRegistry refuse null, and xmlFreeDoc accepts it.
    xmlDoc* document = xmlNewDoc(X("1.0"));
    if (document != nullptr)
        AddXMLProp(option, nullptr, document);
    return document;
}

bool VQmtIOSettings::SaveDocument(xmlDoc* document, const char* file)
{
    if (document == nullptr || file == nullptr || *file == 0)
        return false;
    // Written beside the target, which is replaced only once it is complete.
    VString folder(".");
    // The temporary file goes into the target's own folder because rename cannot move a file to
    // another file system. "/a/b.xml" gives "/a", "/b.xml" gives "/" and "b.xml" gives ".".
    const char* slash = strrchr(file, '/');
    if (slash != nullptr)
        folder = slash == file ? VString("/") : VString(file, static_cast<size_t>(slash - file));
    VString temporary = GetTempName(folder, ".qmtpreset");
    if (temporary.IsEmpty())
        return false;
    // xmlSaveFormatFileEnc returns the number of bytes written, or -1 on failure. If writing or
    // renaming fails, the temporary file is removed and a target that already existed keeps its
    // content.
    const bool written = xmlSaveFormatFileEnc(temporary, document, kEncoding, 1) >= 0;
    if (!written || rename(temporary, file) != 0) {
        remove(temporary);
        return false;
    }
    return true;
}

bool VQmtIOSettings::WriteXmlPropToFile(VString& file, VString& path)
{
    // An unknown path returns before any file is touched, so a wrong path cannot overwrite an
    // existing preset.
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return false;
    xmlDoc* document = MakeDocument(option);
    const bool saved = SaveDocument(document, file);
    // libxml2's global parser state stays: releasing it while another part
    // of the process holds documents or parses is not safe.
    xmlFreeDoc(document);
    return saved;
}

bool VQmtIOSettings::WriteXMLFile(VString& file)
{
    VString root(kIOSettingsPresetsRootName);
    return WriteXmlPropToFile(file, root);
}

bool VQmtIOSettings::WriteXmlDocToRegistry(VString* registryFile, VString* key, VString* valueName, xmlDoc* document)
{
    if (registryFile == nullptr || key == nullptr || valueName == nullptr || document == nullptr)
        return false;
    xmlChar* text = nullptr;
    int length = 0;
    // libxml2 allocates the text, so it has to be given back with xmlFree, whether or not it fits.
    // When it is too large, encoded stays empty and the test after xmlFree ends the call.
    xmlDocDumpMemoryEnc(document, &text, &length, kEncoding);
    if (text == nullptr)
        return false;
    VString encoded;
    const bool fits = length > 0 && static_cast<size_t>(length) <= kMaxPresetSize;
    if (fits)
        VQmtBase64Encoder::Encode(text, length, encoded);
    xmlFree(text);
    if (encoded.IsEmpty())
        return false;

    // A configuration entry is one line of limited length, and ';' or '['
    // in it would read as a comment or a section: the document is stored
    // as Base64 in numbered parts, the value itself holding their count.
    const size_t parts = (encoded.GetLen() + kRegistryPartLength - 1) / kRegistryPartLength;
    VRegistry registry;
    registry.Connect(*registryFile, "");
    bool written = true;
    for (size_t i = 0; written && i < parts; ++i) {
        const VString part = encoded.Mid(i * kRegistryPartLength, kRegistryPartLength);
        written = registry.WriteString(*key, RegistryPartName(*valueName, i), part);
    }
    // The count goes in last, and only when every part was written. On a first save that fails
    // halfway there is no count, so the reader gets 0 and takes nothing.
    written = written && registry.WriteInt(*key, *valueName, static_cast<int>(parts));
    registry.Close();
    return written;
}

bool VQmtIOSettings::WriteXmlPropToRegistry(VString& key, VString& valueName, VString& path, VString& registryFile)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return false;
    xmlDoc* document = MakeDocument(option);
    const bool written = WriteXmlDocToRegistry(&registryFile, &key, &valueName, document);
    xmlFreeDoc(document);
    return written;
}

VString VQmtIOSettings::GetUserMyDocumentDir()
{
    const char* documents = getenv("XDG_DOCUMENTS_DIR");
    // A variable that is set but relative, too long or holding a ".." part is passed over like an
    // unset one, so HOME is tried next. Empty means that neither can be used, and MyDocumentFile
    // then gives no path.
    if (IsAbsoluteFolder(documents) && !HasParentPart(documents))
        return VString(documents);
    const char* home = getenv("HOME");
    if (IsAbsoluteFolder(home) && !HasParentPart(home))
        return VString(home);
    return VString("");
}

bool VQmtIOSettings::IsValidPresetName(const VString& folder, const VString& file) const
{
    // The file must be a single name, and ".." is refused anywhere in it, even in "a..b". The
    // folder may have several parts, such as "a/b", and there only a whole ".." part is refused. A
    // leading '/' or any backslash in the folder is refused as well; an empty folder is allowed.
    if (file.IsEmpty() || file.FindOneOf("/\\") >= 0 || file.Find("..") >= 0)
        return false;
    return !HasParentPart(folder) && folder.Find('\\') < 0 && (folder.IsEmpty() || folder[0] != '/');
}

VString VQmtIOSettings::MyDocumentFile(VString& folder, VString& file)
{
    // With the documents folder "/home/u", the folder "Sets" and the file "a.xml" the result is
    // "/home/u/Sets/a.xml"; an empty folder gives "/home/u/a.xml". An empty result means refused,
    // and both callers test for it before they go to the disk.
    if (!IsValidPresetName(folder, file))
        return VString("");
    VString documents = GetUserMyDocumentDir();
    if (documents.IsEmpty())
        return VString("");
    VString path = documents;
    if (!folder.IsEmpty())
        path += VString("/") + folder;
    return path + VString("/") + file;
}

bool VQmtIOSettings::WriteXmlPropToMyDocument(VString& folder, VString& file, VString& path)
{
    VQmtProperty option = GetProperty(path);
    if (!option.IsValid())
        return false;
    VString target = MyDocumentFile(folder, file);
    if (target.IsEmpty())
        return false;
    xmlDoc* document = MakeDocument(option);
    const bool saved = SaveDocument(document, target);
    xmlFreeDoc(document);
    return saved;
}

// ---- Reading --------------------------------------------------------------------------------------

void VQmtIOSettings::Refuse(VQmtProperty& option, const char* reason)
{
    // Adds a line such as "A|B: v", the option's path and what was refused. It stops nothing by
    // itself: the caller decides whether to go on, and the load can still answer true with
    // refusals in the list.
    mPresetRefusals.Add(OptionPath(option) + VString(": ") + VString(reason));
}

void VQmtIOSettings::ApplyPresetLabels(xmlNode* node, VQmtProperty& option)
{
    PropInfo* info = GetPropInfo(option);
    if (info == nullptr)
        return;
    for (int i = 0; i < PropInfo::kLanguageCount; ++i) {
        VString text;
        // A language missing from the preset keeps its label, but one that is present and empty
        // replaces it with an empty text.
        if (ReadAttribute(node, XML_LAGUAGE_LABELS[i], text))
            info->mLabels.SetStringAt(i, text);
    }
}

void VQmtIOSettings::AddPresetEnumValues(xmlNode* node, VQmtProperty& option)
{
    // The "enumItem_<n>" attributes by n, gathered in one pass over the
    // element, so that a long list costs no repeated attribute searches.
    std::map<int, VString> items;
    static const char kPrefix[] = "enumItem_";
    const size_t prefixLength = sizeof(kPrefix) - 1;
    for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        const char* name = C(attribute->name);
        if (name == nullptr || strncmp(name, kPrefix, prefixLength) != 0)
            continue;
        const char* digits = name + prefixLength;
        char* end = nullptr;
        const long n = strtol(digits, &end, 10);
        // Only the form the tree writes: plain decimal without sign or
        // leading zeros.
        if (end == digits || *end != 0 || n < 0 || n >= kMaxPresetEnumValues || !isdigit(digits[0]) ||
            (digits[0] == '0' && digits[1] != 0))
            continue;
        VString text;
        if (ReadAttribute(node, name, text))
            items.emplace(static_cast<int>(n), text);
    }
    // Values are compared without case, both with those the option holds and with those just
    // added. If the option holds Low and High and the preset lists 0 "low", 1 "HIGH", 2 "Ultra"
    // and 4 "Max", only Ultra is added, at index 2; the missing 3 ends the list before Max.
    std::set<std::string> known;
    const int count = option.GetEnumCount();
    for (int i = 0; i < count; ++i) {
        const char* value = option.GetEnumValue(i);
        known.insert(Folded(value != nullptr ? value : ""));
    }
    // The list runs up to the first number missing.
    int added = count;
    for (int n = 0;; ++n) {
        const auto it = items.find(n);
        if (it == items.end())
            break;
        if (!known.insert(Folded(it->second.Buffer())).second)
            continue;
        // The bound covers the option's own values as well, so loading many presets one after
        // another cannot make the list grow without end. Values it already holds were skipped
        // above and do not count.
        if (added >= kMaxPresetEnumValues) {
            Refuse(option, "enumItem");
            break;
        }
        option.AddEnumValue(it->second);
        ++added;
    }
}

void VQmtIOSettings::ApplyPresetFlags(xmlNode* node, VQmtProperty& option)
{
    // Flags describe the tree, not a setting: a preset that asks for other
    // flags is refused for them.
    for (const PresetFlag& entry : kPresetFlags) {
        VString text;
        if (!ReadAttribute(node, entry.mAttribute, text))
            continue;
        // Only the exact text "1" means set; any other text means clear. UIH="1" on an option that
        // is not hidden adds a refusal named UIH and leaves the flag as it is.
        if ((text.Compare("1") == 0) != option.GetFlag(entry.mFlag))
            Refuse(option, entry.mAttribute);
    }
}

// Limits are compared, never taken over. A limit of 1/3 is written as "0.333333", which as a
// number differs from the option's own limit; with both sides formatted by "%g" they are equal. A
// limit in the preset that the option lacks is refused, while one that only the option has goes
// unnoticed. The value is still tried afterwards, against the option's own limits.
void VQmtIOSettings::ApplyPresetLimits(xmlNode* node, VQmtProperty& option)
{
    const VQmtDataType type = option.GetPropertyDataType();
    const bool integer = type == DTInteger;
    struct Limit
    {
        const char* mAttribute;
        bool mPresent;
        double mValue;
    };
    const Limit limits[] = {{"min", option.HasMinLimit(), option.GetMinLimit()},
                            {"max", option.HasMaxLimit(), option.GetMaxLimit()}};
    for (const Limit& limit : limits) {
        VString text;
        if (!ReadAttribute(node, limit.mAttribute, text))
            continue;
        // Compared in the form the tree writes, so a preset saved from this
        // tree always matches.
        const VString own = !limit.mPresent ? VString("")
                            : integer       ? FormatInt(static_cast<int>(limit.mValue))
                                            : Format("%g", limit.mValue);
        const VString given = integer ? FormatInt(LeadingInt(text)) : Format("%g", LeadingDouble(text));
        if (!limit.mPresent || own.Compare(given) != 0)
            Refuse(option, limit.mAttribute);
    }
}

bool VQmtIOSettings::WithinLimits(VQmtProperty& option, double value)
{
    // Any comparison with NaN is false, so without this test a preset text "nan" would pass both
    // limits. The limits themselves are allowed values, and an option without limits takes every
    // other number.
    if (std::isnan(value))
        return false;
    if (option.HasMinLimit() && value < option.GetMinLimit())
        return false;
    if (option.HasMaxLimit() && value > option.GetMaxLimit())
        return false;
    return true;
}

// Sets the option from "v", converted as "dt" says and not by the option's own type, except for
// enumerations. A refused value is not clamped: the option keeps the value it had. An element
// whose type has no branch here, such as DTStatistics, changes nothing even if it carries a "v".
void VQmtIOSettings::ApplyPresetValue(xmlNode* node, VQmtProperty& option)
{
    VString text;
    if (!ReadAttribute(node, "v", text))
        return;
    VString dt;
    const bool hasDt = ReadAttribute(node, "dt", dt);
    const VQmtDataType& parseType = ParseType(dt, hasDt);
    const bool limited = option.HasMinLimit() || option.HasMaxLimit();

    // This option cannot be changed by a preset. The same value passes silently, so a preset saved
    // from this tree loads without a refusal, and a different one is reported.
    if (strcmp(option.GetName(), kVersionsUrlOption) == 0) {
        VString current;
        option.Get(&current, eQmtString);
        if (current.Compare(text) != 0)
            Refuse(option, "v");
        return;
    }
    // An enumeration is only ever set by selecting one of its values.
    if (option.GetPropertyDataType() == DTEnum && parseType != DTEnum) {
        Refuse(option, "v");
        return;
    }
    if (parseType == DTString || dt.Compare("Warning") == 0) {
        // A text cannot be measured against limits, so a limited option refuses it outright
        // instead of letting a numeric limit be passed by.
        if (limited)
            Refuse(option, "v");
        else
            option.Set(&text, eQmtString);
    } else if (parseType == DTInteger) {
        const int value = LeadingInt(text);
        if (WithinLimits(option, value))
            option.Set(&value, eQmtInteger);
        else
            Refuse(option, "v");
    } else if (parseType == DTDouble) {
        const double value = LeadingDouble(text);
        if (WithinLimits(option, value))
            option.Set(&value, eQmtDouble);
        else
            Refuse(option, "v");
    } else if (parseType == DTBool) {
        // As with flags, only "1" is true; "true" or "yes" sets the option to false.
        const bool value = text.Compare("1") == 0;
        if (!limited || WithinLimits(option, value ? 1.0 : 0.0))
            option.Set(&value, eQmtBool);
        else
            Refuse(option, "v");
    } else if (parseType == DTTime) {
        if (limited) {
            Refuse(option, "v");
            return;
        }
        VTime value;
        // The length is tested before the text is handed to the time parser; a longer one is
        // refused and the option is not set.
        if (text.GetLen() <= VTime::kMaxTimeStringLength) {
            value.SetTimeString(text, VTime::eModeDefault, VTime::eProtocolTimecode);
            option.Set(&value, eQmtTime);
        } else {
            Refuse(option, "v");
        }
    } else if (parseType == DTEnum) {
        // The values the preset lists that the enumeration lacks are added;
        // then the preset selects among them, by text first and then by
        // index.
        AddPresetEnumValues(node, option);
        // Counted after the preset's values were added, so that an index pointing to a new value
        // is accepted. A text that is not found falls back to the index in "v", and an index
        // outside the list is refused.
        const int count = option.GetEnumCount();
        int index = LeadingInt(text);
        VString selected;
        if (ReadAttribute(node, "enumSelected", selected)) {
            const int byText = GetEnumIndex(option, selected, false);
            if (byText >= 0)
                index = byText;
        }
        if (index >= 0 && index < count)
            option.Set(&index, eQmtEnum);
        else
            Refuse(option, "v");
    }
}

void VQmtIOSettings::CreatePropRecursive(xmlNode* node, VQmtProperty& parent)
{
    // The text nodes that hold the line breaks and indentation of a saved file are children too;
    // the type test skips them.
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->name == nullptr || !parent.IsValid())
        return;
    const char* name = C(node->name);
    VQmtProperty option;
    // Finds the first child of that name, compared with case. If there is none, the element is
    // skipped with everything below it and without a refusal, so a preset can neither create
    // options nor reach past a missing one.
    for (VQmtPropertyHandle child = parent.GetPropertyHandle().GetChild(); child.Valid(); child = child.GetSibling()) {
        if (strcmp(child.GetName(), name) == 0) {
            option = VQmtProperty(child);
            break;
        }
    }
    if (!option.IsValid())
        return;
    // The value comes last but does not depend on the outcome before it: refused flags or limits
    // are only listed, and the value is still applied if it fits.
    ApplyPresetLabels(node, option);
    ApplyPresetFlags(node, option);
    ApplyPresetLimits(node, option);
    ApplyPresetValue(node, option);
    // Only existing options are descended into, so the depth is the tree's.
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        CreatePropRecursive(child, option);
}

bool VQmtIOSettings::ApplyDocument(xmlDoc* document, bool withRootLabels)
{
    xmlNode* root = document != nullptr ? xmlDocGetRootElement(document) : nullptr;
    if (root == nullptr || root->name == nullptr)
        return false;
    // A whole tree is written under the class's name; it stands for the root.
    const char* name = C(root->name);
    VQmtProperty option = strcmp(name, GetClassId().GetName()) == 0 ? mRootProperty : GetProperty(name);
    // Of the root element only the labels can be applied; its own value, flags and limits are not
    // read. True means that the document had a root element, not that anything was changed: a root
    // name the tree does not know gives true as well.
    if (option.IsValid()) {
        if (withRootLabels)
            ApplyPresetLabels(root, option);
        for (xmlNode* child = root->children; child != nullptr; child = child->next)
            CreatePropRecursive(child, option);
    }
    return true;
}

bool VQmtIOSettings::ReadXMLFile(VString& file)
{
    // Cleared before the first return, so that after any call the list speaks of this load only.
    mPresetRefusals.Clear();
    if (file.IsEmpty() || !FileExist(file))
        return false;
    const long long size = GetFileSize(file);
    // Checked before parsing, so that an oversized file is not read into memory. An empty file, or
    // a size that cannot be found out and comes back negative, ends here too.
    if (size <= 0 || static_cast<unsigned long long>(size) > kMaxPresetSize)
        return false;
    std::string reason;
    xmlDoc* document = ParsePresetFile(file, reason);
    if (document == nullptr) {
        mPresetRefusals.Add(VString(reason.c_str()));
        return false;
    }
    const bool read = ApplyDocument(document, true);
    xmlFreeDoc(document);
    return read;
}

bool VQmtIOSettings::ReadXmlText(const char* text, size_t length)
{
    mPresetRefusals.Clear();
    // The limit also makes the cast to int below lossless, since 16 MB is far under INT_MAX.
    if (text == nullptr || length == 0 || length > kMaxPresetSize)
        return false;
    std::string reason;
    xmlDoc* document = ParsePresetText(text, static_cast<int>(length), reason);
    if (document == nullptr) {
        mPresetRefusals.Add(VString(reason.c_str()));
        return false;
    }
    const bool read = ApplyDocument(document, true);
    xmlFreeDoc(document);
    return read;
}

xmlDoc* VQmtIOSettings::ReadXmlDocFromRegistry(VString* registryFile, VString* key, VString* valueName)
{
    if (registryFile == nullptr || key == nullptr || valueName == nullptr)
        return nullptr;
    VRegistry registry;
    registry.Connect(*registryFile, "");
    // A missing value reads as 0 parts, which leaves complete false, so the loop does not run and
    // the result is null.
    const int parts = registry.ReadInt(*key, *valueName, 0);
    const int maxParts = static_cast<int>(kMaxPresetSize / kRegistryPartLength) + 2;
    VString encoded;
    bool complete = parts > 0 && parts <= maxParts;
    for (int i = 0; complete && i < parts; ++i) {
        VString part;
        registry.ReadLargeString(*key, RegistryPartName(*valueName, static_cast<size_t>(i)), "", nullptr, 0, part);
        // Every part must be there and no longer than the writer makes them. One missing part ends
        // the loop and the whole document is given up, since Base64 with a gap would decode to
        // wrong text.
        complete = !part.IsEmpty() && part.GetLen() <= kRegistryPartLength;
        encoded += part;
    }
    registry.Close();
    if (!complete || encoded.GetLen() > static_cast<size_t>(INT_MAX / 3))
        return nullptr;
    // Four characters decode to at most three bytes: 6668 characters need 5001 bytes, and 5004 are
    // set aside. The length check above keeps this and the casts within int.
    const int capacity = static_cast<int>(encoded.GetLen() / 4 * 3 + 3);
    std::vector<char> text(static_cast<size_t>(capacity));
    const int length = VQmtBase64Decoder::Decode(encoded, static_cast<int>(encoded.GetLen()), text.data(), capacity);
    if (length <= 0)
        return nullptr;
    std::string reason;
    return ParsePresetText(text.data(), length, reason);
}

bool VQmtIOSettings::ReadXmlPropFromRegistry(VString& key, VString& valueName, VString& registryFile)
{
    mPresetRefusals.Clear();
    xmlDoc* document = ReadXmlDocFromRegistry(&registryFile, &key, &valueName);
    if (document == nullptr)
        return false;
    // Unlike the file and text readers, this one leaves the labels of the root option alone;
    // labels of the options below it are still applied.
    const bool read = ApplyDocument(document, false);
    xmlFreeDoc(document);
    return read;
}

bool VQmtIOSettings::ReadXmlPropFromMyDocument(VString& folder, VString& file)
{
    VString source = MyDocumentFile(folder, file);
    if (source.IsEmpty()) {
        // ReadXMLFile clears the list itself but is not reached on this path, so without this line
        // the refusals of an earlier load would remain.
        mPresetRefusals.Clear();
        return false;
    }
    return ReadXMLFile(source);
}
