#include "vqmtio/collada/VColladaParser.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <strings.h>

#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

namespace {

// The layers a texture may name by its coordinate set; a file naming more
// is not believed.
const int kMaxTextureLayers = 64;

bool Is(const xmlNode* node, const char* tag)
{
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

std::string Tag(const xmlNode* node)
{
    return reinterpret_cast<const char*>(node->name);
}

std::string Attribute(xmlNode* node, const char* name)
{
    return static_cast<const char*>(DAE_GetProperty(node, name));
}

std::string Text(xmlNode* node)
{
    std::string holder;
    return DAE_GetContentPointer(node, holder);
}

// Every element child, in document order.
std::vector<xmlNode*> Elements(xmlNode* node)
{
    std::vector<xmlNode*> out;
    for (xmlNode* child = node != nullptr ? node->children : nullptr; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            out.push_back(child);
    }
    return out;
}

bool IsSkipped(const xmlNode* node)
{
    return Is(node, "extra") || Is(node, "asset");
}

// Reads the integers of every child of a tag into out (appending).
void ReadIntegers(xmlNode* node, std::vector<int>& out)
{
    std::string holder;
    DAE_AppendInts(DAE_GetContentPointer(node, holder), out);
}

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

namespace {
// An element as a message names it: its tag with its id, else with the
// element above it that has one ("<translate> of <node id="box">").
std::string Describe(xmlNode* element)
{
    const std::string id = Attribute(element, "id");
    if (!id.empty())
        return "<" + Tag(element) + " id=\"" + id + "\">";
    for (xmlNode* parent = element->parent; parent != nullptr && parent->type == XML_ELEMENT_NODE;
         parent = parent->parent) {
        const std::string owner = Attribute(parent, "id");
        if (!owner.empty())
            return "<" + Tag(element) + "> of <" + Tag(parent) + " id=\"" + owner + "\">";
    }
    return "<" + Tag(element) + ">";
}
} // namespace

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

void VColladaParser::Color(xmlNode* element, double* rgb)
{
    double values[3] = {1.0, 1.0, 1.0};
    std::string holder;
    if (*DAE_GetContentPointer(element, holder) != '\0')
        Numbers(element, values, 3);
    for (int k = 0; k < 3; ++k)
        rgb[k] = values[k];
}

bool VColladaParser::ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& reason)
{
    if (!DAE_ReadSource(source, names, out, reason))
        return false;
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

int VColladaParser::ParseOptions(const char* data, size_t size)
{
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    // A document type declaration can only come before the root element;
    // look for one in the prolog.
    bool declaresType = false;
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
        if (next != '?' && next != '!')
            break; // the root element
        ++at;
    }
    if (!declaresType)
        options |= XML_PARSE_HUGE;
    return options;
}

namespace {
// libxml2 reports some faults (bytes not valid in the declared encoding)
// through its generic handler, which prints them on the standard error
// whatever the parse options say. The reader names them in its own error
// instead; while it parses, the generic handler drops them.
void DropXmlMessage(void*, const char*, ...) {}

class QuietXmlMessages
{
public:
    QuietXmlMessages() : mHandler(xmlGenericError), mContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, DropXmlMessage);
    }
    ~QuietXmlMessages() { xmlSetGenericErrorFunc(mContext, mHandler); }
    QuietXmlMessages(const QuietXmlMessages&) = delete;
    QuietXmlMessages& operator=(const QuietXmlMessages&) = delete;

private:
    xmlGenericErrorFunc mHandler;
    void* mContext;
};
} // namespace

xmlDoc* VColladaParser::ParseTree(const char* data, size_t size)
{
    const QuietXmlMessages quiet;
    // As xmlReadMemory, but fed block by block where xmlReadMemory first
    // copies all the bytes: the parser's input stays one block long.
    const size_t kBlock = 1 << 18;
    const size_t first = size < 4 ? size : 4;
    xmlParserCtxt* context = xmlCreatePushParserCtxt(nullptr, nullptr, data, static_cast<int>(first), "document.dae");
    if (context == nullptr)
        return nullptr;
    xmlCtxtUseOptions(context, ParseOptions(data, size));
    // A fatal error ends the parse (the parser's state is then its end).
    // The parser also stops at bytes that the declared encoding cannot
    // convert (it says so only in its result), without marking the document
    // as not well-formed: what it built then is only the part before them.
    bool unconverted = false;
    size_t at = first;
    while (at < size && context->instate != XML_PARSER_EOF) {
        const size_t block = size - at < kBlock ? size - at : kBlock;
        if (xmlParseChunk(context, data + at, static_cast<int>(block), 0) == XML_ERR_INVALID_ENCODING)
            unconverted = true;
        at += block;
    }
    const bool stoppedEarly = context->instate == XML_PARSER_EOF;
    if (!stoppedEarly && xmlParseChunk(context, nullptr, 0, 1) == XML_ERR_INVALID_ENCODING)
        unconverted = true;
    xmlDoc* document = context->myDoc;
    context->myDoc = nullptr;
    if ((stoppedEarly || unconverted || !context->wellFormed) && document != nullptr) {
        xmlFreeDoc(document);
        document = nullptr;
    }
    xmlFreeParserCtxt(context);
    return document;
}

bool VColladaParser::Parse(const char* data, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        Error("The file is too large to be read as XML (more than 2 GB).");
        return false;
    }
    xmlResetLastError();
    mDocument = ParseTree(data, size);
    if (mDocument == nullptr && DAE_XmlRanOutOfMemory()) {
        Error("out of memory");
        return false;
    }
    if (mDocument == nullptr) {
        const xmlError* error = xmlGetLastError();
        std::string text = "The file is not well-formed XML";
        if (error != nullptr && error->message != nullptr) {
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
    mPrefix = linked ? VColladaDocumentSet::Key(path) : std::string();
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
                return path == mDocuments->GetMainPath() ? fragment : VColladaDocumentSet::Key(path) + fragment;
            mDocuments->Refuse(path, reason);
            break;
        case VColladaDocumentSet::eRead:
            return path == mDocuments->GetMainPath() ? fragment : VColladaDocumentSet::Key(path) + fragment;
        case VColladaDocumentSet::eRefused:
            break;
        }
    }
    // What the link names is left out: never an element of this document
    // that happens to have the same id.
    const std::string key = std::string("\x02") + mPrefix + uri;
    if (mModel.mUnreadLinks.insert(key).second)
        Warning("the link \"" + uri + "\" is not read (" + reason + "): what it names is left out.");
    return key;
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
    std::vector<char> bytes;
    if (!VColladaDocumentSet::ReadFile(path, bytes, reason))
        return false;
    VColladaParser linked(mModel);
    linked.SetDocuments(mDocuments, path, mDepth + 1);
    const bool read = linked.Parse(bytes.empty() ? "" : bytes.data(), bytes.size());
    const std::string file = path.substr(path.rfind('/') + 1);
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
            if (!ReadScene(child))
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
    ReportEmptyDefinitions();
    return true;
}

