#include "vqmtio/collada/VColladaParser.h"

#include "base/files/VFileStamp.h"
#include "base/files/VXmlParseMessages.h"
#include "base/core/VWorkProgress.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "base/core/QmtSdkMemory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vqmtio/collada/VColladaAnimationReader.h"
#include "vqmtio/collada/VColladaCameraLightReader.h"
#include "vqmtio/collada/VColladaControllerReader.h"
#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaGeometryReader.h"
#include "vqmtio/collada/VColladaNodeReader.h"
#include "vqmtio/collada/VColladaReadUtilities.h"
#include "vqmtio/collada/VColladaShadingReader.h"

using namespace ColladaTree;

namespace {
// The bytes the XML parser is given at a time.
const size_t kBlock = 1 << 18;
} // namespace


VColladaParser::VColladaParser(VColladaModel& model) : mModel(model) {}

VColladaParser::~VColladaParser()
{
    if (mDocument != nullptr)
        xmlFreeDoc(mDocument);
}

void VColladaParser::Warning(const std::string& text, const std::string& kind)
{
    mMessages.push_back(VColladaMessage{false, text, kind});
}

void VColladaParser::Error(const std::string& text)
{
    mMessages.push_back(VColladaMessage{true, text});
}

void VColladaParser::WarnOnce(const std::string& name, const std::string& text, const std::string& kind)
{
    if (mReported.insert(name).second)
        Warning(text, kind);
}

void VColladaParser::NoteDecimalComma(const std::string& number, xmlNode* element)
{
    if (number.empty() || mDecimalCommaReported)
        return;
    mDecimalCommaReported = true;
    Warning("numbers are written with a decimal comma (the first is \"" + number + "\" in " + Describe(element) +
            "): a comma between digits is read as the decimal point.");
}

void VColladaParser::NoteNonFinite(const std::string& number, xmlNode* element)
{
    if (number.empty() || mNonFiniteReported)
        return;
    mNonFiniteReported = true;
    Warning("numbers that are not finite are kept as written (the first is \"" + number + "\" in " +
            Describe(element) + ").");
}

double VColladaParser::Number(xmlNode* element)
{
    // The first word is the number: one that is no value, or too large,
    // refuses the file.
    double value = 0.0;
    Numbers(element, &value, 1);
    return value;
}

size_t VColladaParser::Numbers(xmlNode* element, double* values, size_t count)
{
    std::string holder;
    const char* text = DAE_GetContentPointer(element, holder);
    size_t read = 0;
    bool refused = false;
    std::string comma;
    for (size_t i = 0; i < count; ++i) {
        const char* start = text;
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
            ++start;
        const char* end = start;
        while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r')
            ++end;
        if (end == start) {
            values[i] = 0.0;
            continue;
        }
        ++read;
        double value = 0.0;
        bool hasComma = false;
        const VNumberText::EKind kind = DAE_NumberToken(start, end, true, value, hasComma);
        if (VNumberText::IsRefused(kind)) {
            // One error per element: the first value that is none.
            if (!refused)
                Error(DAE_DescribeNumber(kind, start, end) + " in " + Describe(element));
            refused = true;
            mNumberRefused = true;
            value = 0.0;
        } else if (VNumberText::IsNonFinite(kind)) {
            NoteNonFinite(std::string(start, end), element);
        }
        if (hasComma && comma.empty())
            comma.assign(start, end);
        values[i] = value;
        text = end;
    }
    NoteDecimalComma(comma, element);
    return read;
}

std::string VColladaParser::CountFault(xmlNode* element, size_t count, size_t orCount)
{
    std::string holder;
    const char* text = DAE_GetContentPointer(element, holder);
    size_t held = 0;
    for (const char* p = text; *p != '\0';) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == '\0')
            break;
        ++held;
        while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
    }
    if (held == count || (orCount != 0 && held == orCount))
        return std::string();
    return Describe(element) + " holds " + std::to_string(held) + (held == 1 ? " number" : " numbers") +
           " where it takes " + std::to_string(count) + (orCount != 0 ? " or " + std::to_string(orCount) : "");
}

std::string VColladaParser::NumberFault(xmlNode* element)
{
    std::string holder;
    const char* p = DAE_GetContentPointer(element, holder);
    while (*p != '\0') {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\n' && *end != '\r')
            ++end;
        if (end == p)
            break;
        double value = 0.0;
        bool comma = false;
        const VNumberText::EKind kind = DAE_NumberToken(p, end, true, value, comma);
        if (VNumberText::IsRefused(kind))
            return DAE_DescribeNumber(kind, p, end) + " in " + Describe(element);
        p = end;
    }
    return std::string();
}

bool VColladaParser::CheckCount(xmlNode* element, size_t count, size_t orCount)
{
    const std::string fault = CountFault(element, count, orCount);
    if (fault.empty())
        return true;
    Error(fault);
    mNumberRefused = true;
    return false;
}

void VColladaParser::Color(xmlNode* element, double* rgb, double* alpha)
{
    double values[4] = {1.0, 1.0, 1.0, 1.0};
    std::string holder;
    if (*DAE_GetContentPointer(element, holder) != '\0') {
        if (Numbers(element, values, 4) < 4)
            values[3] = 1.0;
        CheckCount(element, 3, 4);
    }
    for (int k = 0; k < 3; ++k)
        rgb[k] = values[k];
    if (alpha != nullptr)
        *alpha = values[3];
}

