/*
 * Turns cache settings and channel definitions into an XML tree and back, using libxml2. For
 * writing, the setters and addChannel fill the members first; writeFile then builds the whole tree
 * in memory and saves it under a temporary name. For reading, readFile walks the root's children,
 * hands the channel list to parseChannels and fills the same members, which the getters serve by
 * index. A channel's index is its position in fChannelInfo. Reading appends to the lists and keeps
 * what it parsed before a failure, so the members are complete only after a true result.
 */
#include "components/otCache/otCacheDescriptionIO.h"

#include "components/otCache/otCacheTempFile.h"
#include "base/files/VXmlParseMessages.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char* const kRootName = "Corvanta_Cache_File";
// Accepted by readFile only; writeFile puts kRootName, so a file read under this root is written
// back under the other one.
const char* const kOlderRootName = "Orvel_Cache_File";

const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool nameIs(const xmlNode* node, const char* name)
{
    return node->name != nullptr && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The attribute's value, or false when the node lacks it.
bool attribute(xmlNode* node, const char* name, std::string& value)
{
    // xmlGetProp returns an allocated copy, which must be released with xmlFree. When the
    // attribute is missing, value keeps its earlier content.
    xmlChar* text = xmlGetProp(node, X(name));
    if (text == nullptr)
        return false;
    value = reinterpret_cast<const char*>(text);
    xmlFree(text);
    return true;
}

// A whole decimal integer in the int range.
bool parseInt(const std::string& text, int& value)
{
    // strtol skips leading blanks and stops at the first character that is not part of the number.
    // Text without digits, values beyond int and anything but blanks or tabs after the number are
    // refused: "250 " gives 250, while "2.5" stops at the point and fails. value is set only on
    // success.
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow through errno and never clears it, so an old error would otherwise
    // fail a good number.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0 || v < INT_MIN || v > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int>(v);
    return true;
}

// "start-end" where either number may carry its own minus sign.
bool parseRange(const std::string& text, int& start, int& end)
{
    const char* begin = text.c_str();
    char* after = nullptr;
    errno = 0;
    // strtol takes a leading minus as the sign of the first number, so the character it stops at
    // must be the separator. "-10-20" gives -10 and 20, and "0--5" gives 0 and -5. "5 - 10" fails,
    // because a blank follows the 5.
    const long a = std::strtol(begin, &after, 10);
    if (after == begin || errno != 0 || *after != '-' || a < INT_MIN || a > INT_MAX)
        return false;
    int b = 0;
    if (!parseInt(after + 1, b))
        return false;
    start = static_cast<int>(a);
    end = b;
    return true;
}

std::string formatInt(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}
} // namespace

otCacheDescriptionIO::otCacheDescriptionIO(const otString::IString& path) : fFileName(path) {}

// The flag is needed beside the numbers because 0 to 0 is a valid range; without it writeFile
// leaves out the time element.
void otCacheDescriptionIO::setStartEnd(int start, int end)
{
    fStartTime = start;
    fEndTime = end;
    fHasStartEnd = true;
}

void otCacheDescriptionIO::headerInfo(unsigned n, otString::IString& text) const
{
    if (n < fHeaderInfo.size())
        text = fHeaderInfo[n];
}

// Names are not checked for duplicates here; otCacheFileAccessor::readDescriptionFile drops
// repeats when it takes the list over.
void otCacheDescriptionIO::addChannel(const otString::IString& name, otCacheData::otCacheDataType dataType,
                                      const otString::IString& interpretation,
                                      otCacheChannel::otCacheSamplingType samplingType, int samplingRate, int startTime,
                                      int endTime)
{
    otCachePerChannelInfo info;
    info.fName = name;
    info.fDataType = dataType;
    info.fInterpretation = interpretation;
    info.fSamplingType = samplingType;
    info.fSamplingRate = samplingRate;
    info.fStartTime = startTime;
    info.fEndTime = endTime;
    fChannelInfo.push_back(info);
}

bool otCacheDescriptionIO::channelName(unsigned n, otString::IString& text) const
{
    if (n >= fChannelInfo.size())
        return false;
    text = fChannelInfo[n].fName;
    return true;
}

bool otCacheDescriptionIO::channelType(unsigned n, otCacheData::otCacheDataType& type) const
{
    if (n >= fChannelInfo.size())
        return false;
    type = fChannelInfo[n].fDataType;
    return true;
}

bool otCacheDescriptionIO::channelInterpretation(unsigned n, otString::IString& text) const
{
    if (n >= fChannelInfo.size())
        return false;
    text = fChannelInfo[n].fInterpretation;
    return true;
}