bool VColladaParser::ReadShading(xmlNode* root)
{
    if (mShadingRead)
        return true;
    mShadingRead = true;
    // Every library of images, then of effects, in file order: the effects
    // find their images, and the materials their effects, whichever library
    // holds them.
    bool anyEffects = false;
    for (const char* kind : {"library_images", "library_effects"}) {
        for (xmlNode* library : Elements(root)) {
            if (!Is(library, kind))
                continue;
            anyEffects = anyEffects || Is(library, "library_effects");
            if (!ReadLibrary(library, root))
                return false;
        }
    }
    if (!anyEffects) {
        Error("library_materials has no library_effects to read its effects from.");
        return false;
    }
    return true;
}

void VColladaParser::ReadAsset(xmlNode* asset)
{
    VColladaAsset& out = mModel.mAsset;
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
        return records("geometry", [this](xmlNode* n) { return ReadGeometry(n); });
    if (tag == "library_controllers" || type == "CONTROLLER")
        return records("controller", [this](xmlNode* n) { return ReadController(n); });
    if (tag == "library_animations" || type == "ANIMATION") {
        return each("animation", [this](xmlNode* n) {
            mModel.mAnimations.push_back(std::make_unique<VColladaAnimation>());
            return ReadAnimation(n, *mModel.mAnimations.back(), 0);
        });
    }
    if (tag == "library_materials" || type == "MATERIAL")
        return records("material", [this](xmlNode* n) { return ReadMaterial(n); });
    if (tag == "library_effects")
        return records("effect", [this](xmlNode* n) { return ReadEffect(n); });
    if (tag == "library_images" || type == "IMAGE")
        return records("image", [this](xmlNode* n) { return ReadImage(n); });
    if (tag == "library_cameras" || type == "CAMERA")
        return records("camera", [this](xmlNode* n) { return ReadCamera(n); });
    if (tag == "library_lights" || type == "LIGHT") {
        return records("light", [this](xmlNode* n) {
            ReadLight(n);
            return true;
        });
    }
    if (type == "PHYSICS") {
        WarnOnce("PHYSICS", "library type not supported: PHYSICS");
        return true;
    }
    if (tag == "library_visual_scenes")
        return each("visual_scene", [this](xmlNode* n) { return ReadVisualScene(n); });
    if (tag == "library_nodes") {
        return each("node", [this](xmlNode* n) {
            // Reading the node may read linked documents, which add nodes
            // of their own: this one is held by its address.
            mModel.mLibraryNodes.push_back(std::make_unique<VColladaNode>());
            VColladaNode& node = *mModel.mLibraryNodes.back();
            if (!ReadNode(n, node, 1))
                return false;
            IndexNodes(node);
            return true;
        });
    }
    Error("Unrecognized library element: " + tag);
    return false;
}

