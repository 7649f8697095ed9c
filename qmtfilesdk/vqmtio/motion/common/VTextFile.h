#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/core/VString.h"
#include "vqmtio/motion/common/VMotionOutputStream.h"
#include "vqmtio/motion/common/VToken.h"

// The tokenising text file under the text motion-capture formats: one C
// stream and one growable line buffer, read line by line (blank lines and
// comment lines skipped) and token by token, and written with an indented
// formatted print. The class knows no format: each file class passes its
// kind name (the first word of its messages), its delimiters (the
// characters between tokens, skipped after every token) and its comment
// characters (a line whose first non-delimiter character is one of them is
// skipped). The three strings are kept, not copied: pass static strings.
//
// Reading operations return false (or -1, or null) when what they look for
// is not there, and then leave the read position where it was. A file
// opened for writing is written to a temporary file that replaces the
// target when Close succeeds; destroying the object without Close leaves
// the target as it was.
class VTextFile
{
public:
    typedef void (*VMessageCallback)(const char* message);

    // A line longer than this fails the read: a file that long in one line
    // is no motion file, and the buffer would have to hold it whole.
    static const int kMaxLineLength = 16 * 1024 * 1024;
    static const int kInitialCapacity = 10240;

    VTextFile(const char* type, const char* delimiters, const char* comments, bool caseSensitive, bool messages);
    virtual ~VTextFile();

    VTextFile(const VTextFile&) = delete;
    VTextFile& operator=(const VTextFile&) = delete;

    // "r" reads (the first significant line is loaded) a regular file, with
    // the reason in GetReadError when it cannot; "w" writes.
    bool Open(const char* path, const char* mode);
    // Closes the stream; a written file is put in place only now, and false
    // means it was not (the reason in GetWriteError).
    bool Close();
    bool IsOpen() const { return mStream != nullptr; }

    bool FirstLine();
    bool NextLine();
    bool LoadLineInBuffer(int offset);

    bool PeakChar(char& c);
    bool GetChar(char& c);
    bool GetInteger(int& value);
    bool GetDouble(double& value, double scale = 1.0);
    bool GetVector(double* values, double scale = 1.0);
    bool GetPair(double* values, double scale = 1.0);
    bool GetString(VString& text);
    bool GetString(char* buffer, int length);

    char* Strip(char* text) const;
    static bool Find(const char* set, char c);

    char* CmpTok(char* text, VToken& token) const;
    static int InitTokens(VToken* tokens);
    int Check(VToken* tokens);
    int Handle(VToken* tokens);

    const char* SetDel(const char* delimiters);
    const char* SetStringDel(const char* delimiters);

    int Debug(const char* format, ...);
    int Warning(const char* format, ...);
    int Error(const char* format, ...);
    void SetDebugCallback(VMessageCallback callback) { mDebugCallback = callback; }
    void SetWarningCallback(VMessageCallback callback) { mWarningCallback = callback; }
    void SetErrorCallback(VMessageCallback callback) { mErrorCallback = callback; }

    int Print(int indent, const char* format, ...);

    bool IsEndOfFile() const { return mEndOfFile; }
    // Whether the last line read ended without a line feed: the file ends
    // there, and a writer stopped in the middle of a line leaves it so.
    bool IsLineUnended() const { return mLineUnended; }
    int GetLineNumber() const { return mLineNumber; }
    int GetCapacity() const { return mCapacity; }
    const char* GetLine() const { return mBuffer; }
    // The kind of file, as messages name it ("BRD", "AMC", ...).
    const char* GetKind() const { return mType; }
    // The rest of the current line, from the read position.
    char* GetPosition() const { return mPosition; }
    void SetPosition(char* position) { mPosition = position; }
    // Whether the current line is used up.
    bool AtLineEnd() const { return mPosition == nullptr || *mPosition == '\0'; }
    void SkipDelimiters();
    const char* GetWriteError() const { return mOutput.GetError().c_str(); }
    // The reason of the last failed read, with its line ("" when none).
    const VString& GetReadError() const { return mReadError; }
    void ClearReadError() { mReadError = ""; }
    // Keeps the first reason of a read, followed by the current line
    // number, as the read's error; false.
    bool FailRead(const char* reason);
    // FailRead for the line after the current one: what a file that ends
    // lacks is missing there.
    bool FailReadOnNextLine(const char* reason);
    // FailRead with the reason that the word at the read position (up to a
    // blank or delimiter) is not a number.
    bool FailNotANumber();
    // When value is not finite: FailRead with the reason that the last
    // infinity or NaN read (its text quoted) is not a finite number, for a
    // format that refuses them; false either way.
    bool FailNotFinite(double value);
    // The infinities and NaNs read as numbers, which are kept as written:
    // the first with its line and how many followed, for a warning; empty
    // when there was none.
    std::string GetNonFiniteNote() const;
    // Whether the file's first bytes are text: no NUL and no control
    // character but tab, line ends, form feed and the end-of-file mark.
    // A binary file is no text file of any format, whatever its bytes spell.
    bool IsText();
    FILE* GetStream() const { return mStream; }

protected:
    FILE* mStream = nullptr;
    int mLineNumber = 0;
    int mCapacity = kInitialCapacity;
    char* mBuffer = nullptr;
    char* mPosition = nullptr;
    bool mMessages;
    bool mCaseSensitive;
    const char* mDelimiters;
    const char* mStringDelimiters;
    const char* mComments;
    const char* mType;
    bool mEndOfFile = true;
    bool mLineUnended = false;
    VMessageCallback mDebugCallback = nullptr;
    VMessageCallback mWarningCallback = nullptr;
    VMessageCallback mErrorCallback = nullptr;
    VString mReadError;

private:
    FILE* OpenForReading(const char* path, const char* mode);
    // The number at text for GetDouble, GetVector and GetPair; false when
    // none is there, and also, with the read's error naming it, when it is
    // too large for a double. Infinities and NaNs are counted.
    bool ReadValue(char* text, double& value, char*& end);
    // The word at text, blanks before it skipped: up to a blank or a
    // delimiter.
    std::string_view WordAt(const char* text) const;
    // Keeps, for FailRead on this line, that the word at text was read
    // where a number was looked for and is none.
    void NoteNotANumber(const char* text);
    int Report(VMessageCallback callback, const char* kind, const char* format, va_list arguments);
    void EmptyBuffer();
    // Whether c is one of the delimiters, as Find tells, from the table made
    // when the delimiters are set: skipping runs once a character.
    bool IsDelimiter(char c) const { return mDelimiterTable[static_cast<unsigned char>(c)]; }
    void FillDelimiterTable();

    VMotionOutputStream mOutput;
    bool mWriting = false;
    long mNonFinite = 0;
    std::string mFirstNonFinite;
    // The last word that was looked at as a number and is none, described,
    // and its line; the text of the last infinity or NaN read.
    std::string mBadNumber;
    int mBadNumberLine = 0;
    std::string mLastNonFiniteText;
    bool mDelimiterTable[256] = {};
    // The last non-empty delimiters a table was made for, and that table:
    // a reader that sets no delimiters for a field and its own ones back,
    // frame after frame, makes each table once.
    std::string mKeptDelimiters;
    bool mKeptDelimiterTable[256] = {};
};
