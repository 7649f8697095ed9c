/*
 * Turns a published XML version list into product entries and picks those that match a reference
 * product and are newer than it. Data runs from the download to text, to an XML tree, to entries
 * kept by the builder, and then through a filter and a sort into the caller's array. The builder's
 * list holds the parsed entries, and its set marks those whose ownership has passed to the caller,
 * which the destructor consults before it deletes.
 */
#include "ui/VQmtProductInfoBuilder.h"

#include "base/containers/VStringList.h"
#include "base/files/InternetDownload.h"
#include "ui/VQmtProductInfo.h"
#include "base/files/XmlHelper.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool IsElement(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

VString TextOf(xmlNode* node)
{
    VString text;
    // libxml allocates this string and expects xmlFree for it, so the text is put into the VString
    // before the release.
    xmlChar* content = xmlNodeGetContent(node);
    if (content != nullptr) {
        text = reinterpret_cast<const char*>(content);
        xmlFree(content);
    }
    return text;
}

// "0" and "false" in any case hide an entry; anything else, or no
// attribute, shows it.
bool ShowFlag(xmlNode* node)
{
    if (!XmlHelper::hasProp(node, "show")) {
        return true;
    }
    const VString show = XmlHelper::getStringProp(node, "show", "");
    return std::strcmp(show, "0") != 0 && strcasecmp(show, "false") != 0;
}

// Gathers the fields from the child elements in whatever order they stand. A repeated field keeps
// its last occurrence, an absent one stays a default VString, and unknown elements are passed
// over.
VQmtProductInfo* ReadEntry(xmlNode* plugin, const VString& os)
{
    VStringList* messages = new VStringList();
    VString packageVersion;
    VString versionNumber;
    VString buildNumber;
    VString url;
    for (xmlNode* child = plugin->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (IsElement(child, "package_version")) {
            packageVersion = TextOf(child);
        } else if (IsElement(child, "version_number")) {
            versionNumber = TextOf(child);
        } else if (IsElement(child, "build_number")) {
            buildNumber = TextOf(child);
        } else if (IsElement(child, "url")) {
            url = TextOf(child);
        } else if (IsElement(child, "message") && messages->GetCount() < sMaxProductMessages) {
            const VString language = XmlHelper::getStringProp(child, "lang", "");
            // The list stores an integer beside each language, so the message goes in as the
            // address of a heap VString and has to be cast back to be read.
            messages->Add(language, reinterpret_cast<uintptr_t>(new VString(TextOf(child))));
        }
    }
    return new VQmtProductInfo(XmlHelper::getStringProp(plugin, "name", ""), packageVersion, os, versionNumber,
                               buildNumber, url, messages, ShowFlag(plugin));
}

} // namespace

bool BuildProductInfos(xmlNode* root, VArrayTemplate<VQmtProductInfo*>& entries)
{
    if (root == nullptr || !IsElement(root, "qmtinfo")) {
        return false;
    }
    // The limit counts entries across the "os" elements of this call, not per element. Reaching it
    // is still a success: after 4096 entries the next "qmtplugin" ends the call with true.
    int count = 0;
    for (xmlNode* os = root->children; os != nullptr; os = os->next) {
        if (!IsElement(os, "os")) {
            continue;
        }
        const VString osName = XmlHelper::getStringProp(os, "name", "");
        for (xmlNode* plugin = os->children; plugin != nullptr; plugin = plugin->next) {
            if (!IsElement(plugin, "qmtplugin")) {
                continue;
            }
            if (count >= sMaxProductEntries) {
                return true;
            }
            entries.Add(ReadEntry(plugin, osName));
            ++count;
        }
    }
    return true;
}

VQmtProductInfoBuilder::VQmtProductInfoBuilder() {}

VQmtProductInfoBuilder::~VQmtProductInfoBuilder()
{
    for (int i = 0; i < mProductInfos.GetCount(); ++i) {
        if (mHandedOut.count(mProductInfos[i]) == 0) {
            delete mProductInfos[i];
        }
    }
    mProductInfos.Clear();
    mHandedOut.clear();
}

bool VQmtProductInfoBuilder::FillArray(VString url, VArrayTemplate<VQmtProductInfo*>& result,
                                       VQmtProductInfo* reference, CompareFunction match, CompareFunction compare)
{
    char* text = QMTGet_Internet_Source_File(url);
    if (text == nullptr) {
        return false;
    }
    const bool filled = FillArrayFromText(text, result, reference, match, compare);
    // The download buffer is released whether or not the text was a version list, since the
    // outcome is already held in filled.
    QMTFree_Internet_Buffer(text);
    return filled;
}

bool VQmtProductInfoBuilder::FillArrayFromText(const char* text, VArrayTemplate<VQmtProductInfo*>& result,
                                               VQmtProductInfo* reference, CompareFunction match,
                                               CompareFunction compare)
{
    if (text == nullptr || match == nullptr || compare == nullptr) {
        return false;
    }
    // A server's reply: its parse errors are answered by the result, not printed.
    xmlNode* root = XmlHelper::getBufferRootNode(text, XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr);
    if (root == nullptr) {
        return false;
    }
    const bool isList = BuildProductInfos(root, mProductInfos);
    // The filter below works on the entries alone, so the tree can go now. Freeing it before the
    // isList test keeps a wrong root from leaking the document.
    XmlHelper::freeXmlDoc(root);
    if (!isList) {
        return false;
    }
    for (int i = 0; i < mProductInfos.GetCount(); ++i) {
        VQmtProductInfo* entry = mProductInfos[i];
        // match takes the two entry pointers themselves, while compare has the qsort signature and
        // takes pointers to them. A negative compare puts the reference before the entry; an equal
        // version gives 0 and is left out.
        if (match(reference, entry) != 0 || !entry->mShow || compare(&reference, &entry) >= 0) {
            continue;
        }
        result.Add(entry);
        mHandedOut.insert(entry);
    }
    if (result.GetCount() > 1) {
        qsort(result.GetArray(), static_cast<size_t>(result.GetCount()), sizeof(VQmtProductInfo*), compare);
    }
    return true;
}