bool VColladaParser::ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& reason)
{
    if (!DAE_ReadSource(source, names, out, reason))
        return false;
    if (!out.mCountNote.empty()) {
        // The schema lets an array hold more values than its count (and
        // peers read the first count of them): one warning per array.
        Warning(out.mCountNote + ".", "array count");
    }
    if (!out.mAccessorNote.empty())
        Warning(out.mAccessorNote + ".", "accessor count");
    if (!out.mNonFiniteNumber.empty()) {
        xmlNode* array = findChildByType(source, std::vector<std::string>{"array", "float_array", "int_array"});
        NoteNonFinite(out.mNonFiniteNumber, array != nullptr ? array : source);
    }
    if (!out.mCommaNumber.empty()) {
        xmlNode* array = findChildByType(source, std::vector<std::string>{"array", "float_array"});
        NoteDecimalComma(out.mCommaNumber, array != nullptr ? array : source);
    }
    return true;
}

int VColladaParser::ParseOptions(const char* data, size_t size, bool whole)
{
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // A document type declaration can only come before the root element;
    // look for one in the prolog.
    bool declaresType = false;
    bool rootSeen = false;
    size_t at = 0;
    while (at < size) {
        const void* found = std::memchr(data + at, '<', size - at);
        if (found == nullptr)
            break;
        at = static_cast<size_t>(static_cast<const char*>(found) - data);
        if (at + 1 >= size)
            break;
        const char next = data[at + 1];
        if (next == '!' && size - at >= 9 && std::memcmp(data + at, "<!DOCTYPE", 9) == 0) {
            declaresType = true;
            break;
        }
        if (next != '?' && next != '!') {
            rootSeen = true;
            break;
        }
        ++at;
    }
    // The first bytes of a longer text that end before the root element
    // cannot tell: the prolog may declare a type after them.
    if (!declaresType && (whole || rootSeen))
        options |= XML_PARSE_HUGE;
    return options;
}


xmlDoc* VColladaParser::ParseTree(const char* data, size_t size, std::string* cutShort)
{
    // As xmlReadMemory, but fed block by block where xmlReadMemory first
    // copies all the bytes: the parser's input stays one block long.
    size_t at = std::min(size, kBlock);
    return ParseBlocks(data, at, ParseOptions(data, size), [&](const char*& block, size_t& length) {
        block = data + at;
        length = std::min(size - at, kBlock);
        at += length;
        return true;
    }, cutShort);
}

xmlDoc* VColladaParser::ParseBlocks(const char* first, size_t size, int options, const NextBlock& next,
                                    std::string* cutShort)
{
    // Faults the parser reports beside its errors are named in the reader's
    // own error instead of on the standard error.
    const VXmlParseMessages quiet;
    const size_t head = size < 4 ? size : 4;
    // No file name: the parser would copy it into a path of its own, and
    // when that copy fails for want of memory it drops the context without
    // the input it had made for it.
    xmlParserCtxt* context = xmlCreatePushParserCtxt(nullptr, nullptr, first, static_cast<int>(head), nullptr);
    if (context == nullptr)
        return nullptr;
    xmlCtxtUseOptions(context, options);
    // A fatal error ends the parse at once (the parser's state is then its
    // end, or the document is marked as not well-formed): the bytes after
    // it are not read. The parser also stops at bytes that the declared
    // encoding cannot convert (it says so only in its result), without
    // marking the document as not well-formed: what it built then is only
    // the part before them.
    bool unconverted = false;
    bool failed = false;
    const char* block = first + head;
    size_t length = size - head;
    auto stopped = [context] { return context->instate == XML_PARSER_EOF || !context->wellFormed; };
    for (;;) {
        if (length > 0 && xmlParseChunk(context, block, static_cast<int>(length), 0) == XML_ERR_INVALID_ENCODING)
            unconverted = true;
        if (stopped())
            break;
        if (!next(block, length)) {
            failed = true;
            break;
        }
        if (length == 0)
            break;
    }
    const bool stoppedEarly = failed || stopped();
    if (!stoppedEarly && xmlParseChunk(context, nullptr, 0, 1) == XML_ERR_INVALID_ENCODING)
        unconverted = true;
    // Bytes that end inside an element: parsed in blocks, the parser says
    // only that something follows the document. The element still open is
    // the one the bytes end in; with none open and no root the bytes end
    // before the document begins.
    if (!stoppedEarly && cutShort != nullptr && context->errNo == XML_ERR_DOCUMENT_END) {
        if (context->nameNr > 0 && context->name != nullptr)
            *cutShort = std::string("the document is cut short inside <") +
                        reinterpret_cast<const char*>(context->name) + ">";
        else if (context->myDoc == nullptr || xmlDocGetRootElement(context->myDoc) == nullptr)
            *cutShort = "Premature end of data";
    }
    // The last call parses what the parser held back (the end of the
    // document: its scene). Running out of memory there ends the parse
    // without marking the document as not well-formed, so the part built
    // before it would pass for the whole document.
    const bool outOfMemory = context->errNo == XML_ERR_NO_MEMORY;
    if (outOfMemory)
        QmtSdkNoteAllocationFailure();
    xmlDoc* document = context->myDoc;
    context->myDoc = nullptr;
    if ((stoppedEarly || unconverted || outOfMemory || !context->wellFormed) && document != nullptr) {
        xmlFreeDoc(document);
        document = nullptr;
    }
    xmlFreeParserCtxt(context);
    return document;
}

