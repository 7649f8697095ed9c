#include "base/files/XmlHelper.h"

#include "base/files/VXmlParseMessages.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const xmlChar* XmlHelperX(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

xmlNode* RootOrNull(xmlDoc* document)
{
    if (document == nullptr) {
        return nullptr;
    }
    xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr) {
        xmlFreeDoc(document);
    }
    return root;
}

// Reads an attribute; the caller frees the result with xmlFree.
xmlChar* ReadProp(xmlNode* node, const char* name)
{
    if (node == nullptr || name == nullptr) {
        return nullptr;
    }
    return xmlGetProp(node, XmlHelperX(name));
}

} // namespace

xmlNode* XmlHelper::getFileRootNode(const char* path, int options, xmlParserCtxt* context, std::string* parseMessage)
{
    xmlDoc* document = nullptr;
    const VXmlParseMessages messages;
    if (path != nullptr) {
        options |= XML_PARSE_NONET;
        document =
            context != nullptr ? xmlCtxtReadFile(context, path, nullptr, options) : xmlReadFile(path, nullptr, options);
    }
    xmlNode* root = RootOrNull(document);
    if (root == nullptr) {
        Error("Cannot read file %s%s", path != nullptr ? path : "", messages.Detail().c_str());
    }
    if (parseMessage != nullptr)
        *parseMessage = messages.First();
    return root;
}

xmlNode* XmlHelper::getBufferRootNode(const char* text, int options, xmlParserCtxt* context)
{
    if (text == nullptr) {
        return nullptr;
    }
    return getBufferRootNode(text, strlen(text), options, context);
}

xmlNode* XmlHelper::getBufferRootNode(const char* bytes, size_t length, int options, xmlParserCtxt* context)
{
    if (bytes == nullptr || length > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    options |= XML_PARSE_NONET;
    const VXmlParseMessages messages;
    xmlDoc* document = context != nullptr
                           ? xmlCtxtReadMemory(context, bytes, static_cast<int>(length), nullptr, nullptr, options)
                           : xmlReadMemory(bytes, static_cast<int>(length), nullptr, nullptr, options);
    return RootOrNull(document);
}

void XmlHelper::freeXmlDoc(xmlDoc* document)
{
    if (document != nullptr) {
        xmlFreeDoc(document);
    }
}

void XmlHelper::freeXmlDoc(xmlNode* node)
{
    if (node != nullptr && node->doc != nullptr) {
        xmlFreeDoc(node->doc);
    }
}

xmlNode* XmlHelper::findFirstNode(xmlNode* node, const char* name)
{
    if (node == nullptr) {
        return nullptr;
    }
    if (node->type == XML_ELEMENT_NODE && isTag(node, name)) {
        return node;
    }
    return findFirstChild(node, name);
}

xmlNode* XmlHelper::findFirstChild(xmlNode* node, const char* name)
{
    if (node == nullptr) {
        return nullptr;
    }
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && isTag(child, name)) {
            return child;
        }
    }
    return nullptr;
}

bool XmlHelper::isTag(xmlNode* node, const char* name)
{
    return node != nullptr && node->name != nullptr && name != nullptr &&
           xmlStrcasecmp(node->name, XmlHelperX(name)) == 0;
}

bool XmlHelper::hasProp(xmlNode* node, const char* name)
{
    return node != nullptr && name != nullptr && xmlHasProp(node, XmlHelperX(name)) != nullptr;
}

VString XmlHelper::getStringProp(xmlNode* node, const char* name, const char* fallback)
{
    xmlChar* value = ReadProp(node, name);
    if (value == nullptr) {
        return VString(fallback != nullptr ? fallback : "");
    }
    VString result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

bool XmlHelper::setStringProp(xmlNode* node, const char* name, const char* value)
{
    if (node == nullptr || name == nullptr) {
        return false;
    }
    return xmlSetProp(node, XmlHelperX(name), XmlHelperX(value)) != nullptr;
}

float XmlHelper::getFloatProp(xmlNode* node, const char* name, float fallback)
{
    xmlChar* value = ReadProp(node, name);
    if (value == nullptr) {
        return fallback;
    }
    const char* text = reinterpret_cast<const char*>(value);
    char* end = nullptr;
    errno = 0;
    const float number = strtof(text, &end);
    const bool converted = end != text && errno != ERANGE;
    xmlFree(value);
    return converted ? number : fallback;
}

int XmlHelper::getIntProp(xmlNode* node, const char* name, int fallback)
{
    xmlChar* value = ReadProp(node, name);
    if (value == nullptr) {
        return fallback;
    }
    const char* text = reinterpret_cast<const char*>(value);
    char* end = nullptr;
    errno = 0;
    const long number = strtol(text, &end, 10);
    const bool converted = end != text && errno != ERANGE && number >= INT_MIN && number <= INT_MAX;
    xmlFree(value);
    return converted ? static_cast<int>(number) : fallback;
}

bool XmlHelper::getBoolProp(xmlNode* node, const char* name, bool fallback)
{
    xmlChar* value = ReadProp(node, name);
    if (value == nullptr) {
        return fallback;
    }
    bool result = fallback;
    for (const char* yes : {"true", "on", "yes", "enabled"}) {
        if (xmlStrcasecmp(value, XmlHelperX(yes)) == 0)
            result = true;
    }
    for (const char* no : {"false", "off", "no", "disabled"}) {
        if (xmlStrcasecmp(value, XmlHelperX(no)) == 0)
            result = false;
    }
    xmlFree(value);
    return result;
}

void XmlHelper::recurseRead(xmlNode* node, bool (*callback)(xmlNode*, void*), void* data)
{
    if (node == nullptr || callback == nullptr) {
        return;
    }
    if (!callback(node, data)) {
        return;
    }
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        recurseRead(child, callback, data);
    }
}

void XmlHelper::Error(const char* format, const char* first, const char* second)
{
    std::string text = "Error: ";
    const char* arguments[2] = {first, second};
    int used = 0;
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* argument = used < 2 ? arguments[used] : nullptr;
            ++used;
            text += argument != nullptr ? argument : "(null)";
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    text += '\n';
    fputs(text.c_str(), stdout);
    fflush(stdout);
}
