/*
 * Turns the text of an OBJ file into a VObjModel, one line at a time: Parse pulls lines from the
 * line reader and HandleLine sends each to the code for its keyword. Group, smoothing, material,
 * curve type and degree statements only set current state, which later faces and surfaces take up,
 * so lines must be handled in file order. Fail ends the parse with an error, while AddMessage and
 * the lost-part counters note what is left out and let reading go on. NothingToImport uses the
 * counts gathered on the way to explain an empty result, so it is meaningful only after Parse.
 */
#include "vqmtio/obj/VObjParser.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files/VMediaFile.h"
#include "vqmtio/obj/VObjLineReader.h"
#include "vqmtio/obj/VObjMtlParser.h"
#include "vqmtio/obj/VObjTokens.h"

namespace {
// The most numbers a "v" line is read for: x y z w r g b.
const int kMaxVertexNumbers = 7;

std::string Quoted(std::string_view text)
{
    // A text of 64 bytes is shown whole; one of 65 shows its first 64 and then dots. The length
    // goes to append explicitly because a string_view need not end in a NUL byte.
    const size_t kShown = 64;
    std::string quoted = "\"";
    quoted.append(text.data(), text.size() < kShown ? text.size() : kShown);
    if (text.size() > kShown)
        quoted += "...";
    return quoted + "\"";
}

// The first bytes of a line as printable text, each other byte as \xNN, so
// that the reason for refusing a binary file can be shown.
std::string Printable(std::string_view text)
{
    const size_t kShown = 24;
    static const char kHex[] = "0123456789abcdef";
    std::string shown = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        // Where char is signed, a byte such as 0xe9 would be negative, and the shift below would
        // give a negative index into kHex.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash and the quote are written as \x5c and \x22 too, so that a \xNN in the
        // result can only stand for a byte and the closing quote is unmistakable.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    if (text.size() > kShown)
        shown += "...";
    return shown + "\"";
}
} // namespace

VObjParser::VObjParser(VObjModel& model, const VObjInputPaths& paths) : mModel(model), mPaths(paths) {}

