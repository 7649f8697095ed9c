// Reading and writing of XLIFF 1.2 localization files.

#include "base/files/VQmtLocalization.h"

#include "base/files/FileSystem.h"
#include "base/files/EasyXmlWriter.h"
#include "base/files/VXmlParseMessages.h"
#include "base/files/XmlHelper.h"

#include <libxml/parser.h>

#include <climits>

namespace {

const xmlChar* LocalizationXLIFFX(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

struct ReadState
{
    VQmtLocalization* table;
    VString locale;
    VString id;
    VString source;
};

// The attribute's value, or an empty string when it is missing.
VString Attribute(xmlNode* node, const char* name)
{
    return XmlHelper::getStringProp(node, name, nullptr);
}

// The element's own "xml:lang" attribute (not inherited), or "".
VString XmlLang(xmlNode* node)
{
    xmlChar* value = xmlGetNsProp(node, LocalizationXLIFFX("lang"), XML_XML_NAMESPACE);
    if (value == nullptr) {
        return Attribute(node, "xml:lang");
    }
    VString text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool IsEmptyOrEquals(const VString& value, const char* expected)
{
    return value.IsEmpty() || value.CompareNoCase(expected) == 0;
}

// The text of the node's first child when that child is a text node.
bool FirstChildText(xmlNode* node, VString& text)
{
    xmlNode* child = node->children;
    if (child == nullptr || child->type != XML_TEXT_NODE || child->content == nullptr) {
        return false;
    }
    text = reinterpret_cast<const char*>(child->content);
    return true;
}

bool ReadNode(xmlNode* node, void* data)
{
    ReadState& state = *static_cast<ReadState*>(data);
    if (node->type != XML_ELEMENT_NODE) {
        return true;
    }
    if (XmlHelper::isTag(node, "file")) {
        if (!XmlHelper::hasProp(node, "source-language") ||
            Attribute(node, "source-language").CompareNoCase("en") != 0) {
            return false;
        }
        return IsEmptyOrEquals(Attribute(node, "target-language"), state.locale);
    }
    if (XmlHelper::isTag(node, "trans-unit")) {
        state.id = Attribute(node, "id");
        // Every unit starts without a source: a unit that has none must not
        // borrow the previous unit's text.
        state.source.Empty();
        return true;
    }
    if (XmlHelper::isTag(node, "source")) {
        if (!IsEmptyOrEquals(XmlLang(node), "en")) {
            state.source.Empty();
        } else {
            FirstChildText(node, state.source);
        }
        return true;
    }
    if (XmlHelper::isTag(node, "target")) {
        if (state.id.IsEmpty() && state.source.IsEmpty()) {
            return true;
        }
        VString text;
        if (IsEmptyOrEquals(XmlLang(node), state.locale) && FirstChildText(node, text)) {
            state.table->AddLocalizedMessage(state.id, state.source, text);
        }
        return true;
    }
    return true;
}

} // namespace

namespace {

const int kXLIFFParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Fills the table from the parsed document, which it frees.
bool ReadDocument(VQmtLocalization* table, xmlDoc* document)
{
    if (document == nullptr) {
        return false;
    }
    ReadState state{table, table->GetLocaleName(), VString(), VString()};
    XmlHelper::recurseRead(xmlDocGetRootElement(document), &ReadNode, &state);
    XmlHelper::freeXmlDoc(document);
    return true;
}

} // namespace

bool LoadXLIFF(VQmtLocalization* table, const char* path)
{
    if (table == nullptr || !FileExist(path)) {
        return false;
    }
    const VXmlParseMessages messages;
    return ReadDocument(table, xmlReadFile(path, nullptr, kXLIFFParseOptions));
}

bool LoadXLIFFText(VQmtLocalization* table, const char* text, size_t size)
{
    if (table == nullptr || text == nullptr || size > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    const VXmlParseMessages messages;
    return ReadDocument(table, xmlReadMemory(text, static_cast<int>(size), nullptr, nullptr, kXLIFFParseOptions));
}

VQmtLocalization* LoadXLIFF(const char* locale, const char* path)
{
    VQmtLocalization* table = VQmtLocalization::Create(locale);
    if (!LoadXLIFF(table, path)) {
        delete table;
        return nullptr;
    }
    return table;
}

bool SaveXLIFF(const VQmtLocalization* table, const char* path)
{
    if (path == nullptr || path[0] == '\0' || table == nullptr) {
        return false;
    }
    EasyXmlWriter writer;
    writer.StartElement("xliff");
    writer.AddAttr("version", "1.2");
    writer.AddAttr("xmlns", "urn:oasis:names:tc:xliff:document:1.2");
    writer.StartElement("file");
    writer.AddAttr("source-language", "en");
    writer.AddAttr("target-language", table->GetLocaleName());
    writer.AddAttr("datatype", "QMT");
    writer.StartElement("body");

    const int count = table->GetLocalizedCount();
    for (int i = 0; i < count; ++i) {
        VString id, source, target;
        table->GetLocalizedMessageByIndex(i, &id, &source, &target);
        writer.StartElement("trans-unit");
        if (!id.IsEmpty()) {
            writer.AddAttr("id", id);
        }
        if (!source.IsEmpty()) {
            writer.WriteElement("source", source);
        }
        writer.WriteElement("target", target);
        writer.EndElement();
    }
    return writer.IsGood() && writer.Save(path);
}