namespace {
// Whether an element holds more than its own asset and extras.
bool HoldsContent(xmlNode* element)
{
    for (xmlNode* child : Elements(element)) {
        if (!IsSkipped(child))
            return true;
    }
    return false;
}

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

bool VColladaParser::ReadImage(xmlNode* image)
{
    const std::string id = Attribute(image, "id");
    std::string path;
    if (!ImagePath(image, path)) {
        Error("Image " + id + " has no input file.");
        return false;
    }
    mModel.mImages.push_back(VColladaImage{Key(id), LinkedFile(path)});
    mModel.IndexLast(mModel.mImageIndex, Key(id), mModel.mImages.size());
    return true;
}

bool VColladaParser::ImagePath(xmlNode* image, std::string& out)
{
    xmlNode* from = findChildByType(image, "init_from");
    if (from == nullptr)
        return false;
    std::string path = Text(from);
    // A file URL keeps its path: "file:///abs/path" is "/abs/path",
    // "file:///C|/maps" is "C:/maps"; other paths stay as written.
    if (path.compare(0, 8, "file:///") == 0) {
        path.erase(0, 7);
        if (path.size() >= 3 && path[0] == '/' && path[2] == '|')
            path.erase(0, 1);
    } else if (path.compare(0, 7, "file://") == 0) {
        path.erase(0, 7);
    } else if (path.compare(0, 2, "./") == 0) {
        path.erase(0, 2);
    }
    const size_t bar = path.find('|');
    if (bar != std::string::npos)
        path[bar] = ':';
    // Percent-escapes of URLs ("%20") are decoded.
    out = DAE_PercentDecoded(path);
    return true;
}

bool VColladaParser::ReadEffect(xmlNode* element)
{
    VColladaEffect effect;
    const std::string id = Attribute(element, "id");
    effect.mId = Key(id);
    xmlNode* profile = findChildByType(element, "profile_COMMON");
    if (profile == nullptr) {
        // Only profiles of shading languages: the materials of the effect
        // are read plain (no colours, no textures).
        std::string profiles;
        for (xmlNode* child : Elements(element)) {
            const std::string tag = Tag(child);
            if (tag.compare(0, 8, "profile_") == 0)
                profiles += (profiles.empty() ? "<" : ", <") + tag + ">";
        }
        Warning("effect " + id + " has no common profile" + (profiles.empty() ? "" : " (only " + profiles + ")") +
                ": its materials are read plain.");
        mModel.mEffects.push_back(std::move(effect));
        mModel.IndexLast(mModel.mEffectIndex, mModel.mEffects.back().mId, mModel.mEffects.size());
        return true;
    }
    xmlNode* technique = findChildByType(profile, "technique");
    if (technique == nullptr) {
        Error("no <technique> found in the common profile of effect " + effect.mId);
        return false;
    }
    xmlNode* shading = nullptr;
    for (xmlNode* child : Elements(technique)) {
        if (!IsSkipped(child) && !Is(child, "image") && !Is(child, "newparam") && !Is(child, "annotate")) {
            shading = child;
            break;
        }
    }
    if (shading == nullptr) {
        Error("no shading element found in effect " + effect.mId);
        return false;
    }
    // "newparam" samplers and surfaces, of the technique, its profile and
    // the effect (the nearest scope first): a texture names its image
    // through them. A surface names its image by "init_from" or by the
    // "ref" of "init_planar"'s "all".
    std::map<std::string, std::string> samplers;
    // The images declared in those scopes, by id, the nearest first.
    std::map<std::string, std::string> images;
    for (xmlNode* scope : {technique, profile, element}) {
        for (xmlNode* parameter : Elements(scope)) {
            if (Is(parameter, "image")) {
                std::string path;
                if (ImagePath(parameter, path))
                    images.emplace(Attribute(parameter, "id"), LinkedFile(path));
                else
                    Warning("Image " + Attribute(parameter, "id") + " has no input file.");
                continue;
            }
            if (!Is(parameter, "newparam"))
                continue;
            const std::string sid = Attribute(parameter, "sid");
            if (xmlNode* surface = findChildByType(parameter, "surface")) {
                if (xmlNode* from = findChildByType(surface, "init_from")) {
                    samplers.emplace(sid, Text(from));
                } else if (xmlNode* planar = findChildByType(surface, "init_planar")) {
                    if (xmlNode* all = findChildByType(planar, "all"))
                        samplers.emplace(sid, Attribute(all, "ref"));
                }
            } else if (xmlNode* sampler = findChildByType(parameter, "sampler2D")) {
                if (xmlNode* source = findChildByType(sampler, "source"))
                    samplers.emplace(sid, Text(source));
            }
        }
    }
    effect.mShading = Tag(shading);
    const bool phong = strcasecmp(effect.mShading.c_str(), "phong") == 0;
    const bool lambert = strcasecmp(effect.mShading.c_str(), "lambert") == 0;
    for (xmlNode* parameter : Elements(shading)) {
        VColladaEffectParameter read;
        read.mName = Tag(parameter);
        if (xmlNode* color = findChildByType(parameter, "color")) {
            read.mHasColor = true;
            Color(color, read.mColor);
        }
        if (xmlNode* number = findChildByType(parameter, "float")) {
            read.mHasFloat = true;
            read.mFloat = Number(number);
        }
        const std::string& name = read.mName;
        const bool other = !phong && !lambert;
        if (name == "index_of_refraction" || (name == "reflective" && !phong) || (name == "reflectivity" && !phong) ||
            (name == "transparent" && other)) {
            WarnOnce(name, "Material parameter not supported: " + name);
        }
        int channel = -1;
        if (name == "emission")
            channel = 10;
        else if (name == "ambient")
            channel = 12;
        else if (name == "diffuse")
            channel = 3;
        else if (name == "specular" && !lambert)
            channel = 15;
        else if (name == "transparent" && !other)
            channel = 20;
        else if (name == "reflective" && phong)
            channel = 22;
        if (channel >= 0) {
            std::vector<xmlNode*> textures;
            findChildrenByType(parameter, "texture", textures);
            for (xmlNode* texture : textures)
                ReadTexture(texture, channel, samplers, images, effect);
        }
        effect.mParameters.push_back(read);
    }
    mModel.mEffects.push_back(std::move(effect));
    mModel.IndexLast(mModel.mEffectIndex, mModel.mEffects.back().mId, mModel.mEffects.size());
    return true;
}

void VColladaParser::ReadTexture(xmlNode* texture, int channel, const std::map<std::string, std::string>& samplers,
                                 const std::map<std::string, std::string>& images, VColladaEffect& effect)
{
    VColladaTextureUse use;
    std::string image = Attribute(texture, "texture");
    // A sampler's source is a surface, whose "init_from" is the image (two
    // steps at most; an image id is taken as it stands). Images are looked
    // up in the effect's scopes, then in the libraries.
    auto known = [&](const std::string& id) { return images.count(id) != 0 || mModel.FindImage(Key(id)) >= 0; };
    for (int step = 0; step < 2 && !known(image); ++step) {
        const auto found = samplers.find(image);
        if (found == samplers.end())
            break;
        image = found->second;
    }
    use.mImageId = Key(image);
    const auto scoped = images.find(image);
    if (scoped != images.end()) {
        use.mHasPath = true;
        use.mPath = scoped->second;
    }
    use.mChannel = channel;
    // The writer names a layer's coordinate set "CHANNEL" and its number.
    const std::string coordinates = Attribute(texture, "texcoord");
    if (coordinates.size() > 7 && coordinates.size() <= 9 && coordinates.compare(0, 7, "CHANNEL") == 0 &&
        std::all_of(coordinates.begin() + 7, coordinates.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int layer = std::stoi(coordinates.substr(7));
        if (layer < kMaxTextureLayers)
            use.mLayer = layer;
    }
    xmlNode* extra = findChildByType(texture, "extra");
    if (xmlNode* technique = getTechniqueNode(extra, "HOXA")) {
        use.mHasOptions = true;
        for (xmlNode* option : Elements(technique)) {
            std::string text = Text(option);
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
            if (Is(option, "wrapU")) {
                use.mClampU = text == "FALSE";
            } else if (Is(option, "wrapV")) {
                use.mClampV = text == "FALSE";
            } else if (Is(option, "blend_mode")) {
                if (text == "NONE") {
                    use.mBlendMode = 0;
                } else {
                    if (text != "ADD")
                        WarnOnce("blend_mode", "texture blend mode not recognized: " + Text(option));
                    use.mBlendMode = 1;
                }
            } else {
                WarnOnce(Tag(option), "this texture parameter not supported: " + Tag(option));
            }
        }
    }
    effect.mTextures.push_back(use);
}

bool VColladaParser::ReadMaterial(xmlNode* element)
{
    VColladaMaterial material;
    material.mId = Key(Attribute(element, "id"));
    xmlNode* instance = findChildByType(element, "instance_effect");
    if (instance == nullptr) {
        Error("no instance effect found for library " + material.mId);
        return false;
    }
    const std::string url = Attribute(instance, "url");
    material.mEffectId = Link(url);
    if (mModel.mUnreadLinks.count(material.mEffectId) != 0) {
        // Its effect is in a document that cannot be read: the material is
        // read plain.
        mModel.mMaterials.push_back(material);
        mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0 && IsLeftOut("effect", LocalId(url))) {
        // An effect that holds nothing leaves its material out, and says so.
        Warning("material " + Attribute(element, "id") + " is left out: its effect " + LocalId(url) +
                " holds nothing.");
        mModel.mLeftOut.insert(material.mId);
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0 && material.mEffectId.compare(0, 1, "\x01") == 0) {
        // A linked document that holds no such effect: the material is plain.
        Warning("the link \"" + url + "\" names nothing in its document: material " + Attribute(element, "id") +
                " is read plain.");
        mModel.mMaterials.push_back(material);
        mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0) {
        Error("Effect not found: " + url);
        return false;
    }
    mModel.mMaterials.push_back(material);
    mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
    return true;
}

bool VColladaParser::ReadGeometry(xmlNode* element)
{
    VColladaGeometry geometry;
    geometry.mId = Key(Attribute(element, "id"));
    bool read = false;
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "mesh")) {
            if (read) {
                Error("more than one mesh defined for library " + geometry.mId);
                return false;
            }
            if (!ReadMesh(child, geometry))
                return false;
            read = true;
        } else if (IsSkipped(child)) {
            // Skipped: the geometry's own asset and extras.
        } else if (Is(child, "convex_mesh") || Is(child, "spline")) {
            WarnOnce(Tag(child), "<" + Tag(child) + "> geometry is not read; geometry " + geometry.mId + " is left out.");
            return true;
        } else {
            Error("Unrecognized geometry element: " + Tag(child));
            return false;
        }
    }
    if (!read) {
        Error("no mesh found for library " + geometry.mId);
        return false;
    }
    mModel.mGeometries.push_back(std::move(geometry));
    mModel.IndexLast(mModel.mGeometryIndex, mModel.mGeometries.back().mId, mModel.mGeometries.size());
    return true;
}

