#include "ui/VQmtUIImporter.h"

#include "base/files/PathFunctions.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtDataTypes.h"
#include "object/properties/VQmtProperty.h"
#include "ui/VQmtUIDefinition.h"
#include "ui/VQmtUIWidgetDefinition.h"
#include "base/files/XmlHelper.h"

#include <cstdio>
#include <string>

QMT_OBJECT_IMPLEMENT(VQmtUIImporter)

namespace {

const char* const kRootName = "crvui";

// The parser's switches for UI definition files: blanks between elements
// dropped, no network, and quiet: a malformed file is reported once, by the
// reason the importer keeps, not by the parser's own messages on stderr.
const int kUIParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Why the last parse failed, as the parser says it, with its line.
// Why the file did not parse: the parser's message for bytes that do not
// convert from the document's encoding (parseMessage), else its last error.
std::string ParseFailure(const std::string& parseMessage)
{
    if (!parseMessage.empty())
        return "the file cannot be read as XML (" + parseMessage + ")";
    const xmlError* error = xmlGetLastError();
    if (error == nullptr || error->message == nullptr)
        return "the file cannot be read as XML";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return "the file cannot be read as XML (line " + std::to_string(error->line) + ": " + message + ")";
}

const char* NodeName(const xmlNode* node)
{
    return node != nullptr && node->name != nullptr ? reinterpret_cast<const char*>(node->name) : "";
}

} // namespace

VQmtUIImporter::VQmtUIImporter(VQmtSdkManager& manager, const char* name) : VQmtImporter(manager, name), mWidgetCount(0)
{
}

VQmtUIImporter::~VQmtUIImporter() {}

int VQmtUIImporter::Compare(VQmtObject* other, eQmtCompare mode)
{
    return VQmtImporter::Compare(other, mode);
}

VQmtUIDefinition* VQmtUIImporter::ImportUIDefinitionFromXML(const char* path, VQmtObject* container)
{
    if (path == nullptr) {
        return nullptr;
    }
    xmlResetLastError();
    std::string parseMessage;
    xmlNode* root = XmlHelper::getFileRootNode(path, kUIParseOptions, nullptr, &parseMessage);
    if (root == nullptr) {
        mError.SetLastError(eFileNotOpened, ParseFailure(parseMessage).c_str());
        return nullptr;
    }
    VQmtUIDefinition* definition = ImportUIDefinitionFromXML(root, path, container);
    XmlHelper::freeXmlDoc(root);
    return definition;
}

VQmtUIDefinition* VQmtUIImporter::ImportUIDefinitionFromXML(xmlNode* node, const char* source, VQmtObject* container)
{
    if (node == nullptr || source == nullptr) {
        return nullptr;
    }
    const VString name = ExtractFileName(source, false);
    VQmtUIDefinition* definition = container != nullptr ? VQmtUIDefinition::Create(container, name)
                                                        : VQmtUIDefinition::Create(GetQmtSdkManager(), name);
    if (definition == nullptr) {
        return nullptr;
    }
    if (!Read(node, *definition)) {
        definition->Destroy(false, false);
        return nullptr;
    }
    return definition;
}

xmlNode* VQmtUIImporter::FindPage(xmlNode* node)
{
    mError.ClearLastError();
    xmlNode* page = XmlHelper::findFirstNode(node, kRootName);
    if (page == nullptr) {
        mError.SetLastError(eFileCorrupted, "no \"crvui\" element");
    }
    return page;
}

bool VQmtUIImporter::TooDeep(int depth)
{
    if (depth <= sMaxDepth) {
        return false;
    }
    mError.SetLastError(eFileCorrupted, "widgets nested too deeply");
    return true;
}

bool VQmtUIImporter::Read(xmlNode* node, VQmtUIDefinition& definition)
{
    xmlNode* page = FindPage(node);
    if (page == nullptr) {
        return false;
    }
    xmlNode* pageInfo = XmlHelper::findFirstChild(page, "PageInfo");
    if (pageInfo != nullptr) {
        SetPageInfo(pageInfo, definition);
    }
    xmlNode* fields = XmlHelper::findFirstChild(page, "Fields");
    if (fields != nullptr) {
        mWidgetCount = 0;
        if (!ConnectWidgets(fields->children, definition, 1)) {
            return false;
        }
    }
    if (pageInfo == nullptr && fields == nullptr) {
        mError.SetLastError(eFileCorrupted, "\"crvui\" has neither \"PageInfo\" nor \"Fields\"");
        return false;
    }
    return true;
}

