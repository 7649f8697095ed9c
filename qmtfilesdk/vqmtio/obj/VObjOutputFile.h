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
    static bool CommitTogether(VObjOutputFile& library, VObjOutputFile& main);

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
