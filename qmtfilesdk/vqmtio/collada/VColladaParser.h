#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vqmtio/collada/VColladaModel.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

// Reads the bytes of a Collada 1.4 document into the format model
// (VColladaModel). The XML is outside input: it is parsed without network
// access, without loading external DTDs and without expanding entities, and
// the nesting of nodes and animations is bounded. Every accessor is checked
// against the array it reads and every index of a primitive or a skin
// against what it addresses before anything is sized from it.
//
// Problems that leave the document readable are warnings; those that stop
// the read are errors. Both are collected in file order (GetMessages); an
// element or library type that is not read is reported once.
class VColladaParser
{
public:
    // The deepest nesting of "node" (and of "animation") elements read.
    static const int kMaxDepth = 256;
    // The deepest nesting of elements of any kind in the document.
    static const int kMaxElementDepth = 1024;

    explicit VColladaParser(VColladaModel& model);
    ~VColladaParser();

    VColladaParser(const VColladaParser&) = delete;
    VColladaParser& operator=(const VColladaParser&) = delete;

    // Parses and reads the document; false when it cannot be read.
    bool Parse(const char* data, size_t size);

    const std::vector<VColladaMessage>& GetMessages() const { return mMessages; }

    // The libxml2 options of the parse: no network, no entity expansion and
    // no DTD loading; large text nodes are allowed only when the document
    // declares no document type (so no entity can be amplified).
    static int ParseOptions(const char* data, size_t size);
    // The document tree of the bytes with those options (null when they
    // are not well-formed XML); the bytes are read where they stand.
    static xmlDoc* ParseTree(const char* data, size_t size);

private:
    void Warning(const std::string& text, const std::string& kind = std::string());
    void Error(const std::string& text);
    // Warns once per name.
    void WarnOnce(const std::string& name, const std::string& text, const std::string& kind = std::string());
    // Warns, once per document, that numbers are written with a decimal
    // comma, naming the first (when number is not empty) and its element.
    void NoteDecimalComma(const std::string& number, xmlNode* element);
    // Warns, once per document, that infinities or NaNs are kept as
    // written, naming the first and its element.
    void NoteNonFinite(const std::string& number, xmlNode* element);
    // The first number of the element's text; one that is no value or too
    // large is an error that fails the read.
    double Number(xmlNode* element);
    // DAE_ReadSource, with the notes of a decimal comma and of infinities.
    bool ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& reason);

    // Whether a library record is to be read: the first definition of its
    // id that holds content is; an empty one waits for a later one (and
    // is reported at the end, when none comes); a second definition is
    // reported once.
    bool TakeDefinition(xmlNode* element);
    // Whether every definition of the id in that record kind holds nothing.
    bool IsLeftOut(const std::string& tag, const std::string& id) const;
    void ReportEmptyDefinitions();
    // Files the node and its descendants by id (the first that holds content wins).
    void IndexNodes(const VColladaNode& top);

    bool ReadCollada(xmlNode* root);
    bool CheckVersion();
    void ReadAsset(xmlNode* asset);
    bool ReadLibrary(xmlNode* library, xmlNode* root);
    bool ReadImage(xmlNode* image);
    bool ReadEffect(xmlNode* effect);
    void ReadTexture(xmlNode* texture, int channel, const std::map<std::string, std::string>& samplers,
                     VColladaEffect& effect);
    bool ReadMaterial(xmlNode* material);
    bool ReadGeometry(xmlNode* geometry);
    bool ReadMesh(xmlNode* mesh, VColladaGeometry& geometry);
    bool ReadVertices(xmlNode* mesh, VColladaGeometry& geometry, std::string& verticesId);
    bool ReadPrimitive(xmlNode* mesh, xmlNode* element, const std::string& verticesId, VColladaGeometry& geometry);
    bool ReadMeshSource(xmlNode* mesh, const std::string& id, VColladaGeometry& geometry);
    bool ReadController(xmlNode* controller);
    bool ReadSkin(xmlNode* skin, VColladaController& controller);
    bool ReadMorph(xmlNode* morph, VColladaController& controller);
    bool ReadCamera(xmlNode* camera);
    void ReadLight(xmlNode* light);
    bool ReadVisualScene(xmlNode* scene);
    bool ReadNode(xmlNode* element, VColladaNode& node, int depth);
    bool ReadScene(xmlNode* scene);
    bool ReadAnimation(xmlNode* element, VColladaAnimation& animation, int depth);

    VColladaModel& mModel;
    std::vector<VColladaMessage> mMessages;
    std::set<std::string> mReported;
    bool mDecimalCommaReported = false;
    // One warning for the infinities and NaNs kept, naming the first.
    bool mNonFiniteReported = false;
    // A number read alone (Number) was no value: the read fails.
    bool mNumberRefused = false;
    struct Definition
    {
        xmlNode* mElement;
        bool mContent;
        bool mReported;
    };
    // Record kind ("geometry") -> id -> its definition that is read.
    std::map<std::string, std::map<std::string, Definition>> mDefinitions;
    std::vector<std::pair<std::string, std::string>> mEmptyDefinitions; // kind, id
    xmlDoc* mDocument = nullptr;
};