bool VColladaParser::ReadMeshSource(xmlNode* mesh, const std::string& id, VColladaGeometry& geometry)
{
    if (geometry.mSources.count(id) != 0)
        return true;
    xmlNode* source = findChildById(mesh, id.c_str());
    if (source == nullptr) {
        Error("source \"#" + id + "\" not found as <source> for <input> in geometry " + geometry.mId);
        return false;
    }
    DAE_Source read;
    std::string reason;
    if (!ReadSource(source, false, read, reason)) {
        Error("reading array in <source>: #" + id + " (" + reason + ")");
        return false;
    }
    VColladaMeshSource& out = geometry.mSources[id];
    out.mName = static_cast<const char*>(read.mName);
    out.mCount = read.mCount;
    out.mStride = read.mStride;
    out.mNumbers = std::move(read.mNumbers);
    return true;
}

bool VColladaParser::ReadVertices(xmlNode* mesh, VColladaGeometry& geometry, std::string& verticesId)
{
    xmlNode* vertices = findChildByType(mesh, "vertices");
    if (vertices == nullptr) {
        Error("<vertex> node not found");
        return false;
    }
    verticesId = Attribute(vertices, "id");
    for (xmlNode* input : Elements(vertices)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const std::string source = Attribute(input, "source");
        if (semantic != "POSITION" && semantic != "NORMAL" && semantic != "COLOR") {
            // Any other per-vertex input is read by each primitive through
            // its VERTEX index, as its own inputs are.
            VColladaInput read;
            read.mSemantic = semantic;
            read.mSource = LocalId(source);
            const std::string set = Attribute(input, "set");
            const char* cursor = set.c_str();
            read.mSet = strtoint(&cursor);
            if (read.mSet < 0) {
                Error("input set " + set + " out of range in <vertices> of geometry " + geometry.mId);
                return false;
            }
            if (semantic == "TEXCOORD" || semantic == "UV") {
                if (!ReadMeshSource(mesh, read.mSource, geometry))
                    return false;
            }
            geometry.mVertexInputs.push_back(read);
            continue;
        }
        xmlNode* element = findChildById(mesh, LocalId(source).c_str());
        if (element == nullptr) {
            Error("source " + source + " not source in vertices input");
            return false;
        }
        DAE_Source read;
        std::string reason;
        if (!ReadSource(element, false, read, reason)) {
            Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        if (semantic == "POSITION") {
            DAE_SourceVectors(read, geometry.mPositions);
        } else if (semantic == "NORMAL") {
            DAE_SourceVectors(read, geometry.mNormals);
        } else if (!DAE_SourceColors(read, geometry.mColors)) {
            Error("reading array in <source>: " + source + " (colours need 3 or 4 values each)");
            return false;
        }
    }
    return true;
}

bool VColladaParser::ReadMesh(xmlNode* mesh, VColladaGeometry& geometry)
{
    std::string verticesId;
    if (!ReadVertices(mesh, geometry, verticesId))
        return false;
    for (const char* kind : {"polygons", "polylist", "triangles", "tristrips", "trifans"}) {
        std::vector<xmlNode*> groups;
        findChildrenByType(mesh, kind, groups);
        for (xmlNode* group : groups) {
            if (!ReadPrimitive(mesh, group, verticesId, geometry))
                return false;
        }
    }
    for (xmlNode* child : Elements(mesh)) {
        if (Is(child, "lines") || Is(child, "linestrips"))
            WarnOnce(Tag(child), "<" + Tag(child) + "> primitives are not read: a mesh holds polygons only.");
    }
    return true;
}

bool VColladaParser::ReadPrimitive(xmlNode* mesh, xmlNode* element, const std::string&, VColladaGeometry& geometry)
{
    const std::string kind = Tag(element);
    const std::string where = "<" + kind + "> of geometry " + geometry.mId;
    VColladaPrimitive primitive;
    primitive.mMaterial = Attribute(element, "material");
    bool hasVertex = false;
    int largest = -1;
    bool anyInput = false;
    for (xmlNode* input : Elements(element)) {
        if (!Is(input, "input"))
            continue;
        anyInput = true;
        const int offset = DAE_GetOffset(input);
        if (offset < 0 || offset > 1024) {
            Error("input offset " + std::to_string(offset) + " out of range in " + where);
            return false;
        }
        largest = std::max(largest, offset);
        const std::string semantic = Attribute(input, "semantic");
        if (semantic == "VERTEX") {
            hasVertex = true;
            primitive.mVertexOffset = offset;
            continue;
        }
        VColladaInput read;
        read.mSemantic = semantic;
        read.mSource = LocalId(Attribute(input, "source"));
        read.mOffset = offset;
        const std::string set = Attribute(input, "set");
        const char* cursor = set.c_str();
        read.mSet = strtoint(&cursor);
        // Sets need not count from 0: each number stands for a layer of its
        // own, in the order of the numbers.
        if (read.mSet < 0) {
            Error("input set " + set + " out of range in " + where);
            return false;
        }
        if (semantic == "NORMAL" || semantic == "COLOR" || semantic == "TEXCOORD" || semantic == "UV") {
            if (!ReadMeshSource(mesh, read.mSource, geometry))
                return false;
            const VColladaMeshSource& source = geometry.mSources[read.mSource];
            if (semantic == "COLOR" && source.mStride != 3 && source.mStride != 4) {
                Error("reading array in <source>: #" + read.mSource + " (colours need 3 or 4 values each)");
                return false;
            }
        }
        primitive.mInputs.push_back(read);
    }
    if (!anyInput || !hasVertex) {
        Error("No vertices defined in mesh " + geometry.mId);
        return false;
    }
    // The per-vertex inputs of "vertices", through the VERTEX index, where
    // the primitive gives no input of the same semantic and set itself.
    for (const VColladaInput& input : geometry.mVertexInputs) {
        const bool given = std::any_of(primitive.mInputs.begin(), primitive.mInputs.end(), [&](const VColladaInput& own) {
            return own.mSemantic == input.mSemantic && own.mSet == input.mSet;
        });
        if (given)
            continue;
        VColladaInput read = input;
        read.mOffset = primitive.mVertexOffset;
        primitive.mInputs.push_back(read);
    }
    primitive.mStride = largest + 1;
    const size_t stride = static_cast<size_t>(primitive.mStride);

    std::vector<xmlNode*> lists;
    findChildrenByType(element, "p", lists);
    std::vector<int> raw;
    std::vector<std::vector<int>> strips;
    if (kind == "polygons") {
        std::vector<xmlNode*> holes;
        findChildrenByType(element, "ph", holes);
        for (xmlNode* ph : holes) {
            if (xmlNode* outer = findChildByType(ph, "p"))
                lists.push_back(outer);
            WarnOnce("ph", "Holes of polygons (<ph>) are not read; their outer polygons are.");
        }
    }
    if (kind == "polylist") {
        for (xmlNode* p : lists)
            ReadIntegers(p, raw);
        std::vector<int> counts;
        if (xmlNode* vcount = findChildByType(element, "vcount"))
            ReadIntegers(vcount, counts);
        size_t total = 0;
        for (int count : counts) {
            if (count < 0) {
                Error("negative corner count in <vcount> of " + where);
                return false;
            }
            total += static_cast<size_t>(count);
            if (total * stride > raw.size()) {
                Error("<vcount> of " + where + " asks for more indices than <p> holds");
                return false;
            }
            primitive.mPolygonSizes.push_back(count);
        }
        raw.resize(total * stride);
        primitive.mIndices = std::move(raw);
    } else if (kind == "polygons") {
        for (xmlNode* p : lists) {
            std::vector<int> values;
            ReadIntegers(p, values);
            if (values.size() % stride != 0) {
                Error("a <p> of " + where + " does not hold whole corners");
                return false;
            }
            primitive.mPolygonSizes.push_back(static_cast<int>(values.size() / stride));
            primitive.mIndices.insert(primitive.mIndices.end(), values.begin(), values.end());
        }
    } else if (kind == "triangles") {
        for (xmlNode* p : lists)
            ReadIntegers(p, raw);
        if (raw.size() % (stride * 3) != 0) {
            Error("the <p> of " + where + " does not hold whole triangles");
            return false;
        }
        primitive.mPolygonSizes.assign(raw.size() / (stride * 3), 3);
        primitive.mIndices = std::move(raw);
    } else {
        // Strips and fans become triangles.
        const bool fan = kind == "trifans";
        for (xmlNode* p : lists) {
            std::vector<int> values;
            ReadIntegers(p, values);
            if (values.size() % stride != 0) {
                Error("a <p> of " + where + " does not hold whole corners");
                return false;
            }
            const size_t corners = values.size() / stride;
            for (size_t k = 2; k < corners; ++k) {
                size_t order[3] = {k - 2, k - 1, k};
                if (fan) {
                    order[0] = 0;
                } else if (k % 2 == 1) {
                    std::swap(order[0], order[1]);
                }
                for (size_t corner : order) {
                    primitive.mIndices.insert(primitive.mIndices.end(), values.begin() + static_cast<long>(corner * stride),
                                              values.begin() + static_cast<long>((corner + 1) * stride));
                }
                primitive.mPolygonSizes.push_back(3);
            }
        }
    }
    // Every index against what it addresses.
    const size_t corners = primitive.mIndices.size() / stride;
    const long long positions = static_cast<long long>(geometry.mPositions.size());
    for (size_t c = 0; c < corners; ++c) {
        const int vertex = primitive.mIndices[c * stride + static_cast<size_t>(primitive.mVertexOffset)];
        if (vertex < 0 || vertex >= positions) {
            Error("vertex index " + std::to_string(vertex) + " past the " + std::to_string(positions) +
                  " positions in " + where);
            return false;
        }
    }
    for (const VColladaInput& input : primitive.mInputs) {
        const auto found = geometry.mSources.find(input.mSource);
        if (found == geometry.mSources.end())
            continue;
        const long long count = found->second.mCount;
        for (size_t c = 0; c < corners; ++c) {
            const int index = primitive.mIndices[c * stride + static_cast<size_t>(input.mOffset)];
            if (index < 0 || index >= count) {
                Error(input.mSemantic + " index " + std::to_string(index) + " past the " + std::to_string(count) +
                      " values of source #" + input.mSource + " in " + where);
                return false;
            }
        }
    }
    geometry.mPrimitives.push_back(std::move(primitive));
    return true;
}

bool VColladaParser::ReadController(xmlNode* element)
{
    VColladaController controller;
    controller.mId = Key(Attribute(element, "id"));
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "skin")) {
            if (controller.mHasSkin) {
                Error("more than one skin defined for library " + controller.mId);
                return false;
            }
            controller.mHasSkin = true;
            controller.mSource = Link(Attribute(child, "source"));
            if (!ReadSkin(child, controller))
                return false;
        } else if (Is(child, "morph")) {
            if (controller.mHasMorph) {
                Error("more than one morph defined for library " + controller.mId);
                return false;
            }
            controller.mHasMorph = true;
            // Targets are read as whole shapes, whatever the method: without
            // one the morph is NORMALIZED (the schema's default), and files
            // written here say RELATIVE of whole shapes too.
            controller.mMethod = Attribute(child, "method");
            if (controller.mMethod.empty())
                controller.mMethod = "NORMALIZED";
            if (controller.mMethod != "RELATIVE" && controller.mMethod != "NORMALIZED")
                Warning("Morph " + Attribute(element, "id") + " has method " + controller.mMethod +
                        ", which is not supported. Its targets are read as whole shapes (NORMALIZED).");
            controller.mSource = Link(Attribute(child, "source"));
            if (!ReadMorph(child, controller))
                return false;
        } else if (!IsSkipped(child)) {
            Warning("unknown structure in controller: <" + Tag(child) + ">");
        }
    }
    if (controller.mSource.empty()) {
        Error("Controller is missing a source");
        return false;
    }
    mModel.mControllers.push_back(std::move(controller));
    mModel.IndexLast(mModel.mControllerIndex, mModel.mControllers.back().mId, mModel.mControllers.size());
    return true;
}

