#pragma once

#include <string>

#include "base/core/VString.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

// Reading helpers over libxml2's tree interface. No state: every function
// works on documents and nodes that the caller owns. Element and attribute
// names are compared ignoring case where noted.
class XmlHelper
{
public:
    // Parses a file (through the context when one is given) and returns its
    // root element; prints "Error: Cannot read file <path>" on standard output
    // and returns null when the file cannot be parsed. Network access of the
    // parser is always off. parseMessage, when given, receives the message
    // the parser gave outside its errors (bytes that do not convert from the
    // document's encoding), empty when none came.
    static xmlNode* getFileRootNode(const char* path, int options, xmlParserCtxt* context,
                                    std::string* parseMessage = nullptr);
    // The same for a zero-terminated text in memory; null without a message.
    static xmlNode* getBufferRootNode(const char* text, int options, xmlParserCtxt* context);
    // The same for bytes in memory, all of them, a NUL among them too (the
    // parser refuses it where it is not allowed).
    static xmlNode* getBufferRootNode(const char* bytes, size_t length, int options, xmlParserCtxt* context);

    static void freeXmlDoc(xmlDoc* document);
    // Frees the document the node belongs to; a null node is ignored.
    static void freeXmlDoc(xmlNode* node);

    // The node itself when it is an element of that name, else its first child
    // element of that name (one level only), else null.
    static xmlNode* findFirstNode(xmlNode* node, const char* name);
    // The first child element of that name, or null.
    static xmlNode* findFirstChild(xmlNode* node, const char* name);
    // Whether the node's name equals the name ignoring case (any node type).
    static bool isTag(xmlNode* node, const char* name);

    static bool hasProp(xmlNode* node, const char* name);
    // The attribute's value; when absent the fallback, or "" for a null fallback.
    static VString getStringProp(xmlNode* node, const char* name, const char* fallback);
    // Adds or replaces the attribute; returns success.
    static bool setStringProp(xmlNode* node, const char* name, const char* value);
    // The attribute read as a number ("%f" or "%d" reading: leading blanks, then
    // the number; trailing text is ignored); the fallback when it is absent or
    // does not convert.
    static float getFloatProp(xmlNode* node, const char* name, float fallback);
    static int getIntProp(xmlNode* node, const char* name, int fallback);
    // "true", "on", "yes", "enabled" and "false", "off", "no", "disabled"
    // (ignoring case); the fallback for anything else or an absent attribute.
    static bool getBoolProp(xmlNode* node, const char* name, bool fallback);

    // Pre-order walk: calls the callback on the node and, only when it returns
    // true, walks each child (every node type) in document order.
    static void recurseRead(xmlNode* node, bool (*callback)(xmlNode*, void*), void* data);

    // Prints "Error: ", the format with its "%s" conversions filled by the two
    // texts, and a line end on standard output. Only "%s" and "%%" are
    // interpreted; anything else is printed as it stands.
    static void Error(const char* format, const char* first, const char* second);
};