// Makes the keys under which groups and used materials are looked up without regard to case. The
// names shown and stored keep their own spelling.
std::string VObjParser::Lower(std::string_view text)
{
    std::string lower(text);
    // std::tolower is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Counts every call but stores only the first kMaxMessages - 1 texts. With a cap of 10, nine are
// listed, the tenth call adds the closing sentence in place of its own text, and later calls add
// nothing, so a file with a problem on each line cannot grow the report without bound.
void VObjParser::AddMessage(const std::string& text)
{
    ++mMessageCount;
    if (mMessageCount < kMaxMessages)
        mMessages += text;
    else if (mMessageCount == kMaxMessages)
        mMessages += "More problems were found; they are not listed.\n";
}

// Keeps the first error only, prefixed with the current line. The result is false in either case,
// so that a reader can leave with "return Fail(...)" and the false travels up through HandleLine
// to Parse, which stops there.
bool VObjParser::Fail(const std::string& text)
{
    if (mError.empty())
        mError = "line " + std::to_string(mLine) + ": " + text;
    return false;
}

// On false the model keeps what was read before the failing line, and the summaries at the end are
// not written; the caller has to look at the error rather than use the model.
bool VObjParser::Parse(FILE* file)
{
    VObjLineReader reader(file);
    std::string_view line;
    while (reader.Next(line)) {
        // Set before anything looks at the line, because Fail, the messages and the block start
        // all take their line number from here.
        mLine = reader.GetLineNumber();
        // A text file holds no NUL byte: this is some other kind of file.
        if (line.find('\0') != std::string_view::npos)
            return Fail("a NUL byte in " + Printable(line) + ": not an OBJ file (OBJ files are text)");
        if (!HandleLine(line))
            return false;
    }
    // Next also returns false when reading fails, so the end of the loop alone does not mean the
    // end of the file. The reader's own error is taken over as it is, without the line prefix of
    // Fail.
    if (reader.Failed()) {
        mError = reader.GetError();
        return false;
    }
    // A surface enters the model at "surf" and is complete only at "end". One still open here is
    // the last in the list, since no other can begin inside a block, so removing the last element
    // removes exactly that one.
    if (mBlock == eSurfaceBlock)
        mModel.mSurfaces.pop_back();
    if (mBlock != eNoBlock)
        AddMessage("The free-form block of line " + std::to_string(mBlockLine) +
                   " is not closed by \"end\"; it is left out.\n");
    // The summaries below go straight into mMessages instead of through AddMessage, so they appear
    // even when the cap on single messages is reached. With three non-finite numbers the text
    // names the first and speaks of "the 2 later ones".
    ReportLostCorners();
    if (mNonFinite > 0)
        mMessages += mFirstNonFinite + "; it is kept as written" +
                     (mNonFinite == 1 ? std::string(".\n")
                                      : ", as are the " + std::to_string(mNonFinite - 1) + " later ones.\n");
    ReportLostPart(mLostTextures, "texture coordinate");
    ReportLostPart(mLostNormals, "normal");
    return true;
}

// Gives the reason why a parsed file yields nothing, or an empty string when there is a group with
// a face or a surface. The tests run from the most specific reason to the most general, so their
// order decides which one is told.
std::string VObjParser::NothingToImport() const
{
    const std::string corrupted = "File is corrupted: ";
    // An empty file and a file of comments alone are what a program writes
    // for an empty scene.
    if (mKeywordLines == 0)
        return mCommentLines > 0 ? "Nothing to import: the file holds only comments"
                                 : "Nothing to import: the file is empty";
    // Equal counts mean that no line with a keyword was recognized. A single known statement, even
    // an ignored one such as "o", is enough to get past this test.
    if (mKeywordLines == mUnknownLines)
        return corrupted + "not an OBJ file: no OBJ statement; line " + std::to_string(mFirstUnknownLine) +
               " begins with " + mFirstUnknown;
    // A group may be in the list with no face in it, since ReadFace creates the group before it
    // knows whether the face is kept. The count has to be asked, not just whether groups exist.
    for (const VObjMesh& group : mModel.mGroups) {
        if (group.GetCount() > 0)
            return std::string();
    }
    if (!mModel.mSurfaces.empty())
        return std::string();
    // A well-formed file of a kind of geometry the reader leaves out.
    if (mPointAndLineLines > 0)
        return "Nothing to import: the file holds only points and lines (\"p\", \"l\"), which this reader does not "
               "import";
    // A well-formed list of vertices (a point cloud, or faces kept apart).
    if (mModel.mGroups.empty() && !mModel.mPositions.empty()) {
        const size_t count = mModel.mPositions.size();
        return "Nothing to import: the file holds " + std::to_string(count) + (count == 1 ? " vertex" : " vertices") +
               " and no face";
    }
    // Faces were read and every one was left out: the first one's reason.
    if (!mFirstDroppedFace.empty())
        return corrupted + "every face is left out, the first at " + mFirstDroppedFace + ": nothing to import";
    return "Nothing to import: the file holds no face and no surface";
}

// False means a fatal error already set through Fail; statements that are ignored, unknown or
// partly unusable return true so that the parse goes on. Blank and comment lines are dealt with
// before the block test, so they do not count as statements inside a block either.
bool VObjParser::HandleLine(std::string_view line)
{
    VObjTokens tokens(line);
    const std::string_view keyword = tokens.NextWord();
    if (keyword.empty())
        return true;
    if (keyword[0] == '#') {
        ++mCommentLines;
        return true;
    }
    ++mKeywordLines;
    const std::string_view rest = tokens.Rest();
    // Until "end", every statement belongs to the open block. A "v" or "g" line met there does not
    // reach the switch below, and so changes neither the lists nor the current group.
    if (mBlock != eNoBlock)
        return HandleBlockLine(keyword, rest);
    // The statements of the vertex and face lists come first: they are
    // nearly every line of a large file.
    switch (keyword.size()) {
    case 1:
        if (keyword[0] == 'v')
            return ReadVertex(rest);
        if (keyword[0] == 'f')
            return ReadFace(rest);
        if (keyword[0] == 'g') {
            ReadGroup(rest);
            return true;
        }
        if (keyword[0] == 's') {
            ReadSmoothingGroup(rest);
            return true;
        }
        if (keyword[0] == 'o')
            return true;
        // Leaves the switch for the keyword chain below: "p" and "l" are also one letter long and
        // are handled there, as are unknown letters.
        break;
    case 2:
        if (keyword == "vt" || keyword == "vn" || keyword == "vp") {
            // Zeros stand in for what the line leaves out, except where the count is tested below:
            // "vt 0.5" gives (0.5, 0), and "vp 0.5" gives 0.5, 0 and a third value of 1.
            double values[3] = {0.0, 0.0, 0.0};
            int count = 0;
            if (!ReadNumbers(rest, values, 3, count))
                return false;
            if (keyword == "vn") {
                if (count < 3)
                    return Fail("a normal (\"vn\") needs three numbers");
                mModel.mNormals.emplace_back(values[0], values[1], values[2], 0.0);
            } else if (count < 1) {
                return Fail(std::string("\"") + std::string(keyword) + "\" needs a number");
            } else if (keyword == "vt") {
                mModel.mTextureCoordinates.emplace_back(values[0], count > 1 ? values[1] : 0.0);
            } else {
                mModel.mParameterVertices.emplace_back(values[0], count > 1 ? values[1] : 0.0,
                                                       count > 2 ? values[2] : 1.0, 0.0);
            }
            return true;
        }
        if (keyword == "mg")
            return true;
        break;
    default:
        break;
    }
    if (keyword == "mtllib") {
        OpenLibraries(rest);
    } else if (keyword == "usemtl") {
        UseMaterial(rest);
    } else if (keyword == "cstype") {
        ReadCurveType(rest);
    } else if (keyword == "deg") {
        ReadDegrees(rest);
    } else if (keyword == "step") {
        VObjTokens numbers(rest);
        int64_t u = 0;
        int64_t v = 0;
        if (numbers.NextInt(u))
            mStepU = static_cast<int>(u);
        if (numbers.NextInt(v))
            mStepV = static_cast<int>(v);
    } else if (keyword == "bmat") {
        // A basis matrix: its continuation lines are part of this line.
    } else if (keyword == "curv" || keyword == "curv2") {
        mBlock = eCurveBlock;
        mBlockLine = mLine;
    } else if (keyword == "surf") {
        return BeginSurface(rest);
    } else if (keyword == "p" || keyword == "l") {
        // Statements of OBJ whose points and lines the reader leaves out.
        AddMessage("Object not supported : " + std::string(keyword) + "\n");
        // Counted apart from the unknown statements, so that a file of points and lines is told
        // from one that is not OBJ at all.
        ++mPointAndLineLines;
    } else {
        AddMessage("Object not supported : " + std::string(keyword.substr(0, 64)) + "\n");
        ++mUnknownLines;
        if (mFirstUnknownLine == 0) {
            mFirstUnknownLine = mLine;
            mFirstUnknown = Printable(keyword);
        }
    }
    return true;
}

// Two kinds of odd number are treated differently: a refused one ends the parse, while a
// non-finite one is kept in value and only counted, its first occurrence being remembered for the
// summary in Parse.
bool VObjParser::ReadNumber(std::string_view word, double& value)
{
    const VNumberText::EKind kind = VNumberText::ReadWhole(word, value);
    if (VNumberText::IsRefused(kind))
        return Fail(VNumberText::Describe(kind, word));
    // The count goes up only when the number is non-finite, as the right side of && runs only
    // then; the old value 0 marks the first one.
    if (VNumberText::IsNonFinite(kind) && mNonFinite++ == 0)
        mFirstNonFinite = "Line " + std::to_string(mLine) + ": " + VNumberText::Describe(kind, word);
    return true;
}

// Stores at most max numbers and sets count to how many were stored; entries from count on keep
// what the caller put there. Words after the first max are never parsed, so text there does not
// fail the line.
bool VObjParser::ReadNumbers(std::string_view rest, double* values, int max, int& count)
{
    VObjTokens tokens(rest);
    count = 0;
    for (std::string_view word = tokens.NextWord(); count < max && !word.empty(); word = tokens.NextWord()) {
        // A comment may end a statement.
        if (word[0] == '#')
            break;
        if (!ReadNumber(word, values[count]))
            return false;
        ++count;
    }
    return true;
}

bool VObjParser::ReadVertex(std::string_view rest)
{
    double values[kMaxVertexNumbers];
    int count = 0;
    if (!ReadNumbers(rest, values, kMaxVertexNumbers, count))
        return false;
    if (count < 3)
        return Fail("a vertex (\"v\") needs three coordinates");
    // "v x y z", "v x y z w", "v x y z r g b" and "v x y z w r g b".
    const bool hasColor = count >= 6;
    // The count alone tells the layouts apart. Six numbers are x y z r g b with w = 1; seven add w
    // before the color. Four or five take the fourth as w, and a fifth is ignored.
    const bool hasW = count == 4 || count == 5 || count >= 7;
    mModel.mPositions.emplace_back(values[0], values[1], values[2], hasW ? values[3] : 1.0);
    // mColors is either empty or as long as mPositions. When the third vertex is the first with a
    // color, the new position is already stored, so 3 - 1 = 2 white entries are filled in for the
    // earlier ones before its own is added; from then on a vertex without a color gets white.
    if (hasColor || !mModel.mColors.empty()) {
        if (mModel.mColors.empty())
            mModel.mColors.assign(mModel.mPositions.size() - 1, VQmtVector4(1.0, 1.0, 1.0, 1.0));
        const int first = count >= 7 ? 4 : 3;
        mModel.mColors.push_back(hasColor ? VQmtVector4(values[first], values[first + 1], values[first + 2], 1.0)
                                          : VQmtVector4(1.0, 1.0, 1.0, 1.0));
    }
    return true;
}

// Splits a face corner into its numbers as written, not yet resolved: "7" gives 7, 0, 0, "7/2"
// gives 7, 2, 0, "7//5" gives 7, 0, 5 and "7/2/5" all three. Only a missing position makes it
// false. As a part left out and a part written as 0 both give 0, texts tells them apart: it is
// empty for the first. The views in texts point into token and live no longer than it.
bool VObjParser::ParseVertexGroup(std::string_view token, int64_t& position, int64_t& texture, int64_t& normal,
                                  std::string_view* texts)
{
    position = texture = normal = 0;
    std::string_view ignored[3];
    // With a local array to fall back on, the code below can write the texts without asking each
    // time whether the caller wants them.
    std::string_view* text = texts != nullptr ? texts : ignored;
    text[0] = text[1] = text[2] = std::string_view();
    const char* at = token.data();
    const char* end = at + token.size();
    const char* next = nullptr;
    auto read = [&](int64_t& value, std::string_view& digits) {
        if (!VObjTokens::ReadInt(at, end, value, next))
            return false;
        digits = std::string_view(at, static_cast<size_t>(next - at));
        at = next;
        return true;
    };
    if (!read(position, text[0]))
        return false;
    if (at < end && *at == '/') {
        ++at;
        if (at < end && *at == '/') {
            // A run of slashes counts as one separator, so "7///5" reads like "7//5".
            while (at < end && *at == '/')
                ++at;
            read(normal, text[2]);
        } else {
            read(texture, text[1]);
            if (at < end && *at == '/') {
                while (at < end && *at == '/')
                    ++at;
                read(normal, text[2]);
            }
        }
    }
    return true;
}

// Turns an OBJ index into one counted from 0, negative ones counting back from the end of the list
// as it stands now. With 8 items, 1 gives 0, 8 gives 7, -1 gives 7 and -8 gives 0, while 9 and -9
// give false. Index 0 gives true with a result of -1, "no reference", so a caller that needs an
// item has to test for 0 itself.
bool VObjParser::ResolveIndex(int64_t index, size_t count, int& result)
{
    const int64_t size = static_cast<int64_t>(count);
    if (index > 0 && index <= size) {
        result = static_cast<int>(index - 1);
        return true;
    }
    if (index < 0 && -index <= size) {
        result = static_cast<int>(size + index);
        return true;
    }
    result = -1;
    return index == 0;
}

bool VObjParser::NamesNothing(std::string_view index)
{
    // "0", "-0", "+00": indices count from 1, so 0 names nothing.
    return !index.empty() && index.find_first_not_of("+-0") == std::string_view::npos;
}

// Takes the index as text so that the message shows it as the file has it, for instance "-0" or
// "+00", which a parsed number would lose.
std::string VObjParser::PastTheEnd(std::string_view index, size_t count, const char* list)
{
    const std::string text(index);
    if (NamesNothing(index))
        return "index " + text + " names no item: the " + list + " are counted from 1";
    return "index " + text + " is past the end of the " + std::to_string(count) + " " + list + " read so far";
}

void VObjParser::LosePart(LostPart& lost, std::string_view index, size_t count, const char* list)
{
    // The text is built for the first loss only; the later ones just count, which keeps a file
    // with millions of bad corners cheap and its report to one sentence.
    if (lost.mCorners++ == 0)
        lost.mFirst = "Line " + std::to_string(mLine) + ": " + PastTheEnd(index, count, list);
}

void VObjParser::ReportLostPart(const LostPart& lost, const char* part)
{
    if (lost.mCorners == 0)
        return;
    // Past the message cap too: it tells what became of the whole file.
    mMessages += lost.mFirst + "; " + std::to_string(lost.mCorners) +
                 (lost.mCorners == 1 ? " face corner is read without its " : " face corners are read without their ") +
                 part + " (the first on that line).\n";
}

void VObjParser::ReportLostCorners()
{
    const LostPart& lost = mLostPositions;
    if (lost.mCorners == 0)
        return;
    std::string text = lost.mFirst + "; " + std::to_string(lost.mCorners) +
                       (lost.mCorners == 1 ? " face corner is" : " face corners are") +
                       " left out (the first on that line)";
    // Only faces that fell below three corners through lost positions are counted here; those
    // written with fewer have a message of their own from ReadFace.
    if (lost.mFaces > 0)
        text += ", and " + std::to_string(lost.mFaces) +
                (lost.mFaces == 1 ? " face left with fewer than three corners is"
                                  : " faces left with fewer than three corners are") +
                " left out";
    mMessages += text + ".\n";
}

// Adds one face to the current group. A bad face never fails the parse: each way out after
// BeginFace calls EndFace, with false when the face is to be left out, and returns true.
bool VObjParser::ReadFace(std::string_view rest)
{
    // mGroup is -1 until the first face after a "g" line, so a group that is named but gets no
    // face makes no mesh. The key is in lower case: "Wheel" and "wheel" share one mesh, which
    // keeps the spelling met first.
    if (mGroup < 0) {
        const std::string key = Lower(mGroupName);
        auto found = mGroupIndex.find(key);
        if (found == mGroupIndex.end()) {
            found = mGroupIndex.emplace(key, static_cast<int>(mModel.mGroups.size())).first;
            mModel.mGroups.emplace_back(mGroupName);
        }
        mGroup = found->second;
    }
    VObjMesh& mesh = mModel.mGroups[static_cast<size_t>(mGroup)];
    mesh.BeginFace(mSmoothingGroup, mMaterial);
    VObjTokens tokens(rest);
    int count = 0;
    int lost = 0;
    std::string firstLost;
    for (std::string_view token = tokens.NextWord(); !token.empty(); token = tokens.NextWord()) {
        int64_t position = 0;
        int64_t texture = 0;
        int64_t normal = 0;
        std::string_view texts[3];
        if (!ParseVertexGroup(token, position, texture, normal, texts)) {
            mesh.EndFace(false);
            DropFace("the face corner " + Quoted(token) + " names no position");
            AddMessage("Line " + std::to_string(mLine) + ": the face corner " + Quoted(token) +
                       " names no position; the face is left out.\n");
            return true;
        }
        // A corner whose position resolves to none (0, or past the
        // positions read so far) is left out and the face goes on with the
        // others.
        VIndexGroup corner;
        // The test for 0 comes first because ResolveIndex accepts 0 as "no reference", which is
        // fine for a texture or normal but leaves a corner without a position.
        if (position == 0 || !ResolveIndex(position, mModel.mPositions.size(), corner.mPosition)) {
            LosePart(mLostPositions, texts[0], mModel.mPositions.size(), "positions");
            if (lost++ == 0)
                firstLost = PastTheEnd(texts[0], mModel.mPositions.size(), "positions");
            continue;
        }
        // Files in the wild hold texture coordinates and normals past the
        // end, or written as 0: the corner goes without that part and the
        // face stays. Only a part left empty ("7//5") is no reference.
        if (!ResolveIndex(texture, mModel.mTextureCoordinates.size(), corner.mTexture) || NamesNothing(texts[1]))
            LosePart(mLostTextures, texts[1], mModel.mTextureCoordinates.size(), "texture coordinates");
        if (!ResolveIndex(normal, mModel.mNormals.size(), corner.mNormal) || NamesNothing(texts[2]))
            LosePart(mLostNormals, texts[2], mModel.mNormals.size(), "normals");
        mesh.AddVertexGroup(corner);
        ++count;
    }
    if (count < 3) {
        mesh.EndFace(false);
        // count + lost is the number of corners written. With 8 positions, "f 1 2" has 2 and is
        // reported on its own line; "f 1 2 99" has 3 of which one is lost, so the lost index is
        // the reason and the face joins the summary of lost positions; "f 1 2 3 99" keeps three
        // corners and stays.
        DropFace(count + lost < 3 ? std::string("a face needs three corners") : firstLost);
        if (count + lost < 3)
            AddMessage("Line " + std::to_string(mLine) + ": a face needs three corners; the face is left out.\n");
        else
            ++mLostPositions.mFaces;
        return true;
    }
    mesh.EndFace(true);
    return true;
}

// Remembers the first reason only, for NothingToImport to quote when no face at all is kept.
void VObjParser::DropFace(const std::string& reason)
{
    if (mFirstDroppedFace.empty())
        mFirstDroppedFace = "line " + std::to_string(mLine) + ": " + reason;
}

void VObjParser::ReadGroup(std::string_view rest)
{
    // "g a b c" names the group "a_b c".
    std::string name(rest);
    const size_t blank = name.find_first_of(" \t\v\f\r");
    if (blank != std::string::npos)
        name[blank] = '_';
    mGroupName = name.empty() ? "default" : name;
    // Only forgets the mesh index; ReadFace finds or creates the mesh for the new name when a face
    // comes.
    mGroup = -1;
}

void VObjParser::ReadSmoothingGroup(std::string_view rest)
{
    VObjTokens tokens(rest);
    int64_t value = 0;
    if (tokens.NextInt(value)) {
        // A number that does not fit an int leaves the smoothing group as it was, as does any word
        // other than "off".
        if (value >= INT32_MIN && value <= INT32_MAX)
            mSmoothingGroup = static_cast<int>(value);
        return;
    }
    if (tokens.NextWord() == "off")
        mSmoothingGroup = 0;
}

// Returns a stream that the caller has to close, or nullptr with the reason in why. The path is
// recorded in mOpenedFiles only once the stream exists.
FILE* VObjParser::OpenLibrary(const std::string& path, std::string& why)
{
    // Opened only when it is a regular file, and without waiting: a FIFO
    // named by the file would keep the read waiting for a writer.
    const int descriptor = VMediaFile::OpenRegular(path.c_str(), &why);
    if (descriptor < 0)
        return nullptr;
    FILE* library = ::fdopen(descriptor, "rb");
    if (library == nullptr) {
        // errno is read before close, which may change it. The descriptor has to be closed here
        // because only a successful fdopen hands it over to the stream.
        why = std::strerror(errno);
        ::close(descriptor);
        return nullptr;
    }
    mOpenedFiles.push_back(path);
    return library;
}

void VObjParser::OpenLibraries(std::string_view rest)
{
    // "mtllib a.mtl b.mtl" names two libraries; a rest with blanks that
    // names one existing file whole ("mtllib my scene.mtl", as other
    // programs write a name with a blank) is that one file.
    const std::string_view whole = VObjTokens::Trim(rest);
    if (whole.find_first_of(" \t\v\f\r") != std::string_view::npos) {
        std::string path;
        std::string why;
        struct stat info;
        // Once the whole name exists as a path the choice is final: if it then cannot be opened,
        // that is reported, and the name is not split into words. If it does not exist, why is
        // dropped and the words are tried one by one below.
        if (mPaths.Resolve(std::string(whole), path, why) && ::stat(path.c_str(), &info) == 0) {
            if (FILE* library = OpenLibrary(path, why))
                ReadLibrary(whole, library);
            else
                AddMessage("The material library " + Quoted(whole) + " is not read: " + Quoted(path) + ": " + why +
                           ".\n");
            return;
        }
    }
    VObjTokens tokens(rest);
    bool any = false;
    for (std::string_view token = tokens.NextWord(); !token.empty(); token = tokens.NextWord()) {
        any = true;
        std::string path;
        std::string why;
        if (!mPaths.Resolve(std::string(token), path, why)) {
            AddMessage("The material library " + Quoted(token) + " is not read: " + why + ".\n");
            continue;
        }
        FILE* library = OpenLibrary(path, why);
        if (library == nullptr) {
            AddMessage("The material library " + Quoted(token) + " is not read: " + Quoted(path) + ": " + why + ".\n");
            continue;
        }
        ReadLibrary(token, library);
    }
    // Each library that could not be read is named above, once.
    if (!any)
        AddMessage("The statement \"mtllib\" of line " + std::to_string(mLine) + " names no material library.\n");
}

// Closes library in every case. Entries that were read before an error stay in the model and are
// indexed like the others, so the materials of a damaged library remain usable up to that point.
bool VObjParser::ReadLibrary(std::string_view name, FILE* library)
{
    // Several libraries append to the one list, so only the entries from here on are new and have
    // their names indexed and their map names translated; doing the earlier ones again would pass
    // their names through NameOf twice.
    const size_t first = mModel.mLibraryEntries.size();
    std::string error;
    const bool whole = VObjMtlParser::Parse(library, mModel.mLibraryEntries, error);
    if (!whole)
        AddMessage("The material library " + Quoted(name) + " could not be read whole: " + error + ".\n");
    std::fclose(library);
    for (size_t i = first; i < mModel.mLibraryEntries.size(); ++i) {
        VObjMtlEntry& entry = mModel.mLibraryEntries[i];
        // emplace leaves a name that is already there alone, so of two materials with the same
        // name the first one read is found.
        mEntryIndex.emplace(entry.mName, static_cast<int>(i));
        if (entry.mHasDiffuseMap && !entry.mDiffuseMap.empty())
            entry.mDiffuseMap = mPaths.NameOf(entry.mDiffuseMap);
    }
    return whole;
}

// Makes the named material current for the faces and surfaces that follow. Slots are keyed in
// lower case, library entries by exact name: once "Red" is found, "usemtl red" uses the same slot,
// but "red" alone does not find the entry "Red". A line without a name changes nothing.
void VObjParser::UseMaterial(std::string_view rest)
{
    VObjTokens tokens(rest);
    const std::string_view name = tokens.NextWord();
    if (name.empty())
        return;
    const std::string key = Lower(name);
    auto slot = mMaterialIndex.find(key);
    // A slot whose entry was not found does not count as done: the lookup runs again, so a
    // "usemtl" repeated after a later "mtllib" can still succeed and fill the same slot.
    if (slot != mMaterialIndex.end() && mModel.mMaterials[static_cast<size_t>(slot->second)].mEntry >= 0) {
        mMaterial = slot->second;
        return;
    }
    if (slot == mMaterialIndex.end()) {
        slot = mMaterialIndex.emplace(key, static_cast<int>(mModel.mMaterials.size())).first;
        VObjModel::MaterialSlot added;
        added.mName = std::string(name);
        mModel.mMaterials.push_back(added);
    }
    // The library search compares names exactly.
    const auto entry = mEntryIndex.find(std::string(name));
    if (entry == mEntryIndex.end()) {
        AddMessage("Unable to read material \"" + std::string(name) + "\" in .mtl file\n");
        // Later faces are then without a material instead of silently keeping the former one.
        mMaterial = -1;
        return;
    }
    mModel.mMaterials[static_cast<size_t>(slot->second)].mEntry = entry->second;
    if (mModel.mLibraryEntries[static_cast<size_t>(entry->second)].mHasDiffuseMap)
        mModel.mTextured = true;
    mMaterial = slot->second;
}

void VObjParser::ReadCurveType(std::string_view rest)
{
    VObjTokens tokens(rest);
    std::string_view word = tokens.NextWord();
    bool rational = false;
    if (word == "rat") {
        rational = true;
        word = tokens.NextWord();
    }
    // The order is tied to VObjSurf::ECurveType, whose value is the place in this table plus one:
    // "bezier", at place 1, becomes 2. A word that is not in the table leaves the former type in
    // force.
    static const char* const kTypes[] = {"bmatrix", "bezier", "bspline", "cardinal", "taylor"};
    mRational = rational;
    for (int i = 0; i < 5; ++i) {
        if (word == kTypes[i])
            mCurveType = static_cast<VObjSurf::ECurveType>(i + 1);
    }
}

// Each direction is set only when its number is there and fits an int: "deg 3" changes U and
// leaves V as it was, and an unusable first number ends the reading before the second.
void VObjParser::ReadDegrees(std::string_view rest)
{
    VObjTokens tokens(rest);
    int64_t value = 0;
    if (tokens.NextInt(value) && value >= INT32_MIN && value <= INT32_MAX)
        mDegreeU = static_cast<int>(value);
    else
        return;
    if (tokens.NextInt(value) && value >= INT32_MIN && value <= INT32_MAX)
        mDegreeV = static_cast<int>(value);
}

bool VObjParser::BeginSurface(std::string_view rest)
{
    if (mCurveType == VObjSurf::eNone)
        return Fail("a surface (\"surf\") comes before any curve type (\"cstype\")");
    // The surface takes copies of the type, degrees and material in force at this line. It goes
    // into the model at once, so that the "parm" and "end" lines of the block can reach it as the
    // last surface.
    mModel.mSurfaces.emplace_back(mCurveType, mRational, mDegreeU, mDegreeV, mMaterial);
    mBlock = eSurfaceBlock;
    mBlockLine = mLine;
    VObjSurf& surface = mModel.mSurfaces.back();
    VObjTokens tokens(rest);
    // "surf s0 s1 t0 t1 v1 v2 ...": fewer than four words read nothing.
    std::string_view words[4];
    for (std::string_view& word : words) {
        word = tokens.NextWord();
        if (word.empty())
            return true;
    }
    double* range[4] = {&surface.mS0, &surface.mS1, &surface.mT0, &surface.mT1};
    for (int i = 0; i < 4; ++i) {
        if (!ReadNumber(words[i], *range[i]))
            return false;
    }
    for (std::string_view token = tokens.NextWord(); !token.empty(); token = tokens.NextWord()) {
        int64_t position = 0;
        int64_t texture = 0;
        int64_t normal = 0;
        // A token without a position, or with position 0, ends the list of control points; those
        // read before it stay.
        if (!ParseVertexGroup(token, position, texture, normal) || position == 0)
            break;
        const int64_t count = static_cast<int64_t>(mModel.mPositions.size());
        // Resolved against the positions read so far, like a face: with 20 positions, 20 and -1
        // both store 19. A point out of range is skipped with a message, and the surface goes on
        // with the rest.
        if (position > 0 && position <= count)
            surface.mControlPoints.push_back(static_cast<int>(position - 1));
        else if (position < 0 && -position <= count)
            surface.mControlPoints.push_back(static_cast<int>(count + position));
        else
            AddMessage("Line " + std::to_string(mLine) + ": the surface point " + Quoted(token) +
                       " is past the end of the positions; it is left out.\n");
    }
    return true;
}

bool VObjParser::HandleBlockLine(std::string_view keyword, std::string_view rest)
{
    if (keyword == "end") {
        // "g" lines inside the block are ignored, so this is still the group that was current at
        // "surf".
        if (mBlock == eSurfaceBlock)
            mModel.mSurfaces.back().mGroupName = mGroupName;
        mBlock = eNoBlock;
        return true;
    }
    // A curve block is read only to find its "end"; in a surface block, trimming and other
    // statements besides "parm" are passed over without a message.
    if (mBlock != eSurfaceBlock || keyword != "parm")
        return true;
    // "parm u ..." / "parm v ...": the knot values of the direction; another
    // direction ("parm w") and a line of one word add nothing.
    VObjTokens tokens(rest);
    const std::string_view direction = tokens.NextWord();
    if (direction.empty() || tokens.AtEnd())
        return true;
    std::vector<double> values;
    for (std::string_view word = tokens.NextWord(); !word.empty(); word = tokens.NextWord()) {
        double value = 0.0;
        if (!ReadNumber(word, value))
            return false;
        values.push_back(value);
    }
    // All values are parsed before any is handed over, so a line with a refused number adds none
    // of its knots.
    mModel.mSurfaces.back().AddParms(direction[0], values);
    return true;
}
