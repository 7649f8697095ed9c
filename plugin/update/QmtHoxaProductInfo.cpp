/*
 * Reads the version list's XML into plain records with libxml2 and picks the message to show from
 * a record. ParseList walks the root, the systems and their products, and ReadRecord fills one
 * record for each product. The helpers copy libxml2's strings into std::string at once, so no
 * record points into the tree and the tree can be freed before ParseList returns.
 */
#include "update/QmtHoxaProductInfo.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <strings.h>

namespace {

bool IsElement(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string Attribute(xmlNode* node, const char* name)
{
    // xmlGetProp returns an allocated copy that has to be freed here, or null when the attribute
    // is missing. A missing attribute and an empty one both come out as "".
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

std::string Content(xmlNode* node)
{
    xmlChar* value = xmlNodeGetContent(node);
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

QmtHoxaProductInfo ReadRecord(xmlNode* plugin, const std::string& operatingSystem)
{
    QmtHoxaProductInfo record;
    record.mOperatingSystem = operatingSystem;
    record.mName = Attribute(plugin, "name");
    const std::string show = Attribute(plugin, "show");
    // Only "0" and "false" in any case hide a record. A missing attribute reads as "" and so
    // leaves it shown.
    record.mShown = !(show == "0" || strcasecmp(show.c_str(), "false") == 0);
    // A repeated element overwrites the earlier value, so the last one wins, while messages add up
    // in document order. Unknown elements are skipped.
    for (xmlNode* child = plugin->children; child != nullptr; child = child->next) {
        if (IsElement(child, "package_version"))
            record.mPackageVersion = Content(child);
        else if (IsElement(child, "version_number"))
            record.mVersionNumber = Content(child);
        else if (IsElement(child, "build_number"))
            record.mBuildNumber = Content(child);
        else if (IsElement(child, "url"))
            record.mUrl = Content(child);
        else if (IsElement(child, "message"))
            record.mMessages.push_back({Attribute(child, "lang"), Content(child)});
    }
    return record;
}

} // namespace

std::string QmtHoxaProductInfo::ChosenMessage() const
{
    std::string chosen;
    for (const Message& message : mMessages) {
        if (message.mLanguage == "English")
            return message.mText;
        // No return here, because an "English" message may still follow. With the languages "",
        // "French", "" the third text is chosen.
        if (message.mLanguage.empty())
            chosen = message.mText;
    }
    return chosen;
}

bool QmtHoxaProductInfo::ParseList(const char* text, size_t length, std::vector<QmtHoxaProductInfo>& records)
{
    // Cleared before the checks, so a false return leaves the caller with an empty list and not
    // with old records.
    records.clear();
    // xmlReadMemory takes the length as an int, so a larger value has to be refused before the
    // cast.
    if (text == nullptr || length == 0 || length > static_cast<size_t>(INT_MAX))
        return false;
    // No network, no entity expansion, no huge trees.
    xmlDoc* document = xmlReadMemory(text, static_cast<int>(length), "versions.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (document == nullptr)
        return false;
    xmlNode* root = xmlDocGetRootElement(document);
    // IsElement dereferences its node, so the null test comes first. A "qmtinfo" root without
    // products is still valid and gives true with no records.
    const bool valid = root != nullptr && IsElement(root, "qmtinfo");
    for (xmlNode* os = valid ? root->children : nullptr; os != nullptr; os = os->next) {
        if (!IsElement(os, "os"))
            continue;
        const std::string name = Attribute(os, "name");
        // The limit counts records over all systems together. Reaching it drops the rest silently,
        // and the result stays true.
        for (xmlNode* plugin = os->children; plugin != nullptr && records.size() < kMaxRecords;
             plugin = plugin->next) {
            if (IsElement(plugin, "qmtplugin"))
                records.push_back(ReadRecord(plugin, name));
        }
    }
    xmlFreeDoc(document);
    return valid;
}
