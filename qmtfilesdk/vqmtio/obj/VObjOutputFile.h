#pragma once

#include <cstddef>
#include <string>

#include "base/files/VFileReplacement.h"

// A text file written for an export (OBJ or MTL): buffered, every write
// checked, into a temporary file beside the target that replaces it only on
// Commit. Until then, and after any failure, the target is as it was.
class VObjOutputFile
{
public:
    VObjOutputFile() = default;
    ~VObjOutputFile();

    VObjOutputFile(const VObjOutputFile&) = delete;
    VObjOutputFile& operator=(const VObjOutputFile&) = delete;

    // Starts the new content of target; false with the reason in GetError.
    bool Begin(const std::string& target);
    bool IsActive() const { return mReplacement.IsActive(); }
    // The target is a device or FIFO written into, not replaced.
    bool IsStream() const { return mReplacement.IsStream(); }

    void Write(const char* text, size_t size);
    void Text(const char* text);
    void Text(const std::string& text) { Write(text.data(), text.size()); }
    // A number as "%lf" writes it (six digits after the point).
    void Fixed(double value);
    void Integer(long long value);

    // Writes what is buffered and puts the file in place; false with the
    // reason in GetError (the target then stays as it was).
    bool Commit(bool syncFolder = true);
    // Drops the new content.
    void Discard();
    // Puts an OBJ file and its material library in place together: both are
    // written out and put on disk before either replaces its target, so a
    // full disk or the file size limit fails the pair before any file is
    // replaced. Then the two renames follow at once, the OBJ file first, so
    // that no reader ever finds the former OBJ file beside the new library;
    // when the library cannot be put in place the former OBJ file comes
    // back. False with the reason in the failed file's GetError; both
    // targets are then as they were.
    //
    // Two renames are not one: a process killed between them leaves the new
    // OBJ file beside the former library, with the new library whole under
    // its hidden name beside it (and the former OBJ file whole under its
    // own), which the next write of the target removes as it puts a new
    // pair in place. A kill at any other moment leaves the former pair or
    // the new one.
    static bool CommitTogether(VObjOutputFile& library, VObjOutputFile& main);

    // The moments of CommitTogether, in the order they come, at which a
    // test may stop the process to see what each leaves.
    enum CommitPoint
    {
        eBothOnDisk,    // both files whole on disk under hidden names
        eFormerObjKept, // the former OBJ file kept under a hidden name
        eObjInPlace,    // between the renames: the new OBJ file in place
        eBothInPlace,   // both renamed, the former OBJ file not yet dropped
        eCommitPointCount
    };
    typedef void (*CommitHook)(CommitPoint point);
    // Calls hook at each point of every CommitTogether of the process (none
    // with nullptr, the default).
    static void SetCommitHook(CommitHook hook);

    bool Failed() const { return !mError.empty(); }
    const std::string& GetError() const { return mError; }
    const std::string& GetTarget() const { return mTarget; }

    // The room FormatFixed needs: "%lf" of the largest double.
    static const int kFixedTextSize = 512;
    // Writes value as "%lf" does into out (kFixedTextSize bytes); its length.
    static int FormatFixed(double value, char* out);

private:
    void Flush();
    // Writes what is buffered, closes the descriptor and puts the file on
    // disk under its hidden name; false with the reason (the file dropped).
    bool Finish();
    // Sets the first error: what failed, and the reason given or else the
    // system's.
    void SetError(const std::string& what, const std::string& reason = std::string());

    VFileReplacement mReplacement;
    int mDescriptor = -1;
    std::string mTarget;
    std::string mBuffer;
    std::string mError;
};