bool VColladaParser::ReadSkin(xmlNode* skin, VColladaController& controller)
{
    if (xmlNode* matrix = findChildByType(skin, "bind_shape_matrix")) {
        std::string holder;
        const char* text = DAE_GetContentPointer(matrix, holder);
        std::string comma;
        strtomatrix(text, controller.mBindShapeMatrix, &comma);
        NoteDecimalComma(comma, matrix);
    }
    auto readSource = [&](xmlNode* input, bool names, DAE_Source& out) -> bool {
        const std::string source = Attribute(input, "source");
        std::string reason;
        if (!ReadSource(findChildById(skin, LocalId(source).c_str()), names, out, reason)) {
            Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        return true;
    };
    // "joints": names and inverse bind matrices, paired by position.
    xmlNode* joints = findChildByType(skin, "joints");
    if (joints == nullptr) {
        Error("<joints> node not found in controller\n");
        return false;
    }
    for (xmlNode* input : Elements(joints)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        DAE_Source read;
        if (semantic == "JOINT") {
            if (!readSource(input, true, read))
                return false;
            controller.mJointNames = read.mNames;
        } else if (semantic == "INV_BIND_MATRIX") {
            if (!readSource(input, false, read))
                return false;
            if (!DAE_SourceMatrices(read, controller.mInverseBindMatrices)) {
                Error("reading array in <source>: " + Attribute(input, "source") + " (matrices need 16 values each)");
                return false;
            }
        } else {
            Error(semantic + " not supported in <input>");
            return false;
        }
    }
    if (controller.mJointNames.empty() || controller.mInverseBindMatrices.empty()) {
        Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    if (controller.mJointNames.size() != controller.mInverseBindMatrices.size()) {
        Error("in controller, number of joints " + std::to_string(controller.mJointNames.size()) +
              " is different than number of bind pose matrices " +
              std::to_string(controller.mInverseBindMatrices.size()));
        return false;
    }
    // "vertex_weights": per vertex, (joint, weight) pairs.
    xmlNode* weights = findChildByType(skin, "vertex_weights");
    if (weights == nullptr) {
        Error("<vertex_weights> node not found in controller\n");
        return false;
    }
    int jointOffset = -1, weightOffset = -1, largest = -1;
    size_t jointCount = 0;
    std::vector<double> weightValues;
    for (xmlNode* input : Elements(weights)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const int offset = DAE_GetOffset(input);
        if (offset < 0 || offset > 1024) {
            Error("input offset out of range in <vertex_weights> of controller " + controller.mId);
            return false;
        }
        largest = std::max(largest, offset);
        DAE_Source read;
        if (semantic == "JOINT") {
            if (!readSource(input, true, read))
                return false;
            jointCount = read.mNames.size();
            jointOffset = offset;
        } else if (semantic == "WEIGHT") {
            if (!readSource(input, false, read))
                return false;
            weightValues = read.mNumbers;
            weightOffset = offset;
        } else {
            Error(semantic + " not supported in <input>");
            return false;
        }
    }
    if (jointOffset < 0 || weightOffset < 0) {
        Error("Controller: could not find JOINT or WEIGHT");
        return false;
    }
    if (weightValues.empty() || jointCount == 0) {
        Error("Unable to find weight or jointIds for controller");
        return false;
    }
    if (jointCount != controller.mJointNames.size()) {
        Error("in controller, number of links " + std::to_string(jointCount) +
              " is different than number of bind pose matrices " + std::to_string(controller.mJointNames.size()));
        return false;
    }
    std::vector<int> counts, values;
    if (xmlNode* vcount = findChildByType(weights, "vcount"))
        ReadIntegers(vcount, counts);
    if (xmlNode* v = findChildByType(weights, "v"))
        ReadIntegers(v, values);
    controller.mWeights.assign(jointCount, {});
    const size_t stride = static_cast<size_t>(largest + 1);
    size_t at = 0;
    for (size_t vertex = 0; vertex < counts.size(); ++vertex) {
        const int count = counts[vertex];
        if (count < 0 || static_cast<size_t>(count) * stride > values.size() - at) {
            Error("<vcount> of controller " + controller.mId + " asks for more influences than <v> holds");
            return false;
        }
        for (int g = 0; g < count; ++g, at += stride) {
            const int joint = values[at + static_cast<size_t>(jointOffset)];
            const int weight = values[at + static_cast<size_t>(weightOffset)];
            if (joint < -1 || joint >= static_cast<int>(jointCount) || weight < 0 ||
                weight >= static_cast<int>(weightValues.size())) {
                Error("joint or weight index out of range in <v> of controller " + controller.mId);
                return false;
            }
            // Joint -1 is the bind shape itself: no cluster.
            if (joint >= 0)
                controller.mWeights[static_cast<size_t>(joint)].emplace_back(static_cast<int>(vertex),
                                                                             weightValues[static_cast<size_t>(weight)]);
        }
    }
    return true;
}

bool VColladaParser::ReadMorph(xmlNode* morph, VColladaController& controller)
{
    xmlNode* targets = findChildByType(morph, "targets");
    if (targets == nullptr) {
        Error("<targets> node not found in controller\n");
        return false;
    }
    for (xmlNode* input : Elements(targets)) {
        if (!Is(input, "input"))
            continue;
        const std::string semantic = Attribute(input, "semantic");
        const std::string source = Attribute(input, "source");
        DAE_Source read;
        std::string reason;
        const bool names = semantic == "MORPH_TARGET";
        if (semantic != "MORPH_TARGET" && semantic != "MORPH_WEIGHT") {
            Error(semantic + " not supported in <input>");
            return false;
        }
        if (!ReadSource(findChildById(morph, LocalId(source).c_str()), names, read, reason)) {
            Error("reading array in <source>: " + source + " (" + reason + ")");
            return false;
        }
        if (names) {
            controller.mTargets.clear();
            for (const std::string& target : read.mNames)
                controller.mTargets.push_back(Key(target));
        } else {
            controller.mTargetWeights = read.mNumbers;
            controller.mWeightSource = LocalId(source);
        }
    }
    if (controller.mTargets.empty() || controller.mTargetWeights.empty()) {
        Error("Unable to find weight or bind matrices for controller");
        return false;
    }
    if (controller.mTargets.size() != controller.mTargetWeights.size()) {
        Error("in controller, number of targets " + std::to_string(controller.mTargets.size()) +
              " is different than number of weights " + std::to_string(controller.mTargetWeights.size()));
        return false;
    }
    return true;
}

bool VColladaParser::ReadCamera(xmlNode* element)
{
    VColladaCamera camera;
    camera.mId = Key(Attribute(element, "id"));
    xmlNode* optics = findChildByType(element, "optics");
    if (optics == nullptr) {
        Error("Camera node " + camera.mId + " has no <optics> node.");
        return false;
    }
    xmlNode* common = getTechniqueCommonNode(optics);
    if (common == nullptr) {
        Error("no <technique> node found for camera node " + camera.mId);
        return false;
    }
    for (xmlNode* projection : Elements(common)) {
        const std::string name = Tag(projection);
        if (name == "orthographic") {
            camera.mProjection = 1;
        } else {
            camera.mProjection = 0;
            if (name != "perspective")
                Warning("unknown camera type: " + name + ". Camera type will be set to Perspective.");
        }
        for (xmlNode* parameter : Elements(projection)) {
            const std::string tag = Tag(parameter);
            const double v = Number(parameter);
            if (tag == "xfov") {
                camera.mHasXFov = true;
                camera.mXFov = v;
            } else if (tag == "yfov") {
                camera.mHasYFov = true;
                camera.mYFov = v;
            } else if (tag == "znear") {
                camera.mHasNear = true;
                camera.mNear = v;
            } else if (tag == "zfar") {
                camera.mHasFar = true;
                camera.mFar = v;
            } else if (tag == "xmag" || tag == "ymag") {
                camera.mHasMag = true;
                camera.mMag = v;
            } else if (tag == "aspect_ratio") {
                camera.mHasAspectRatio = true;
                camera.mAspectRatio = v;
            } else if (tag == "RIGHT") {
                camera.mWidth += v;
            } else if (tag == "LEFT") {
                camera.mWidth -= v;
            } else if (tag == "BOTTOM") {
                camera.mHeight += v;
            } else if (tag == "TOP") {
                camera.mHeight -= v;
            } else if (!IsSkipped(parameter)) {
                WarnOnce(tag, "Unrecognized camera parameter: " + tag);
            }
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                camera.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    if (xmlNode* hoxa = getTechniqueNode(optics, "HOXA")) {
        camera.mHasHoxa = true;
        for (xmlNode* parameter : Elements(hoxa)) {
            const std::string tag = Tag(parameter);
            const double v = Number(parameter);
            if (tag == "vertical_aperture") {
                camera.mHasVerticalAperture = true;
                camera.mVerticalAperture = v;
            } else if (tag == "horizontal_aperture") {
                camera.mHasHorizontalAperture = true;
                camera.mHorizontalAperture = v;
            } else if (tag == "lens_squeeze") {
                camera.mHasSqueeze = true;
                camera.mSqueeze = v;
            } else {
                WarnOnce(tag, "Unrecognized HOXA camera parameter: " + tag);
            }
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                camera.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    mModel.mCameras.push_back(std::move(camera));
    mModel.IndexLast(mModel.mCameraIndex, mModel.mCameras.back().mId, mModel.mCameras.size());
    return true;
}

void VColladaParser::ReadLight(xmlNode* element)
{
    VColladaLight light;
    light.mId = Key(Attribute(element, "id"));
    auto notSupported = [this](const std::string& name) {
        WarnOnce(name, "light parameter not supported by QMT: <" + name + ">");
    };
    if (xmlNode* common = getTechniqueCommonNode(element)) {
        for (xmlNode* type : Elements(common)) {
            const std::string name = Tag(type);
            if (name == "ambient") {
                light.mType = 3;
            } else if (name == "directional") {
                light.mType = 1;
            } else if (name == "point") {
                light.mType = 0;
            } else if (name == "spot") {
                light.mType = 2;
            } else {
                Warning("Unknown light type: " + name);
            }
            for (xmlNode* parameter : Elements(type)) {
                const std::string tag = Tag(parameter);
                if (tag == "color") {
                    double c[3];
                    Color(parameter, c);
                    // The ambient lights of a linked document add nothing
                    // to this scene's ambient colour.
                    if (light.mType == 3) {
                        if (mPrefix.empty())
                            light.mAmbientColors.push_back({c[0], c[1], c[2]});
                    } else {
                        light.mHasColor = true;
                        for (int k = 0; k < 3; ++k)
                            light.mColor[k] = c[k];
                    }
                } else if (tag == "falloff_angle") {
                    light.mHasFalloffAngle = true;
                    light.mFalloffAngle = Number(parameter);
                } else if (tag == "constant_attenuation" || tag == "linear_attenuation" ||
                           tag == "quadratic_attenuation" || tag == "falloff_exponent") {
                    notSupported(tag);
                } else if (!IsSkipped(parameter)) {
                    Warning("Unknown light parameter <" + tag + "> on light \"" + Attribute(element, "id") + "\"");
                }
                const std::string sid = Attribute(parameter, "sid");
                if (!sid.empty())
                    light.mTargets.push_back(VColladaTargetParameter{sid, tag});
            }
        }
    }
    if (xmlNode* hoxa = getTechniqueNode(element, "HOXA")) {
        for (xmlNode* parameter : Elements(hoxa)) {
            const std::string tag = Tag(parameter);
            if (tag == "intensity") {
                light.mHasIntensity = true;
                light.mIntensity = Number(parameter);
            } else {
                notSupported(tag);
            }
            const std::string sid = Attribute(parameter, "sid");
            if (!sid.empty())
                light.mTargets.push_back(VColladaTargetParameter{sid, tag});
        }
    }
    mModel.mLights.push_back(std::move(light));
    mModel.IndexLast(mModel.mLightIndex, mModel.mLights.back().mId, mModel.mLights.size());
}

bool VColladaParser::ReadVisualScene(xmlNode* element)
{
    auto scene = std::make_unique<VColladaVisualScene>();
    scene->mId = Key(Attribute(element, "id"));
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "node")) {
            scene->mNodes.push_back(std::make_unique<VColladaNode>());
            if (!ReadNode(child, *scene->mNodes.back(), 1))
                return false;
            IndexNodes(*scene->mNodes.back());
        } else if (Is(child, "boundingbox")) {
            WarnOnce("boundingbox", "Bounding boxes are not supported");
        } else if (IsSkipped(child) || Is(child, "evaluate_scene")) {
            // Skipped: extras, asset and render settings.
        } else {
            Error("structure " + Tag(child) + " unknown");
            return false;
        }
    }
    mModel.mVisualScenes.push_back(std::move(scene));
    mModel.IndexLast(mModel.mVisualSceneIndex, mModel.mVisualScenes.back()->mId, mModel.mVisualScenes.size());
    return true;
}

bool VColladaParser::ReadNode(xmlNode* element, VColladaNode& node, int depth)
{
    if (depth > kMaxDepth) {
        Error("nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return false;
    }
    node.mId = Attribute(element, "id");
    node.mName = Attribute(element, "name");
    node.mSid = Attribute(element, "sid");
    node.mType = Attribute(element, "type");
    for (xmlNode* child : Elements(element)) {
        const std::string tag = Tag(child);
        if (tag == "matrix" || tag == "rotate" || tag == "translate" || tag == "scale" || tag == "lookat" ||
            tag == "skew") {
            VColladaTransform transform;
            transform.mTag = tag;
            transform.mSid = Attribute(child, "sid");
            Numbers(child, transform.mValues, 16);
            node.mTransforms.push_back(transform);
        } else if (tag == "perspective") {
            Warning("<perspective> is not supported.");
        } else if (tag == "instance_geometry" || tag == "instance_controller" || tag == "instance_camera" ||
                   tag == "instance_light" || tag == "instance") {
            VColladaInstance instance;
            instance.mTag = tag;
            const DAE_UrlParts url = DAE_GetUrl(child);
            instance.mUrl = static_cast<const char*>(url.mUrl);
            instance.mFragment = Link(instance.mUrl);
            for (xmlNode* skeleton : Elements(child)) {
                if (Is(skeleton, "skeleton"))
                    instance.mSkeletons.push_back(LocalId(Text(skeleton)));
            }
            std::vector<xmlNode*> binds;
            findChildrenByType(child, "bind_material", binds);
            for (xmlNode* bind : binds) {
                xmlNode* common = getTechniqueCommonNode(bind);
                if (common == nullptr) {
                    Error("no <technique_common> node found for bind_material node ");
                    return false;
                }
                for (xmlNode* material : Elements(common)) {
                    if (Is(material, "instance_material"))
                        instance.mBindings.push_back(
                            VColladaMaterialBinding{Attribute(material, "symbol"), Link(Attribute(material, "target"))});
                }
            }
            node.mInstances.push_back(std::move(instance));
        } else if (tag == "node") {
            node.mChildren.push_back(std::make_unique<VColladaNode>());
            if (!ReadNode(child, *node.mChildren.back(), depth + 1))
                return false;
        } else if (tag == "instance_node") {
            // Stands for a node of the document, built in its place.
            node.mChildren.push_back(std::make_unique<VColladaNode>());
            node.mChildren.back()->mId = Attribute(child, "id");
            node.mChildren.back()->mInstanceOf = Link(static_cast<const char*>(DAE_GetUrl(child).mUrl));
        } else if (tag == "boundingbox") {
            WarnOnce("boundingbox", "Bounding boxes are not supported");
        } else if (IsSkipped(child)) {
            // Skipped: extras and the node's own asset.
        } else {
            Error("structure " + tag + " unknown\n");
            return false;
        }
    }
    return true;
}

bool VColladaParser::ReadScene(xmlNode* scene)
{
    for (xmlNode* child : Elements(scene)) {
        const std::string tag = Tag(child);
        if (tag == "instance_visual_scene") {
            const std::string url = static_cast<const char*>(DAE_GetUrl(child).mUrl);
            const std::string key = Link(url);
            if (mModel.mUnreadLinks.count(key) != 0)
                continue;
            if (mModel.FindVisualScene(key) < 0) {
                Error("Scene not found: " + url);
                return false;
            }
            mModel.mSceneInstances.push_back(key);
        } else if (tag == "instance_physics_scene" || tag == "instance_kinematics_scene") {
            Warning("structure " + tag + " is not supported.");
        } else if (IsSkipped(child)) {
            // Skipped.
        } else {
            Error("structure " + tag + " unknown");
            return false;
        }
    }
    return true;
}

bool VColladaParser::ReadAnimation(xmlNode* element, VColladaAnimation& animation, int depth)
{
    if (depth > kMaxDepth) {
        Error("animations nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return false;
    }
    animation.mId = Attribute(element, "id");
    // A sampler that names a source the animation does not hold leaves the
    // animation's own channels out; the rest of the file is read.
    bool missingSource = false;
    for (xmlNode* child : Elements(element)) {
        if (Is(child, "channel")) {
            animation.mChannels.push_back(
                VColladaChannel{LocalId(Attribute(child, "source")), Attribute(child, "target")});
        } else if (Is(child, "sampler")) {
            VColladaSampler sampler;
            sampler.mId = Attribute(child, "id");
            for (xmlNode* input : Elements(child)) {
                if (!Is(input, "input"))
                    continue;
                const std::string semantic = Attribute(input, "semantic");
                const std::string source = Attribute(input, "source");
                const bool known = semantic == "INPUT" || semantic == "OUTPUT" || semantic == "IN_TANGENT" ||
                                   semantic == "OUT_TANGENT" || semantic == "INTERPOLATION";
                if (!known) {
                    Warning("unknown animation source: " + semantic);
                    continue;
                }
                const bool names = semantic == "INTERPOLATION";
                xmlNode* sourceElement = findChildById(element, LocalId(source).c_str());
                if (sourceElement == nullptr) {
                    if (!missingSource)
                        Warning("animation " + (animation.mId.empty() ? std::string("without id") : animation.mId) +
                                " is left out: its sampler " + sampler.mId + " names the missing source " + source);
                    missingSource = true;
                    continue;
                }
                DAE_Source read;
                std::string reason;
                if (!ReadSource(sourceElement, names, read, reason)) {
                    Error("reading array in <source>: " + source + " (" + reason + ")");
                    return false;
                }
                if (semantic == "INPUT") {
                    sampler.mInput = std::move(read.mNumbers);
                } else if (semantic == "OUTPUT") {
                    sampler.mOutput = std::move(read.mNumbers);
                    sampler.mOutputStride = read.mStride;
                } else if (semantic == "IN_TANGENT") {
                    sampler.mInTangent = std::move(read.mNumbers);
                    sampler.mInTangentStride = read.mStride;
                } else if (semantic == "OUT_TANGENT") {
                    sampler.mOutTangent = std::move(read.mNumbers);
                    sampler.mOutTangentStride = read.mStride;
                } else {
                    sampler.mInterpolation = std::move(read.mNames);
                    sampler.mHasInterpolation = true;
                }
            }
            animation.mSamplers.emplace(sampler.mId, std::move(sampler));
        } else if (Is(child, "animation")) {
            animation.mChildren.push_back(std::make_unique<VColladaAnimation>());
            if (!ReadAnimation(child, *animation.mChildren.back(), depth + 1))
                return false;
        }
    }
    if (missingSource) {
        animation.mChannels.clear();
        animation.mSamplers.clear();
    }
    return true;
}