std::string VColladaParser::NotXml(const char* first, size_t size, bool empty)
{
    if (empty)
        return "The file is empty: it holds no XML document.";
    size_t at = 0;
    // A byte order mark: UTF-8's is passed over; the parser reads a text of
    // UTF-16 or UTF-32 as it is.
    const unsigned char lead = static_cast<unsigned char>(first[0]);
    if (size >= 3 && std::memcmp(first, "\xEF\xBB\xBF", 3) == 0)
        at = 3;
    else if (size >= 2 && lead >= 0xFE && static_cast<unsigned char>(first[1]) == (lead ^ 1))
        return std::string();
    else if (lead == 0 && std::memchr(first, '<', std::min<size_t>(size, 4)) != nullptr)
        return std::string(); // "<" in UTF-16 or UTF-32, big-endian
    while (at < size && (first[at] == ' ' || first[at] == '\t' || first[at] == '\n' || first[at] == '\r'))
        ++at;
    if (at < size && first[at] == '<')
        return std::string();
    if (at == size && size < kBlock)
        return "The file is not an XML document: it holds only white space.";
    if (at == size)
        return std::string();
    // What it begins with, as a message can print it.
    std::string begins;
    for (size_t i = at; i < size && i < at + 16; ++i) {
        const unsigned char c = static_cast<unsigned char>(first[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            begins += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            begins += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    }
    return "The file is not an XML document: it begins with \"" + begins + "\", where an XML document begins with "
           "'<'.";
}

bool VColladaParser::Parse(const char* data, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        Error("The file is too large to be read as XML (more than 2 GB).");
        return false;
    }
    xmlResetLastError();
    mNotXml = NotXml(data, std::min(size, kBlock), size == 0);
    mDocument = ParseTree(data, size, &mCutShort);
    return ReadTree();
}

bool VColladaParser::ParseFile(int descriptor, VColladaDocumentSet& documents, const VFileStamp* opened)
{
    // Read as it is parsed, a block at a time, each counted against what
    // linked documents may load together: bytes that are not XML stop the
    // read at their block. The file is read, never mapped: one that shrinks
    // under a mapping kills the process at the first page it lost.
    VFileStamp now;
    if (!now.Take(descriptor)) {
        Error(std::string("The file could not be read (") + std::strerror(errno) + ").");
        return false;
    }
    const VFileStamp& before = opened != nullptr && opened->Taken() ? *opened : now;
    // The set's own main document is not one that a link led to.
    const bool charged = mDocuments != &documents || IsLinked();
    std::vector<char> buffer(kBlock);
    std::string reason;
    long long total = 0;
    auto fill = [&](size_t& length) {
        length = 0;
        while (length < buffer.size()) {
            const ssize_t got = ::read(descriptor, buffer.data() + length, buffer.size() - length);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                reason = std::string("it could not be read (") + std::strerror(errno) + ")";
                return false;
            }
            if (got == 0)
                break;
            length += static_cast<size_t>(got);
            VWorkProgress::Read(static_cast<size_t>(got));
        }
        total += static_cast<long long>(length);
        // The file holds less than when the read began: it was cut under it.
        if (length < buffer.size() && before.EndsShort(total)) {
            reason = VFileStamp::kChangedWhileRead;
            return false;
        }
        return !charged || documents.Charge(length, reason);
    };
    xmlResetLastError();
    size_t length = 0;
    if (fill(length)) {
        mNotXml = NotXml(buffer.data(), length, length == 0);
        mDocument = ParseBlocks(buffer.data(), length, ParseOptions(buffer.data(), length, length < buffer.size()),
                                [&](const char*& block, size_t& size) {
                                    block = buffer.data();
                                    return fill(size);
                                },
                                &mCutShort);
    }
    // Bytes written, cut or added while it was parsed: what was parsed is
    // no document that the file held at any one time (whatever the parser
    // made of it). A file replaced by another under its name is not this
    // one: its bytes stayed as they were.
    if (reason.empty() && before.Changed(descriptor))
        reason = VFileStamp::kChangedWhileRead;
    if (!reason.empty()) {
        if (mDocument != nullptr) {
            xmlFreeDoc(mDocument);
            mDocument = nullptr;
        }
        Error(reason);
        return false;
    }
    return ReadTree();
}

