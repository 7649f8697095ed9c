#pragma once

#include <map>
#include <string>
#include <vector>

// The documents that a Collada document links to ("other.dae#cube"): where
// a link points, whether its document may be read, and each document's
// state, so that every document is read once. Linked documents are outside
// input: only local files in the main document's folder or below it are
// followed (a relative path, resolved against the folder of the document
// that holds the link, or a "file:" URI; never a network scheme), only
// regular files are opened, and the number of documents, the depth of links
// and the bytes they hold together are bounded. A document read from
// memory, without a file of its own, follows no link at all.
//
// Records of a linked document are filed in the one format model under
// keys that cannot collide with the ids of the main document: KeyOf(path)
// and the id. The key names the document by its path from the main
// document's folder (every linked document lies in it or below it), never
// by its absolute path. Name turns such a key back into the id for object
// names, Readable into the link "sub/lib.dae#id" for messages.
class VColladaDocumentSet
{
public:
    // The most documents read besides the main one, and the longest chain
    // of links followed from it.
    static constexpr int kMaxDocuments = 32;
    static constexpr int kMaxDepth = 8;
    // The most bytes that the documents one document links to may hold
    // together (all of them, through every depth of links).
    static constexpr long long kMaxTotalBytes = 256LL << 20;

    // mainPath: the main document's file; empty when it was read from memory.
    // maxTotalBytes: the bound of the bytes of linked documents (smaller
    // only where a test shows the bound at work).
    explicit VColladaDocumentSet(const std::string& mainPath, long long maxTotalBytes = kMaxTotalBytes);

    // Where a link's document part (the text before '#', as written) points
    // from the document at fromPath (a canonical path, or empty for the
    // main document): the canonical path of its file, the canonical path of
    // the main document when the link names it, or empty with the reason.
    std::string Locate(const std::string& fromPath, const std::string& document, std::string& reason) const;

    // The main document's canonical path (empty when read from memory).
    const std::string& GetMainPath() const { return mMainPath; }

    // Whether the document is to be read now (the first time it is linked,
    // within the bounds); otherwise its state: read or being read (true,
    // nothing to do: its records are or will be filed), or refused
    // (false, with the reason).
    enum EState { eRead, eToRead, eRefused };
    EState Take(const std::string& path, int depth, std::string& reason);
    // Records that the document could not be read.
    void Refuse(const std::string& path, const std::string& reason);

    // Opens a linked document for reading: a descriptor of a regular file
    // that is not empty and fits in what is left of the bound; -1 with the
    // reason otherwise. The caller closes it.
    int Open(const std::string& path, std::string& reason) const;
    // The regular files Open opened, in order: inputs of the read.
    const std::vector<std::string>& GetOpenedPaths() const { return mOpened; }
    // Counts bytes read from linked documents, also those a file grew by
    // after it was opened; false (with the reason) once they pass the bound
    // together.
    bool Charge(size_t bytes, std::string& reason);

    // The path of a "file:" URL (the text after "file:"), in place: "//"
    // and an empty host or "localhost" before an absolute path are taken
    // out; "C|" standing as the host is a drive. What exporters write for
    // a relative path stands in the host's place and is that path, with
    // '/' for each backslash: "//./x.png", "//../maps/x.png", "//x.png",
    // "//..\maps\x.jpg". False, with the reason, for a file of another
    // host ("//server/share/x", "////server/x").
    static bool LocalFilePath(std::string& path, std::string& reason);

    // A relative path joined to the folder of the document at documentPath
    // (absolute), with "." and ".." taken out.
    static std::string Beside(const std::string& documentPath, const std::string& relative);

    // The path of a document (a canonical path) from the main document's
    // folder, as messages print it.
    std::string Relative(const std::string& path) const;
    // The key prefix of the records of the linked document at path.
    std::string KeyOf(const std::string& path) const { return Key(Relative(path)); }
    // The key prefix of a document by its path from the main document's folder.
    static std::string Key(const std::string& relative);
    // The id of a key (the key itself for an id of the main document).
    static std::string Name(const std::string& key);
    // A text with every key prefix written as the document's path from the
    // main document's folder and '#' ("sub/lib.dae#"), for messages.
    static std::string Readable(const std::string& text);

private:
    std::string mMainPath;
    struct Document
    {
        bool mRefused = false;
        std::string mReason;
    };
    std::map<std::string, Document> mDocuments;
    long long mMaxTotalBytes;
    long long mLoaded = 0; // bytes read from linked documents
    mutable std::vector<std::string> mOpened;
};