// A bad index answers as irregular, and the three getters below answer -1. As -1 can also be a
// real time, callers need to stay below numChannels.
int otCacheDescriptionIO::samplingType(unsigned n) const
{
    return n < fChannelInfo.size() ? fChannelInfo[n].fSamplingType : otCacheChannel::kIrregular;
}

int otCacheDescriptionIO::samplingRate(unsigned n) const
{
    return n < fChannelInfo.size() ? fChannelInfo[n].fSamplingRate : -1;
}

int otCacheDescriptionIO::channelStartTime(unsigned n) const
{
    return n < fChannelInfo.size() ? fChannelInfo[n].fStartTime : -1;
}

int otCacheDescriptionIO::channelEndTime(unsigned n) const
{
    return n < fChannelInfo.size() ? fChannelInfo[n].fEndTime : -1;
}

const char* otCacheDescriptionIO::channelTypeToString(otCacheData::otCacheDataType type)
{
    switch (type) {
    case otCacheData::kDouble:
        return "Double";
    case otCacheData::kDoubleArray:
        return "DoubleArray";
    case otCacheData::kDoubleVectorArray:
        return "DoubleVectorArray";
    case otCacheData::kInt32Array:
        return "Int32Array";
    case otCacheData::kFloatVectorArray:
        return "FloatVectorArray";
    default:
        return "UnknownData";
    }
}

otCacheData::otCacheDataType otCacheDescriptionIO::stringToChannelType(const char* text)
{
    // The spellings come from channelTypeToString, so both directions agree; a new type needs a
    // case there and an entry here. Null and unknown text give kUnknownData instead of an error.
    static const otCacheData::otCacheDataType types[] = {otCacheData::kDouble, otCacheData::kDoubleArray,
                                                         otCacheData::kDoubleVectorArray, otCacheData::kInt32Array,
                                                         otCacheData::kFloatVectorArray};
    if (text != nullptr) {
        for (otCacheData::otCacheDataType type : types) {
            if (std::strcmp(text, channelTypeToString(type)) == 0)
                return type;
        }
    }
    return otCacheData::kUnknownData;
}

// The document is completed before the disk is touched, so an invalid cache type or sampling type
// ends the call with no file written. The nodes all hang from doc, and one xmlFreeDoc on each way
// out releases them.
bool otCacheDescriptionIO::writeFile()
{
    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, X(kRootName));
    xmlDocSetRootElement(doc, root);

    xmlNodePtr node = xmlNewChild(root, nullptr, X("cacheType"), nullptr);
    if (fCacheType != kOneFile && fCacheType != kOneFilePerFrame) {
        xmlFreeDoc(doc);
        return false;
    }
    xmlNewProp(node, X("Type"), X(fCacheType == kOneFile ? "OneFile" : "OneFilePerFrame"));
    if (fHasStartEnd) {
        node = xmlNewChild(root, nullptr, X("time"), nullptr);
        const std::string range = formatInt(fStartTime) + "-" + formatInt(fEndTime);
        xmlNewProp(node, X("Range"), X(range.c_str()));
    }
    node = xmlNewChild(root, nullptr, X("cacheTimePerFrame"), nullptr);
    xmlNewProp(node, X("TimePerFrame"), X(formatInt(fTimePerFrame).c_str()));
    node = xmlNewChild(root, nullptr, X("cacheVersion"), nullptr);
    xmlNewProp(node, X("Version"), X(fVersion.asUTF8()));
    // xmlNewTextChild escapes characters such as & in free text, which xmlNewChild would take as
    // the start of an entity reference.
    for (const otString::IString& text : fHeaderInfo)
        xmlNewTextChild(root, nullptr, X("extra"), X(text.asUTF8()));

    xmlNodePtr channels = xmlNewChild(root, nullptr, X("Channels"), nullptr);
    for (size_t i = 0; i < fChannelInfo.size(); ++i) {
        const otCachePerChannelInfo& info = fChannelInfo[i];
        if (info.fSamplingType != otCacheChannel::kRegular && info.fSamplingType != otCacheChannel::kIrregular) {
            xmlFreeDoc(doc);
            return false;
        }
        // The number only makes the element names distinct; parseChannels goes by order and
        // ignores the name.
        const std::string name = "channel" + std::to_string(i);
        node = xmlNewChild(channels, nullptr, X(name.c_str()), nullptr);
        xmlNewProp(node, X("ChannelName"), X(info.fName.asUTF8()));
        xmlNewProp(node, X("ChannelType"), X(channelTypeToString(info.fDataType)));
        xmlNewProp(node, X("ChannelInterpretation"), X(info.fInterpretation.asUTF8()));
        xmlNewProp(node, X("SamplingType"),
                   X(info.fSamplingType == otCacheChannel::kRegular ? "Regular" : "Irregular"));
        xmlNewProp(node, X("SamplingRate"), X(formatInt(info.fSamplingRate).c_str()));
        xmlNewProp(node, X("StartTime"), X(formatInt(info.fStartTime).c_str()));
        xmlNewProp(node, X("EndTime"), X(formatInt(info.fEndTime).c_str()));
    }

    const std::string path = fFileName.asUTF8();
    // xmlSaveFormatFileEnc returns the number of bytes written, or -1 on failure, and finish is
    // told which of the two happened.
    const int written = xmlSaveFormatFileEnc(otCacheTempFile::temporaryName(path).c_str(), doc, "UTF-8", 1);
    xmlFreeDoc(doc);
    return otCacheTempFile::finish(path, written >= 0);
}