bool VColladaParser::ReadTree()
{
    if (mDocument == nullptr && DAE_XmlRanOutOfMemory()) {
        Error("out of memory");
        return false;
    }
    if (mDocument == nullptr && !mNotXml.empty()) {
        Error(mNotXml);
        return false;
    }
    if (mDocument == nullptr) {
        const xmlError* error = xmlGetLastError();
        std::string text = "The file is not well-formed XML";
        if (!mCutShort.empty() && error != nullptr) {
            text += " (line " + std::to_string(error->line) + ": " + mCutShort + ")";
        } else if (!mCutShort.empty()) {
            text += " (" + mCutShort + ")";
        } else if (error != nullptr && error->message != nullptr) {
            std::string message = error->message;
            while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
                message.pop_back();
            text += " (line " + std::to_string(error->line) + ": " + message + ")";
        }
        Error(text + ".");
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(mDocument);
    // Collada documents declare no document type: one that does could only
    // bring entities or an outside DTD, neither of which is read.
    if (mDocument->intSubset != nullptr || mDocument->extSubset != nullptr) {
        Error("The document has a document type declaration (<!DOCTYPE>); a Collada document has none.");
        return false;
    }
    // The nesting of the whole tree is bounded, so that nothing read from it
    // recurses without end (walked without recursion).
    int depth = 0;
    for (xmlNode* node = root; node != nullptr;) {
        if (node->children != nullptr && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            if (++depth > kMaxElementDepth) {
                Error("elements nested deeper than " + std::to_string(kMaxElementDepth) + " levels");
                return false;
            }
            continue;
        }
        while (node != nullptr && node->next == nullptr) {
            node = node->parent;
            --depth;
            if (node == root || node == nullptr || depth < 0) {
                node = nullptr;
                break;
            }
        }
        if (node != nullptr)
            node = node->next;
    }
    return root != nullptr && ReadCollada(root) && !mNumberRefused;
}

void VColladaParser::SetDocuments(VColladaDocumentSet* documents, const std::string& path, int depth)
{
    mDocuments = documents;
    mPath = path;
    mDepth = depth;
    const bool linked = documents != nullptr && !path.empty() && path != documents->GetMainPath();
    mPrefix = linked ? documents->KeyOf(path) : std::string();
}

std::string VColladaParser::LocalId(const std::string& uri) const
{
    const size_t hash = uri.find('#');
    // A text without '#' is taken as the id itself, as some programs write it.
    if (hash == std::string::npos)
        return uri;
    if (hash == 0)
        return uri.substr(1);
    if (mDocuments == nullptr)
        return std::string();
    std::string reason;
    const std::string path = mDocuments->Locate(mPath, uri.substr(0, hash), reason);
    return !path.empty() && path == mPath ? uri.substr(hash + 1) : std::string();
}

std::string VColladaParser::Link(const std::string& uri)
{
    const size_t hash = uri.find('#');
    if (hash == std::string::npos || hash == 0)
        return Key(LocalId(uri));
    const std::string fragment = uri.substr(hash + 1);
    std::string reason;
    std::string path;
    if (mDocuments == nullptr) {
        reason = "the files a document links to are not read here";
    } else {
        path = mDocuments->Locate(mPath, uri.substr(0, hash), reason);
    }
    if (!path.empty() && path == mPath)
        return Key(fragment); // this document, named by its file
    if (!path.empty()) {
        switch (mDocuments->Take(path, mDepth + 1, reason)) {
        case VColladaDocumentSet::eToRead:
            if (ReadLinkedDocument(path, reason))
                return path == mDocuments->GetMainPath() ? fragment : mDocuments->KeyOf(path) + fragment;
            mDocuments->Refuse(path, reason);
            break;
        case VColladaDocumentSet::eRead:
            return path == mDocuments->GetMainPath() ? fragment : mDocuments->KeyOf(path) + fragment;
        case VColladaDocumentSet::eRefused:
            break;
        }
    }
    // What the link names is left out: never an element of this document
    // that happens to have the same id.
    const std::string key = std::string("\x02") + mPrefix + uri;
    LeaveOutLink(uri, key, reason);
    return key;
}

void VColladaParser::LeaveOutLink(const std::string& link, const std::string& key, const std::string& reason)
{
    if (mModel.mUnreadLinks.insert(key).second)
        Warning("the link \"" + link + "\" is not read (" + reason + "): what it names is left out.");
}

std::string VColladaParser::LinkedFile(const std::string& path) const
{
    // A relative file of a linked document is relative to that document's
    // folder, not to the main document's: it is made absolute.
    const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
    if (mPrefix.empty() || absolute || path.empty())
        return path;
    return VColladaDocumentSet::Beside(mPath, path);
}

bool VColladaParser::ReadLinkedDocument(const std::string& path, std::string& reason)
{
    const int descriptor = mDocuments->Open(path, reason);
    if (descriptor < 0)
        return false;
    VColladaParser linked(mModel);
    linked.SetDocuments(mDocuments, path, mDepth + 1);
    linked.mMainFrame = mMainFrame;
    const bool read = linked.ParseFile(descriptor, *mDocuments);
    ::close(descriptor);
    const std::string file = mDocuments->Relative(path);
    // Its problems are this read's warnings; the first error is the reason
    // it is not read.
    for (const VColladaMessage& message : linked.GetMessages()) {
        const std::string text = VColladaDocumentSet::Readable(message.mText);
        if (message.mError && reason.empty())
            reason = text;
        else if (!message.mError)
            mMessages.push_back(VColladaMessage{false, file + ": " + text, message.mKind});
    }
    if (!read && reason.empty())
        reason = "it is not a Collada document";
    return read;
}

bool VColladaParser::CheckVersion()
{
    const std::string& v = mModel.mVersion;
    const size_t dot = v.find('.');
    if (dot == std::string::npos) {
        Error("Bad syntax for version number (" + v + ")");
        return false;
    }
    const std::string majorText = v.substr(0, dot);
    const size_t second = v.find('.', dot + 1);
    const std::string minorText = v.substr(dot, second == std::string::npos ? std::string::npos : second - dot);
    const char* cursor = majorText.c_str();
    const int major = strtoint(&cursor);
    cursor = minorText.c_str();
    const int minor = strtoint(&cursor);
    if (major == 1 && minor == 4)
        return true;
    if (major < 1 || (major == 1 && minor < 4)) {
        Warning("Old Collada format (" + v + "). This format is weakly supported and could cause read errors. " +
                "There is strong support for Collada format 1.4.*.");
    } else {
        Warning("Collada format " + v + " newer than supported format 1.4.*. Might be weakly supported.");
    }
    return true;
}

bool VColladaParser::ReadCollada(xmlNode* root)
{
    if (!Is(root, "COLLADA")) {
        Error("the root element is <" + Tag(root) + ">, not <COLLADA>");
        return false;
    }
    const bool linked = !mPrefix.empty();
    if (linked) {
        // A linked document's version, asset, animations and scene are its
        // own: only its libraries are read.
        const std::string version = Attribute(root, "version");
        if (version.find('.') == std::string::npos) {
            Error("Bad syntax for version number (" + version + ")");
            return false;
        }
    } else {
        mModel.mVersion = Attribute(root, "version");
        if (!CheckVersion())
            return false;
    }
    const std::vector<xmlNode*> children = Elements(root);
    if (children.empty())
        return true;
    // Every element is read into the main document's frame, wherever its
    // asset stands among the libraries.
    if (!linked) {
        if (xmlNode* asset = findChildByType(root, "asset")) {
            bool hasUnit = false, hasAxis = false;
            AssetFrame(asset, hasUnit, hasAxis, mMainFrame);
        }
    }
    // The asset comes first; a document without one is read as Collada's
    // defaults have it (Y up, in metres), and one that stands elsewhere is
    // read where it stands.
    if (linked) {
        // Its asset is not read.
    } else if (findChildByType(root, "asset") == nullptr) {
        Warning("the document has no <asset>: it is read with Y up and in metres.");
        mModel.mAsset.mHasUpAxis = true;
        mModel.mAsset.mUpAxis = 2;
        mModel.mAsset.mHasUnit = true;
        mModel.mAsset.mMeter = 1.0;
    } else if (!Is(children[0], "asset")) {
        Warning("<asset> is not the first element of the document (the first is <" + Tag(children[0]) +
                ">); it is read where it stands.");
    }
    for (size_t i = 0; i < children.size(); ++i) {
        xmlNode* child = children[i];
        const std::string tag = Tag(child);
        if (tag == "asset") {
            if (!linked && !mModel.mHasAsset) {
                mModel.mHasAsset = true;
                ReadAsset(child);
            }
        } else if (linked && tag == "library_animations") {
            // The animations of a linked document are not read.
        } else if (tag == "library_animations" || tag == "library_cameras" || tag == "library_controllers" ||
            tag == "library_geometries" || tag == "library_lights" || tag == "library_visual_scenes") {
            if (!ReadLibrary(child, root))
                return false;
        } else if (linked && (tag == "library_effects" || tag == "library_images")) {
            // A linked document is a library of its own: its effects and
            // images are read for the materials that link to them.
            if (!ReadShading(root))
                return false;
        } else if (tag == "library_effects") {
            if (findChildByType(root, "library_materials") == nullptr)
                Warning("library_effects exists but there is no library_materials using it. This library will not be "
                        "read.");
        } else if (tag == "library_images") {
            if (findChildByType(root, "library_effects") == nullptr)
                Warning("library_images exists but there is no library_effects using it. This library will not be "
                        "read.");
        } else if (tag == "library_materials") {
            if (!ReadShading(root) || !ReadLibrary(child, root))
                return false;
        } else if (tag == "library_nodes") {
            if (!ReadLibrary(child, root))
                return false;
        } else if (tag == "library_physics_materials" || tag == "library_physics_models" ||
                   tag == "library_physics_scenes" || tag == "library_force_fields" ||
                   tag == "library_animation_clips") {
            WarnOnce(tag, "library type not supported: " + tag);
        } else if (tag == "library") {
            WarnOnce(tag, "structure library is deprecated in Collada 1.4.");
            if (!ReadLibrary(child, root))
                return false;
        } else if (tag == "scene") {
            if (linked)
                break;
            if (!VColladaNodeReader(*this).ReadScene(child))
                return false;
            if (i + 1 < children.size() && !IsSkipped(children[i + 1])) {
                Error("extra structure at the end of the main structure: <" + Tag(children[i + 1]) + ">");
                return false;
            }
            break;
        } else if (tag == "extra") {
            // Skipped: extras of other programs.
        } else {
            Warning("unknown structure in the main structure: <" + tag + ">");
        }
    }
    if (!linked)
        ChangeAnimationFrames();
    ReportEmptyDefinitions();
    return true;
}

void VColladaParser::AssetFrame(xmlNode* asset, bool& hasUnit, bool& hasAxis, VColladaFrame& frame)
{
    // The main document's own asset warns of its values where it is read.
    const bool warn = IsLinked() || asset->parent == nullptr || asset->parent->parent == nullptr ||
                      asset->parent->parent->type != XML_DOCUMENT_NODE;
    for (xmlNode* child : Elements(asset)) {
        if (Is(child, "up_axis")) {
            const std::string text = Text(child);
            const int axis = text == "X_UP" ? 1 : text == "Y_UP" ? 2 : text == "Z_UP" ? 3 : 0;
            if (axis != 0) {
                hasAxis = true;
                frame.mUpAxis = axis;
            } else if (!text.empty() && warn) {
                Warning("Unrecognized up_axis value: " + text + " in the <asset> of " + Describe(asset->parent) +
                        "; its elements are read in the up axis of the element that holds it.");
            }
        } else if (Is(child, "unit") && xmlHasProp(child, BAD_CAST "meter") != nullptr) {
            const std::string text = Attribute(child, "meter");
            const char* cursor = text.c_str();
            const double meter = strtodouble(&cursor);
            const bool isNumber = !text.empty() && text.find_first_of("0123456789") != std::string::npos;
            if (isNumber && meter >= 9.999999747378752e-05 && meter <= 1e12) {
                hasUnit = true;
                frame.mMeter = meter;
            } else if (warn) {
                Warning("Meter conversion factor is too small or invalid: " + text + " in the <asset> of " +
                        Describe(asset->parent) + "; its elements are read in the unit of the element that holds it.");
            }
        } else if (Is(child, "unit")) {
            // Without "meter" the unit is the schema's default: the metre.
            hasUnit = true;
            frame.mMeter = 1.0;
        }
    }
}

VColladaFrameChange VColladaParser::FrameChange(xmlNode* element)
{
    // The nearest asset that gives a unit, and the nearest that gives an
    // up axis, from the element up to its document's root: the elements
    // above it not yet worked out, then each from its parent's, downwards.
    std::vector<xmlNode*> chain;
    VColladaFrame scope;
    for (xmlNode* at = element; at != nullptr && at->type == XML_ELEMENT_NODE; at = at->parent) {
        const auto known = mScopes.find(at);
        if (known != mScopes.end()) {
            scope = known->second;
            break;
        }
        chain.push_back(at);
    }
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (xmlNode* asset = findChildByType(*at, "asset")) {
            bool hasUnit = false, hasAxis = false;
            VColladaFrame given;
            AssetFrame(asset, hasUnit, hasAxis, given);
            if (hasUnit)
                scope.mMeter = given.mMeter;
            if (hasAxis)
                scope.mUpAxis = given.mUpAxis;
        }
        mScopes.emplace(*at, scope);
    }
    return VColladaFrameChange(scope, mMainFrame);
}

