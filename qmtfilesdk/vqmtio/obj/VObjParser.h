#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

#include "vqmtio/obj/VObjInputPaths.h"
#include "vqmtio/obj/VObjModel.h"
#include "vqmtio/obj/VObjSurf.h"

// Reads the statements of an OBJ file, in one streaming pass, into a
// VObjModel: vertices, faces per group, free-form surfaces and the
// materials of the libraries it names. It knows nothing of the scene.
//
// Problems that leave the file readable (an unsupported statement, a
// material no library holds, a malformed face, a position index past the
// end of the positions, which leaves the corner out of its face, a texture
// coordinate or normal index of 0 or past the end of its list, which the
// corner goes without, an infinity or NaN kept as written) are collected as
// messages, one per line; problems that make the file unreadable (a vertex
// with too few numbers, a number too large for a double or a word that is
// no number where a number belongs, a "surf" before any "cstype", a NUL
// byte) stop the read with an error that names the line. A file with no OBJ
// statement, or with no face and no surface, brings nothing to a scene:
// NothingToImport says so, for the reader to refuse it.
class VObjParser
{
public:
    // The longest message text kept; later problems are counted only.
    static const int kMaxMessages = 200;

    VObjParser(VObjModel& model, const VObjInputPaths& paths);

    VObjParser(const VObjParser&) = delete;
    VObjParser& operator=(const VObjParser&) = delete;

    // Reads the file from its position to its end; false with the reason
    // in GetError.
    bool Parse(FILE* file);

    const std::string& GetMessages() const { return mMessages; }
    // The material libraries the parse opened, as their paths.
    const std::vector<std::string>& GetOpenedFiles() const { return mOpenedFiles; }
    const std::string& GetError() const { return mError; }
    // After a successful Parse: the reader's refusal when the file brings
    // nothing to a scene (no OBJ statement at all, naming the first line's
    // keyword; only points and lines; only vertices, counting them; or no
    // face and no surface); empty when it brings something.
    std::string NothingToImport() const;

private:
    enum EBlock
    {
        eNoBlock,
        eCurveBlock,
        eSurfaceBlock
    };

    bool HandleLine(std::string_view line);
    bool ReadVertex(std::string_view rest);
    bool ReadFace(std::string_view rest);
    void ReadGroup(std::string_view rest);
    void ReadSmoothingGroup(std::string_view rest);
    void OpenLibraries(std::string_view rest);
    // Opens the library at path for reading when it is a regular file
    // (never waiting on a FIFO) and notes it as opened; null with the
    // reason in why.
    FILE* OpenLibrary(const std::string& path, std::string& why);
    // Reads the entries of an open library (closing it); false, with a
    // message naming it, when it could not be read whole.
    bool ReadLibrary(std::string_view name, FILE* library);
    void UseMaterial(std::string_view rest);
    void ReadCurveType(std::string_view rest);
    void ReadDegrees(std::string_view rest);
    bool BeginSurface(std::string_view rest);
    bool HandleBlockLine(std::string_view keyword, std::string_view rest);
    // One word as a number: false, stopping the read with the reason, for a
    // word out of range or not a number; an infinity or NaN is kept and
    // counted for one message.
    bool ReadNumber(std::string_view word, double& value);
    // The numbers of a vertex statement: up to max words, stopping at the
    // end or at a comment ("#"); false as ReadNumber.
    bool ReadNumbers(std::string_view rest, double* values, int max, int& count);

    // Splits a corner token ("7", "7/3", "7/3/5", "7//5") into the numbers
    // of the file (0 for an absent part); false when the token does not
    // begin with a number. texts, when given, receives the digits of the
    // three parts as written (empty for an absent part), so that messages
    // quote an index whole, also past 64 bits.
    static bool ParseVertexGroup(std::string_view token, int64_t& position, int64_t& texture, int64_t& normal,
                                 std::string_view* texts = nullptr);
    // The positions, texture coordinates or normals that face corners named
    // past the end of their list: how many corners, the first such line, and
    // for positions the faces left with fewer than three corners.
    struct LostPart
    {
        long mCorners = 0;
        long mFaces = 0;
        std::string mFirst;
    };

    // A file number to a 0-based index into a list of count items read so
    // far; -1 for 0 (absent) and, returning false, past either end.
    static bool ResolveIndex(int64_t index, size_t count, int& result);
    // An index written as 0 ("0", "-0", "+00"), which names no item: the
    // lists are counted from 1. False for a part left empty.
    static bool NamesNothing(std::string_view index);
    // Why an index as written (its text) resolves to no item of a list of
    // count items: 0, or past either end.
    static std::string PastTheEnd(std::string_view index, size_t count, const char* list);
    // A corner that goes without its position, texture coordinate or normal.
    void LosePart(LostPart& lost, std::string_view index, size_t count, const char* list);
    void ReportLostPart(const LostPart& lost, const char* part);
    // The corners left out for a position past the end, and the faces
    // dropped with them.
    void ReportLostCorners();
    // Remembers why the first face left out whole was left out.
    void DropFace(const std::string& reason);

    void AddMessage(const std::string& text);
    bool Fail(const std::string& text);
    static std::string Lower(std::string_view text);

    VObjModel& mModel;
    VObjInputPaths mPaths;
    long mLine = 0;
    std::string mMessages;
    int mMessageCount = 0;
    std::string mError;
    // Lines with a statement, comment lines, and the statements whose
    // keyword is not one of OBJ's; the first of those with its line, to say
    // what the file was.
    long mKeywordLines = 0;
    long mCommentLines = 0;
    long mUnknownLines = 0;
    long mFirstUnknownLine = 0;
    std::string mFirstUnknown;
    // "p" and "l" lines, which the reader does not import.
    long mPointAndLineLines = 0;
    LostPart mLostPositions;
    // "line <n>: <reason>" of the first face left out whole; empty if none.
    std::string mFirstDroppedFace;
    // Infinities and NaNs written in the file, kept as they are: how many,
    // and the first with its line.
    long mNonFinite = 0;
    std::string mFirstNonFinite;
    LostPart mLostTextures;
    LostPart mLostNormals;

    // "g": the group the next face goes to.
    std::string mGroupName = "default";
    int mGroup = -1;
    // "s"
    int mSmoothingGroup = 0;
    // "usemtl": the material slot, -1 for none.
    int mMaterial = -1;
    // Free-form state: "cstype", "deg", "step".
    VObjSurf::ECurveType mCurveType = VObjSurf::eNone;
    bool mRational = false;
    int mDegreeU = 0;
    int mDegreeV = 0;
    int mStepU = 0;
    int mStepV = 0;
    EBlock mBlock = eNoBlock;
    long mBlockLine = 0;

    // Lower-cased names to groups and material slots; exact names to the
    // first library entry of the name.
    std::unordered_map<std::string, int> mGroupIndex;
    std::unordered_map<std::string, int> mMaterialIndex;
    std::unordered_map<std::string, int> mEntryIndex;
    std::vector<std::string> mOpenedFiles;
};