void VQmtUIImporter::SetPageInfo(xmlNode* pageInfo, VQmtUIDefinition& definition)
{
    xmlNode* title = XmlHelper::findFirstChild(pageInfo, "Title");
    if (title == nullptr) {
        return;
    }
    VString text;
    if (title->children != nullptr) {
        xmlChar* content = xmlNodeGetContent(title->children);
        if (content != nullptr) {
            text = VString(reinterpret_cast<const char*>(content)).UnPad(VString::eBoth);
            xmlFree(content);
        }
    }
    definition.SetAttribute(NodeName(title), text);
}

bool VQmtUIImporter::ConnectWidgets(xmlNode* first, VQmtObject& parent)
{
    mWidgetCount = 0;
    return ConnectWidgets(first, parent, 1);
}

bool VQmtUIImporter::ConnectWidgets(xmlNode* first, VQmtObject& parent, int depth)
{
    for (xmlNode* element = first; element != nullptr; element = element->next) {
        if (element->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (TooDeep(depth)) {
            return false;
        }
        if (++mWidgetCount > sMaxWidgets) {
            mError.SetLastError(eFileCorrupted, "too many widgets");
            return false;
        }
        VQmtObject* widget = CreateWidgetDefinitionInstance(element, parent.GetName());
        if (widget == nullptr) {
            mError.SetLastError(eUnidentifiedError, "a widget definition cannot be created");
            return false;
        }
        parent.GetRootProperty().ConnectSrcObject(widget);
        SetWidgetProperties(element, *widget);
        if (!ConnectWidgets(element->children, *widget, depth + 1)) {
            return false;
        }
    }
    return true;
}

VQmtObject* VQmtUIImporter::CreateWidgetDefinitionInstance(xmlNode* element, const char* parentName)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    if (manager == nullptr) {
        return nullptr;
    }
    std::string kind(VQmtUIWidgetDefinition::sKindPrefix);
    kind += GetTypeName(element).Buffer();
    const VString id = GetId(element);
    char name[2048];
    std::snprintf(name, sizeof(name), "%s::%s", parentName != nullptr ? parentName : "", id.Buffer());

    const kQmtClassId found = manager->FindClass(kind.c_str());
    const kQmtClassId& classId = found.IsValid() ? found : VQmtUIWidgetDefinition::ClassId;
    return dynamic_cast<VQmtObject*>(manager->CreateClass(classId, name));
}

void VQmtUIImporter::SetWidgetProperties(xmlNode* element, VQmtObject& widget)
{
    VQmtUIObject* target = dynamic_cast<VQmtUIObject*>(&widget);
    int count = 0;
    for (xmlAttr* attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        if (++count > sMaxAttributes) {
            break;
        }
        const char* name = NodeName(reinterpret_cast<xmlNode*>(attribute));
        const VString value = XmlHelper::getStringProp(element, name, "");
        if (target != nullptr) {
            target->SetAttribute(name, value);
        } else {
            VQmtProperty property = VQmtProperty::Create(&widget, name, DTString, "", true, nullptr);
            property.Set(&value, eQmtString, true);
        }
    }
}

VString VQmtUIImporter::GetTypeName(xmlNode* node) const
{
    return VString(NodeName(node));
}

VString VQmtUIImporter::GetId(xmlNode* node) const
{
    return XmlHelper::getStringProp(node, "id", "");
}

bool VQmtUIImporter::ValidateUIDefinition(xmlNode* node)
{
    xmlNode* page = FindPage(node);
    if (page == nullptr) {
        return false;
    }
    xmlNode* fields = XmlHelper::findFirstChild(page, "Fields");
    if (fields != nullptr && fields->children != nullptr) {
        return ValidateWidgets(fields->children, 1);
    }
    return true;
}

bool VQmtUIImporter::ValidateWidgets(xmlNode* first)
{
    return ValidateWidgets(first, 1);
}

bool VQmtUIImporter::ValidateWidgets(xmlNode* first, int depth)
{
    VQmtSdkManager* manager = GetQmtSdkManager();
    for (xmlNode* element = first; element != nullptr; element = element->next) {
        if (element->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (TooDeep(depth)) {
            return false;
        }
        std::string kind(VQmtUIWidgetDefinition::sKindPrefix);
        kind += NodeName(element);
        if (manager == nullptr || !manager->FindClass(kind.c_str()).IsValid()) {
            char message[512];
            std::snprintf(message, sizeof(message), "unknown widget kind \"%.200s\" on line %ld", NodeName(element),
                          xmlGetLineNo(element));
            mError.SetLastError(eFileCorrupted, message);
            return false;
        }
        if (!ValidateWidgets(element->children, depth + 1)) {
            return false;
        }
    }
    return true;
}

bool VQmtUIImporter::ValidatePageInfo(xmlNode*) const
{
    return true;
}

bool VQmtUIImporter::ValidateWidgetProperties(xmlNode*) const
{
    return true;
}