void VColladaParser::NoteAxisNotApplied(xmlNode* element, const VColladaFrameChange& change, const std::string& what)
{
    if (!change.IsTurned())
        return;
    Warning(Describe(element) + " is written with another up axis than the document (" +
                VColladaFrameChange::AxisName(mMainFrame.mUpAxis) + "), which is not applied to " + what +
                ": it is read in the document's axes.",
            "axis not applied to " + what);
}

void VColladaParser::ChangeAnimationFrames()
{
    for (const auto& animation : mModel.mAnimations)
        ChangeAnimationFrame(*animation);
}

void VColladaParser::ChangeAnimationFrame(VColladaAnimation& animation)
{
    // Channels of node transforms: the lengths of an animation written in
    // another unit scale as the transforms they animate do. Each sampler
    // once, however many channels read it.
    std::set<std::string> scaled;
    for (const VColladaChannel& channel : animation.mChannels) {
        const size_t slash = channel.mTarget.find('/');
        if (slash == std::string::npos)
            continue;
        const auto node = mModel.mNodeIndex.find(Key(channel.mTarget.substr(0, slash)));
        if (node == mModel.mNodeIndex.end())
            continue;
        const std::string address = channel.mTarget.substr(slash + 1);
        const size_t end = address.find_first_of(".(");
        const std::string sid = address.substr(0, end);
        const std::string member = end == std::string::npos ? std::string() : address.substr(end);
        const VColladaTransform* element = nullptr;
        for (const VColladaTransform& transform : node->second->mTransforms) {
            if (transform.mSid == sid) {
                element = &transform;
                break;
            }
        }
        if (element == nullptr)
            continue;
        const bool angle = element->mTag == "rotate" && (member == ".ANGLE" || member == "(3)");
        if (node->second->mTurned && !angle)
            WarnOnce("turned animation " + node->second->mId,
                     "node " + node->second->mId + " is written with another up axis than the document (" +
                         VColladaFrameChange::AxisName(mMainFrame.mUpAxis) +
                         "): its transforms are turned into the document's axes, its animation is read as written.",
                     "axis not applied to a node's animation");
        if (animation.mScale == 1.0 || !scaled.insert(channel.mSource).second)
            continue;
        const auto sampler = animation.mSamplers.find(channel.mSource);
        if (sampler == animation.mSamplers.end())
            continue;
        VColladaSampler& values = sampler->second;
        const double s = animation.mScale;
        auto scale = [s](std::vector<double>& numbers, size_t stride, const std::vector<size_t>& at) {
            for (size_t i = 0; stride > 0 && i + stride <= numbers.size(); i += stride)
                for (size_t k : at)
                    numbers[i + k] *= s;
        };
        if (element->mTag == "translate") {
            // Every value is a length; of Bezier tangents, the value of
            // each (time, value) pair.
            const size_t stride = static_cast<size_t>(std::max(1, values.mOutputStride));
            std::vector<size_t> all(stride);
            for (size_t k = 0; k < stride; ++k)
                all[k] = k;
            scale(values.mOutput, stride, all);
            for (auto tangent : {std::make_pair(&values.mInTangent, values.mInTangentStride),
                                 std::make_pair(&values.mOutTangent, values.mOutTangentStride)}) {
                const size_t tangentStride = static_cast<size_t>(std::max(1, tangent.second));
                if (tangentStride == 2 * stride) {
                    std::vector<size_t> odd;
                    for (size_t k = 1; k < tangentStride; k += 2)
                        odd.push_back(k);
                    scale(*tangent.first, tangentStride, odd);
                } else if (tangentStride == stride) {
                    scale(*tangent.first, stride, all);
                }
            }
        } else if (element->mTag == "matrix" && member.empty() && values.mOutputStride == 16) {
            scale(values.mOutput, 16, {3, 7, 11});
        } else if (element->mTag == "matrix" && (member == "(0)(3)" || member == "(1)(3)" || member == "(2)(3)")) {
            // A cell of the translation, addressed as (row)(column).
            scale(values.mOutput, 1, {0});
        }
    }
    if (animation.mTurned)
        Warning("animation " + (animation.mId.empty() ? std::string("without id") : animation.mId) +
                    " is written with another up axis than the document (" +
                    VColladaFrameChange::AxisName(mMainFrame.mUpAxis) +
                    "), which is not applied to its values: they are read as written.",
                "axis not applied to an animation");
    for (const auto& child : animation.mChildren)
        ChangeAnimationFrame(*child);
}

