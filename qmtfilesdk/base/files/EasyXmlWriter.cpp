/*
 * Builds a libxml2 tree in memory and writes it out on Save. StartElement and WriteElement both go
 * through CreateElement, which attaches the new node to the innermost open element, and only
 * StartElement pushes it on the stack. AddAttr, WriteContent and EndElement work on the top of
 * that stack and need an open element. Failures while building clear the shared good flag, which
 * blocks all later steps.
 */
#include "base/files/EasyXmlWriter.h"

#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/xmlsave.h>

#include <deque>

// The document owns every attached node; root and the stack only point into its tree. That is why
// the destructor frees the document and nothing else of the tree.
struct EasyXmlWriter::Impl
{
    xmlDoc* document = nullptr;
    xmlNode* root = nullptr;
    std::deque<xmlNode*> open;
    bool good = false;
};

namespace {

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

} // namespace

EasyXmlWriter::EasyXmlWriter() : mImpl(new Impl)
{
    mImpl->document = xmlNewDoc(nullptr);
    mImpl->good = mImpl->document != nullptr;
}

EasyXmlWriter::~EasyXmlWriter()
{
    if (mImpl->document != nullptr) {
        xmlFreeDoc(mImpl->document);
    }
    delete mImpl;
}

bool EasyXmlWriter::IsGood() const
{
    return mImpl->good;
}

// The result tells whether a root exists, not whether this node became it. A null node with no
// root yet turns the writer bad.
bool EasyXmlWriter::SetRootNode(xmlNode* node)
{
    if (!mImpl->good) {
        return false;
    }
    if (mImpl->root == nullptr && node != nullptr) {
        xmlDocSetRootElement(mImpl->document, node);
        mImpl->root = xmlDocGetRootElement(mImpl->document);
    }
    mImpl->good = mImpl->root != nullptr;
    return mImpl->good;
}

// Makes the node and attaches it before handing it out. Until it is attached the node belongs to
// this method, so each failure after its creation frees it.
bool EasyXmlWriter::CreateElement(const char* name, const char* content, xmlNode** created)
{
    *created = nullptr;
    if (!mImpl->good) {
        return false;
    }
    if (name == nullptr || name[0] == '\0') {
        mImpl->good = false;
        return false;
    }
    xmlChar* encoded = nullptr;
    if (content != nullptr) {
        // xmlNewDocNode reads its content as markup with entity references, so a raw ampersand or
        // less-than sign has to be escaped first. The node gets its own copy, and the encoded text
        // is freed right after.
        encoded = xmlEncodeEntitiesReentrant(mImpl->document, X(content));
        if (encoded == nullptr) {
            mImpl->good = false;
            return false;
        }
    }
    xmlNode* element = xmlNewDocNode(mImpl->document, nullptr, X(name), encoded);
    if (encoded != nullptr) {
        xmlFree(encoded);
    }
    if (element == nullptr) {
        mImpl->good = false;
        return false;
    }
    if (mImpl->root == nullptr) {
        if (!SetRootNode(element)) {
            xmlFreeNode(element);
            return false;
        }
    } else {
        // Once the outermost element is closed the stack is empty, and further elements go under
        // the root, so the document keeps a single root.
        xmlNode* parent = mImpl->open.empty() ? mImpl->root : mImpl->open.back();
        if (xmlAddChild(parent, element) == nullptr) {
            xmlFreeNode(element);
            mImpl->good = false;
            return false;
        }
    }
    *created = element;
    return true;
}

bool EasyXmlWriter::StartElement(const char* name)
{
    xmlNode* element = nullptr;
    if (CreateElement(name, nullptr, &element)) {
        mImpl->open.push_back(element);
    }
    return mImpl->good;
}

// An EndElement without a matching StartElement turns the writer bad instead of being ignored.
bool EasyXmlWriter::EndElement()
{
    if (!mImpl->good) {
        return false;
    }
    if (mImpl->open.empty()) {
        mImpl->good = false;
        return false;
    }
    mImpl->open.pop_back();
    return true;
}

bool EasyXmlWriter::AddAttr(const char* name, const char* value)
{
    if (!mImpl->good) {
        return false;
    }
    // xmlSetProp takes the raw value, which is escaped on saving, and replaces an attribute of the
    // same name.
    if (mImpl->open.empty() || name == nullptr || xmlSetProp(mImpl->open.back(), X(name), X(value)) == nullptr) {
        mImpl->good = false;
    }
    return mImpl->good;
}

bool EasyXmlWriter::WriteElement(const char* name, const char* content)
{
    xmlNode* element = nullptr;
    CreateElement(name, content, &element);
    return mImpl->good;
}

bool EasyXmlWriter::WriteContent(const char* text)
{
    if (!mImpl->good) {
        return false;
    }
    if (mImpl->open.empty()) {
        mImpl->good = false;
        return false;
    }
    xmlNode* node = xmlNewDocText(mImpl->document, X(text != nullptr ? text : ""));
    // xmlAddChild may merge the text into a preceding text node and free the new one, so node must
    // not be used after success.
    if (node == nullptr || xmlAddChild(mImpl->open.back(), node) == nullptr) {
        if (node != nullptr) {
            xmlFreeNode(node);
        }
        mImpl->good = false;
    }
    return mImpl->good;
}

// A failed save leaves the writer good, so another path can be tried.
bool EasyXmlWriter::Save(const char* path) const
{
    if (!mImpl->good || mImpl->root == nullptr || path == nullptr || path[0] == '\0') {
        return false;
    }
    // The indent switch is a libxml2 global, so its old value is put back for other users of the
    // library.
    const int previous = xmlIndentTreeOutput;
    xmlIndentTreeOutput = 1;
    const int written = xmlSaveFormatFileEnc(path, mImpl->document, "utf-8", 1);
    xmlIndentTreeOutput = previous;
    return written > 0;
}
