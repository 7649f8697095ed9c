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

    void Write(const char* text, size_t size);
    void Text(const char* text);
    void Text(const std::string& text) { Write(text.data(), text.size()); }
    // A number as "%lf" writes it (six digits after the point).
    void Fixed(double value);
    void Integer(long long value);

    // Writes what is buffered and puts the file in place; false with the
    // reason in GetError (the target then stays as it was).
    bool Commit();
    // Drops the new content.
    void Discard();

    bool Failed() const { return !mError.empty(); }
    const std::string& GetError() const { return mError; }
    const std::string& GetTarget() const { return mTarget; }

    // The room FormatFixed needs: "%lf" of the largest double.
    static const int kFixedTextSize = 512;
    // Writes value as "%lf" does into out (kFixedTextSize bytes); its length.
    static int FormatFixed(double value, char* out);

private:
    void Flush();
    void SetError(const std::string& what);

    VFileReplacement mReplacement;
    int mDescriptor = -1;
    std::string mTarget;
    std::string mBuffer;
    std::string mError;
};