bool VColladaParser::ReadShading(xmlNode* root)
{
    if (mShadingRead)
        return true;
    mShadingRead = true;
    // Every library of images, then of effects, in file order: the effects
    // find their images, and the materials their effects, whichever library
    // holds them. Without a library of effects the materials link to the
    // effects of other documents (or name effects that are not there).
    for (const char* kind : {"library_images", "library_effects"}) {
        for (xmlNode* library : Elements(root)) {
            if (Is(library, kind) && !ReadLibrary(library, root))
                return false;
        }
    }
    return true;
}

void VColladaParser::ReadAsset(xmlNode* asset)
{
    VColladaAsset& out = mModel.mAsset;
    // Collada's unit is the metre unless "unit" says otherwise.
    out.mHasUnit = true;
    out.mMeter = 1.0;
    for (xmlNode* child : Elements(asset)) {
        if (Is(child, "up_axis")) {
            const std::string text = Text(child);
            out.mHasUpAxis = true;
            if (text == "X_UP") {
                out.mUpAxis = 1;
            } else if (text == "Y_UP") {
                out.mUpAxis = 2;
            } else if (text == "Z_UP") {
                out.mUpAxis = 3;
            } else if (text.empty()) {
                // No value: the default, Y up, as for a "unit" without "meter".
                out.mUpAxis = 2;
            } else {
                Warning("Unrecognized up_axis value: " + text);
                out.mUpAxis = 2;
            }
        } else if (Is(child, "unit")) {
            // Without "meter" the unit is the schema's default: the metre.
            if (xmlHasProp(child, BAD_CAST "meter") == nullptr) {
                out.mHasUnit = true;
                out.mMeter = 1.0;
                continue;
            }
            const std::string text = Attribute(child, "meter");
            const char* cursor = text.c_str();
            std::string comma;
            double meter = strtodouble(&cursor, &comma);
            NoteDecimalComma(comma, child);
            const bool isNumber = !text.empty() && text.find_first_of("0123456789") != std::string::npos;
            if (!isNumber || !(meter >= 9.999999747378752e-05) || meter > 1e12) {
                Warning("Meter conversion factor is too small or invalid: " + text + ". Using 1 instead.");
                meter = 1.0;
            }
            out.mHasUnit = true;
            out.mMeter = meter;
        } else if (Is(child, "contributor")) {
            for (xmlNode* item : Elements(child)) {
                if (Is(item, "author")) {
                    out.mHasAuthor = true;
                    out.mAuthor = Text(item);
                } else if (Is(item, "comments")) {
                    out.mHasComment = true;
                    out.mComment = Text(item);
                } else if (Is(item, "authoring_tool")) {
                    out.mAuthoringTools += Text(item) + "\n";
                }
            }
        } else if (Is(child, "title")) {
            out.mHasTitle = true;
            out.mTitle = Text(child);
        } else if (Is(child, "subject")) {
            out.mHasSubject = true;
            out.mSubject = Text(child);
        } else if (Is(child, "keywords")) {
            out.mHasKeywords = true;
            out.mKeywords = Text(child);
        } else if (Is(child, "revision")) {
            out.mHasRevision = true;
            out.mRevision = Text(child);
        }
    }
}