// Unknown elements are skipped and absent ones are no error: without cacheType the type stays as
// it was, kOneFilePerFrame in a new object. A known element with a missing or malformed attribute
// clears ok, which ends the loop and fails the read.
bool otCacheDescriptionIO::readFile()
{
    // No network, no entity expansion, no DTD loading: the file is outside input.
    xmlDocPtr doc = nullptr;
    {
        const VXmlParseMessages messages;
        doc = xmlReadFile(fFileName.asUTF8(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }
    if (doc == nullptr)
        return false;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    bool ok = root != nullptr && (nameIs(root, kRootName) || nameIs(root, kOlderRootName));
    for (xmlNodePtr node = ok ? root->children : nullptr; ok && node != nullptr; node = node->next) {
        // The indentation of the formatted save comes back as text nodes between the elements.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        std::string value;
        if (nameIs(node, "cacheType")) {
            ok = attribute(node, "Type", value);
            if (ok && value == "OneFile")
                fCacheType = kOneFile;
            else if (ok && value == "OneFilePerFrame")
                fCacheType = kOneFilePerFrame;
            else
                ok = false;
        } else if (nameIs(node, "time")) {
            int start = 0;
            int end = 0;
            ok = attribute(node, "Range", value) && parseRange(value, start, end);
            if (ok)
                setStartEnd(start, end);
        } else if (nameIs(node, "cacheTimePerFrame")) {
            int ticks = 0;
            ok = attribute(node, "TimePerFrame", value) && parseInt(value, ticks);
            if (ok) {
                fTimePerFrame = ticks;
                fHasTimePerFrame = true;
            }
        } else if (nameIs(node, "cacheVersion")) {
            ok = attribute(node, "Version", value);
            if (ok)
                fVersion = otString::IString(value.c_str(), otString::kMultibyte);
        } else if (nameIs(node, "extra")) {
            xmlChar* text = xmlNodeGetContent(node);
            fHeaderInfo.push_back(
                otString::IString(text != nullptr ? reinterpret_cast<const char*>(text) : "", otString::kUTF8));
            xmlFree(text);
        } else if (nameIs(node, "Channels")) {
            ok = parseChannels(node);
        }
    }
    // Success and failure both pass through here once the parse has produced a tree, so a new
    // early return above would leak it.
    xmlFreeDoc(doc);
    return ok;
}

// The node is passed as void* because the header does not include libxml. One channel with a
// missing attribute or a bad number fails the whole list, though the channels before it remain in
// fChannelInfo.
bool otCacheDescriptionIO::parseChannels(void* channelsNode)
{
    for (xmlNodePtr node = static_cast<xmlNodePtr>(channelsNode)->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        std::string type, interpretation, name, sampling, rate, start, end;
        otCachePerChannelInfo info;
        // The chain stops at the first failure, so parseInt sees a number's text only after
        // attribute has filled it.
        if (!attribute(node, "ChannelType", type) || !attribute(node, "ChannelInterpretation", interpretation) ||
            !attribute(node, "ChannelName", name) || !attribute(node, "SamplingType", sampling) ||
            !attribute(node, "SamplingRate", rate) || !parseInt(rate, info.fSamplingRate) ||
            !attribute(node, "StartTime", start) || !parseInt(start, info.fStartTime) ||
            !attribute(node, "EndTime", end) || !parseInt(end, info.fEndTime))
            return false;
        info.fDataType = stringToChannelType(type.c_str());
        info.fInterpretation = otString::IString(interpretation.c_str(), otString::kUTF8);
        info.fName = otString::IString(name.c_str(), otString::kUTF8);
        // Only the exact word Regular counts as regular. Other text becomes irregular without
        // failing the read, as an unknown data type becomes kUnknownData.
        info.fSamplingType = sampling == "Regular" ? otCacheChannel::kRegular : otCacheChannel::kIrregular;
        fChannelInfo.push_back(info);
    }
    return true;
}
