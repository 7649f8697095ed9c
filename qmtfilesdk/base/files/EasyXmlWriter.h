#pragma once

#include <libxml/tree.h>

// Builds one XML document element by element over libxml2, with a stack of
// open elements, and saves it as indented UTF-8. The first failing operation
// turns the writer bad for good; every later operation is then ignored and
// returns false.
class EasyXmlWriter
{
public:
    EasyXmlWriter();
    ~EasyXmlWriter();

    EasyXmlWriter(const EasyXmlWriter&) = delete;
    EasyXmlWriter& operator=(const EasyXmlWriter&) = delete;

    bool IsGood() const;

    // Makes the node the document's root when there is none yet (the document
    // then owns it); a second call keeps the first root.
    bool SetRootNode(xmlNode* node);

    // Creates an element under the current element (or the root when nothing
    // is open; the first element becomes the root) and opens it.
    bool StartElement(const char* name);
    // Closes the current element.
    bool EndElement();
    // Sets an attribute of the current element.
    bool AddAttr(const char* name, const char* value);
    // Creates an element with escaped text content under the current element
    // without opening it.
    bool WriteElement(const char* name, const char* content);
    // Adds a text node to the current element.
    bool WriteContent(const char* text);

    // Writes the document as indented "utf-8"; true when bytes were written.
    bool Save(const char* path) const;

private:
    bool CreateElement(const char* name, const char* content, xmlNode** created);

    struct Impl;
    Impl* mImpl;
};