bool VColladaParser::ReadLibrary(xmlNode* library, xmlNode*)
{
    const std::string tag = Tag(library);
    const std::string type = Attribute(library, "type");
    auto each = [&](const char* childTag, auto read) -> bool {
        for (xmlNode* child : Elements(library)) {
            if (Is(child, childTag) && !read(child))
                return false;
        }
        return true;
    };
    // Records of an id: the first definition that holds content is read.
    auto records = [&](const char* childTag, auto read) -> bool {
        return each(childTag, [&](xmlNode* child) { return !TakeDefinition(child) || read(child); });
    };
    if (tag == "library_geometries" || type == "GEOMETRY")
        return records("geometry", [this](xmlNode* n) { return VColladaGeometryReader(*this).ReadGeometry(n); });
    if (tag == "library_controllers" || type == "CONTROLLER")
        return records("controller", [this](xmlNode* n) { return VColladaControllerReader(*this).ReadController(n); });
    if (tag == "library_animations" || type == "ANIMATION") {
        return each("animation", [this](xmlNode* n) {
            mModel.mAnimations.push_back(std::make_unique<VColladaAnimation>());
            return VColladaAnimationReader(*this).ReadAnimation(n, *mModel.mAnimations.back(), 0);
        });
    }
    if (tag == "library_materials" || type == "MATERIAL")
        return records("material", [this](xmlNode* n) { return VColladaShadingReader(*this).ReadMaterial(n); });
    if (tag == "library_effects")
        return records("effect", [this](xmlNode* n) { return VColladaShadingReader(*this).ReadEffect(n); });
    if (tag == "library_images" || type == "IMAGE")
        return records("image", [this](xmlNode* n) { return VColladaShadingReader(*this).ReadImage(n); });
    if (tag == "library_cameras" || type == "CAMERA")
        return records("camera", [this](xmlNode* n) { return VColladaCameraLightReader(*this).ReadCamera(n); });
    if (tag == "library_lights" || type == "LIGHT") {
        return records("light", [this](xmlNode* n) {
            VColladaCameraLightReader(*this).ReadLight(n);
            return true;
        });
    }
    if (type == "PHYSICS") {
        WarnOnce("PHYSICS", "library type not supported: PHYSICS");
        return true;
    }
    if (tag == "library_visual_scenes")
        return each("visual_scene", [this](xmlNode* n) { return VColladaNodeReader(*this).ReadVisualScene(n); });
    if (tag == "library_nodes") {
        return each("node", [this](xmlNode* n) {
            // Reading the node may read linked documents, which add nodes
            // of their own: this one is held by its address.
            mModel.mLibraryNodes.push_back(std::make_unique<VColladaNode>());
            VColladaNode& node = *mModel.mLibraryNodes.back();
            if (!VColladaNodeReader(*this).ReadNode(n, node, 1))
                return false;
            IndexNodes(node);
            return true;
        });
    }
    Error("Unrecognized library element: " + tag);
    return false;
}


