#pragma once

#include <libxml/tree.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vqmtio/collada/VColladaFrameChange.h"
#include "vqmtio/collada/VColladaModel.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

class VColladaDocumentSet;
class VFileStamp;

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
    // Parses and reads the document of an open file (from where its
    // descriptor stands) as its bytes are read; the blocks of any document
    // but the set's main one are counted against what the set lets linked
    // documents load. A file that is cut, grows or is written while it is
    // read (since `opened` was taken, when given) is refused with
    // VFileStamp::kChangedWhileRead.
    bool ParseFile(int descriptor, VColladaDocumentSet& documents, const VFileStamp* opened = nullptr);

    // The documents that links lead to, and the file of this document (its
    // canonical path) with the depth of links that led to it. Without a
    // set, links to other documents are not followed. A document other than
    // the set's main one is a linked document: its records are filed under
    // keys of its own, and its asset, animations and scene are not read.
    void SetDocuments(VColladaDocumentSet* documents, const std::string& path, int depth);

    const std::vector<VColladaMessage>& GetMessages() const { return mMessages; }

    // The libxml2 options of the parse: no network, no entity expansion and
    // no DTD loading; large text nodes are allowed only when the document
    // declares no document type (so no entity can be amplified).
    // whole: the bytes are the whole document, not only its first block.
    static int ParseOptions(const char* data, size_t size, bool whole = true);
    // The document tree of the bytes with those options (null when they
    // are not well-formed XML); the bytes are read where they stand.
    // cutShort: when the bytes end before the document does, what says so
    // ("the document is cut short inside <mesh>", "Premature end of data").
    static xmlDoc* ParseTree(const char* data, size_t size, std::string* cutShort = nullptr);

    // What the library readers share: the model, the messages, the
    // checked number readers, the definitions of ids and the links.
    VColladaModel& Model() { return mModel; }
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
    // The first count numbers of the element's text into values (numbers
    // missing at its end read 0), checked as Number checks one; the number
    // of them the text holds.
    size_t Numbers(xmlNode* element, double* values, size_t count);
    // Whether the element's text holds count numbers (or orCount, when not
    // 0); otherwise an error naming the element and what it holds fails
    // the read.
    bool CheckCount(xmlNode* element, size_t count, size_t orCount = 0);
    // What CheckCount refuses, without refusing: the text naming the
    // element and the numbers it holds, or empty when the count is right.
    std::string CountFault(xmlNode* element, size_t count, size_t orCount = 0);
    // The first word of the element's text that is no number (or one too
    // large), described with the element; empty when every word is one.
    std::string NumberFault(xmlNode* element);
    // A colour's red, green and blue (white for an empty text), checked so;
    // a colour holds three numbers or four, the last its alpha (1 when not
    // written), given when alpha is not null.
    void Color(xmlNode* element, double* rgb, double* alpha = nullptr);
    // DAE_ReadSource, with the notes of a decimal comma, of infinities and
    // of an array whose count is not the number of its values.
    bool ReadSource(xmlNode* source, bool names, DAE_Source& out, std::string& reason);

    // Whether every definition of the id in that record kind holds nothing.
    bool IsLeftOut(const std::string& tag, const std::string& id) const;
    // Files the node and its descendants by id (the first that holds content wins).
    void IndexNodes(const VColladaNode& top);

    // The key a link names: the id of an element of this document, the key
    // of an element of a linked document (read now, the first time it is
    // named), or, when that document cannot be read, a key that names
    // nothing (filed among the model's unread links, with one warning).
    std::string Link(const std::string& uri);
    // Files key among the model's unread links and, the first time, warns
    // that the link (as written) is not read, with the reason.
    void LeaveOutLink(const std::string& link, const std::string& key, const std::string& reason);
    // The id a link names in this document; empty when it names another.
    std::string LocalId(const std::string& uri) const;
    // The key of this document's id.
    std::string Key(const std::string& id) const { return mPrefix + id; }
    // A file an image of this document names, as the main document's folder sees it.
    std::string LinkedFile(const std::string& path) const;
    // Whether this document is one that a link led to.
    bool IsLinked() const { return !mPrefix.empty(); }

    // The change from the frame an element is written in (the unit and up
    // axis of the nearest "asset" that gives them, the element's own, one
    // above it or its document's) to the frame of the document read.
    VColladaFrameChange FrameChange(xmlNode* element);
    // Warns, naming the element, that its up axis is not applied to it
    // (what): it is read in the document's axes.
    void NoteAxisNotApplied(xmlNode* element, const VColladaFrameChange& change, const std::string& what);

private:
    // Whether a library record is to be read: the first definition of its
    // id that holds content is; an empty one waits for a later one (and
    // is reported at the end, when none comes); a second definition is
    // reported once.
    bool TakeDefinition(xmlNode* element);
    void ReportEmptyDefinitions();

    // The next block of bytes to parse (none at the end); false when the
    // bytes cannot be read, which ends the parse with no tree.
    using NextBlock = std::function<bool(const char*& block, size_t& length)>;
    static xmlDoc* ParseBlocks(const char* first, size_t size, int options, const NextBlock& next,
                               std::string* cutShort);
    // Why the first bytes of a file (empty: the whole file is) cannot begin
    // an XML document (only white space may come before its first '<');
    // empty when they can, or when only the parser can tell (a text of
    // UTF-16 or UTF-32).
    static std::string NotXml(const char* first, size_t size, bool empty);
    // Reads the parsed tree (mDocument): its checks, then the document.
    bool ReadTree();
    bool ReadCollada(xmlNode* root);
    bool CheckVersion();
    void ReadAsset(xmlNode* asset);
    bool ReadLibrary(xmlNode* library, xmlNode* root);
    bool ReadLinkedDocument(const std::string& path, std::string& reason);
    // The unit and up axis that an "asset" gives (each when it gives it).
    void AssetFrame(xmlNode* asset, bool& hasUnit, bool& hasAxis, VColladaFrame& frame);
    // Brings the animation of lengths written in another unit into the
    // document's, and names what cannot be turned into its axes.
    void ChangeAnimationFrames();
    void ChangeAnimationFrame(VColladaAnimation& animation);
    // Reads every image and effect library once, before the first materials.
    bool ReadShading(xmlNode* root);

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
    // Why the bytes did not hold a whole document, when they ended early.
    std::string mCutShort;
    // Why the bytes are no XML document at all (NotXml), when they are not.
    std::string mNotXml;
    VColladaDocumentSet* mDocuments = nullptr;
    std::string mPath;   // this document's canonical file path (empty: unknown)
    std::string mPrefix; // the key prefix of a linked document's records
    int mDepth = 0;
    bool mShadingRead = false;
    // The frame of the document read (the main document's "asset").
    VColladaFrame mMainFrame;
    // The frame an element is written in, by the element (each worked out
    // once, from its parent's).
    std::map<xmlNode*, VColladaFrame> mScopes;
};