namespace {
bool HoldsContent(const VColladaNode& node)
{
    return !node.mTransforms.empty() || !node.mInstances.empty() || !node.mChildren.empty() ||
           !node.mInstanceOf.empty();
}
} // namespace

bool VColladaParser::TakeDefinition(xmlNode* element)
{
    const std::string tag = Tag(element);
    const std::string id = Attribute(element, "id");
    const bool content = HoldsContent(element);
    if (id.empty()) {
        if (!content)
            Warning("<" + tag + "> holds nothing and is left out.");
        return content;
    }
    std::map<std::string, Definition>& ids = mDefinitions[tag];
    const auto found = ids.find(id);
    if (found == ids.end()) {
        ids.emplace(id, Definition{element, content, false});
        if (!content)
            mEmptyDefinitions.emplace_back(tag, id);
        return content;
    }
    Definition& first = found->second;
    // The libraries of effects and images are read again for each library
    // of materials: the same element is no second definition.
    if (first.mElement == element)
        return content;
    if (!first.mReported) {
        first.mReported = true;
        Warning("id \"" + id + "\" is defined more than once (<" + tag +
                    ">): the first definition that holds content is read.",
                "twice <" + tag + ">");
    }
    if (first.mContent || !content)
        return false;
    first.mElement = element;
    first.mContent = true;
    return true;
}

bool VColladaParser::IsLeftOut(const std::string& tag, const std::string& id) const
{
    const auto ids = mDefinitions.find(tag);
    if (ids == mDefinitions.end())
        return false;
    const auto found = ids->second.find(id);
    return found != ids->second.end() && !found->second.mContent;
}

void VColladaParser::ReportEmptyDefinitions()
{
    for (const auto& empty : mEmptyDefinitions) {
        if (!IsLeftOut(empty.first, empty.second))
            continue;
        Warning("<" + empty.first + " id=\"" + empty.second + "\"> holds nothing and is left out.",
                "empty <" + empty.first + ">");
        mModel.mLeftOut.insert(Key(empty.second));
    }
    mEmptyDefinitions.clear();
}

void VColladaParser::IndexNodes(const VColladaNode& top)
{
    // In document order: the first definition of an id that holds content
    // is the one an "instance_node" stands for.
    std::vector<const VColladaNode*> todo{&top};
    while (!todo.empty()) {
        const VColladaNode* node = todo.back();
        todo.pop_back();
        if (!node->mId.empty()) {
            const auto entry = mModel.mNodeIndex.emplace(Key(node->mId), node);
            if (!entry.second) {
                WarnOnce("#node " + node->mId, "id \"" + node->mId +
                                                   "\" is defined more than once (<node>): the first definition "
                                                   "that holds content is the one <instance_node> copies.",
                         "twice <node>");
                if (!HoldsContent(*entry.first->second) && HoldsContent(*node))
                    entry.first->second = node;
            }
        }
        for (auto child = node->mChildren.rbegin(); child != node->mChildren.rend(); ++child)
            todo.push_back(child->get());
    }
}
