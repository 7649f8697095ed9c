/*
 * Reads and writes the start of a scene file: a 27-byte binary head or an ASCII comment line, then
 * an extension record with version, encryption type, time stamp and camera settings.
 * ProjectReadHeader tries the binary head, then the ASCII one, lets the extension replace the
 * version, stacks decrypting and buffering layers and loads the section positions. Writing mirrors
 * this with a begin step, the extension record and an end step that adds the key and layers and
 * starts a section. Both directions share VQmtImpl, whose mBinary, mSwap, mFileVersion and
 * mEncrypted steer the later steps.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// The file header and its extended header, read and written.

using namespace VQmtFormat;

namespace {

// ASCII: from the start of the file, whether a whole record line follows
// its comment lines. A header promises the file's records (the header
// extension, then the main section); a file that ends before the first of
// them, or inside its line, was cut short. Returns 0 when a record's line
// follows whole, else the line (from 1) at which the file ends, with
// insideRecord telling whether it ends inside the record's line. The
// layer's position is kept.
int AsciiEndBeforeMainSection(VChainedFile& layer, long start, bool& insideRecord)
{
    const long saved = layer.GetPosition();
    layer.SetPosition(start);
    char piece[4096];
    int line = 1;
    bool lineStart = true;
    bool inRecord = false;
    int found = 0;
    for (;;) {
        // Reading runs to the end of the file if no record line completes. For "; head", an empty
        // line and then "Obj" without a newline, the result is 3 with insideRecord true; without
        // "Obj" it is 3 with insideRecord false.
        if (!layer.ReadString(piece, sizeof(piece))) {
            found = line;
            insideRecord = inRecord;
            break;
        }
        const size_t length = strnlen(piece, sizeof(piece) - 1);
        const bool whole = length > 0 && piece[length - 1] == '\n';
        // Only the first piece of a line decides what the line is. A comment longer than the
        // buffer arrives in several pieces, and its later ones must not be taken for a record.
        if (lineStart && !inRecord) {
            size_t skip = 0;
            while (skip < length && (piece[skip] == ' ' || piece[skip] == '\t' || piece[skip] == '\r' ||
                                     piece[skip] == '\n'))
                ++skip;
            inRecord = skip < length && piece[skip] != ';';
        }
        // The first record's line has been read to its end.
        if (inRecord && whole)
            break;
        // The line number advances on a newline, not per piece, so long lines are counted once.
        lineStart = whole;
        if (whole)
            ++line;
    }
    // Clears whatever error reading up to the end left on the layer, so that the caller can go on
    // from the saved position.
    layer.ClearError();
    layer.SetPosition(saved);
    return found;
}

// Binary: whether the fixed head starts with the magic text and its end mark.
bool IsBinaryHead(const unsigned char* header, size_t length)
{
    // The length test comes first because it guards the read of header[20]. The magic is compared
    // without regard to case.
    return length >= kMagicLength + 1 &&
           strncasecmp(reinterpret_cast<const char*>(header), kMagic, kMagicLength) == 0 && header[20] == 0;
}

// ASCII: the version that the first line of an ASCII file gives
// ("; <product> <major>.<minor>[.<revision>] project file"); false when the
// line is no such head.
bool ParseAsciiHead(const char* line, int& fileVersion)
{
    char marker = 0, separator1 = 0, separator2 = 0;
    char product[64] = {}, word1[64] = {}, word2[64] = {};
    int major = 0, minor = 0, revision = 0;
    bool shortForm = false;
    // Tries the long form first, as in "; QMT 6.1.0 project file", which yields nine values. The
    // width 63 leaves room for the terminating NUL in the 64-byte arrays.
    if (std::sscanf(line, "%c %63s %d%c%d%c%d %63s %63s", &marker, product, &major, &separator1, &minor, &separator2,
                    &revision, word1, word2) != 9) {
        // For a short head such as "4.5 project" the first attempt has already stored the blank
        // after 5 in separator2. Setting it to '.' lets the check shared by both forms pass.
        revision = 0;
        separator2 = '.';
        shortForm = true;
        if (std::sscanf(line, "%c %63s %d%c%d %63s %63s", &marker, product, &major, &separator1, &minor, word1,
                        word2) != 7)
            return false;
    }
    if (marker != ';' || separator1 != '.' || separator2 != '.' || strcasecmp(word1, "project") != 0 ||
        strcasecmp(word2, "file") != 0)
        return false;
    // Short heads of this one product take their version from the table: 4.5 becomes 4050, where
    // the formula below would give 4500. Pairs that are not listed fall through to the formula.
    if (shortForm && std::strcmp(product, "Tavimor") == 0) {
        static const struct
        {
            int major, minor, version;
        } kOlder[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000}, {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
        for (const auto& older : kOlder) {
            if (older.major == major && older.minor == minor) {
                fileVersion = older.version;
                return true;
            }
        }
    }
    // 6.1.0 becomes 6100. Minor keeps its last digit and revision its last two, so 6.12.3 becomes
    // 6203. The modulus on major keeps the sum within 32 bits: the largest is 4294965999.
    const uint32_t version = (static_cast<uint32_t>(major) % 4294966u) * 1000u +
                             (static_cast<uint32_t>(minor) % 10u) * 100u + static_cast<uint32_t>(revision) % 100u;
    fileVersion = static_cast<int>(version);
    return true;
}

// ASCII: whether the whole text (a file that ends in its first line) is
// the start of a head line "; <product> <version> project file".
bool IsAsciiHeadStart(const char* text)
{
    // The helpers below share this cursor and advance it as far as the text matches, so where it
    // stops tells a cut text from a wrong one.
    const char* at = text;
    auto blanks = [&at] {
        const char* from = at;
        while (*at == ' ' || *at == '\t')
            ++at;
        return at != from;
    };
    auto word = [&at](auto accept) {
        const char* from = at;
        while (*at != '\0' && accept(*at))
            ++at;
        return at != from;
    };
    // On a partial match this returns false but leaves the cursor at the mismatch; when the text
    // itself ran out, that is the terminating NUL.
    auto keyword = [&at](const char* expected) {
        while (*at != '\0' && *expected != '\0' && std::tolower(static_cast<unsigned char>(*at)) == *expected) {
            ++at;
            ++expected;
        }
        return *expected == '\0';
    };
    if (*at++ != ';')
        return false;
    const auto notBlank = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    const auto versionCharacter = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; };
    // Each part, then the blanks after it: the text may end anywhere.
    if (*at == '\0' || !blanks() || *at == '\0' || !word(notBlank) || *at == '\0' || !blanks() || *at == '\0' ||
        !word(versionCharacter) || *at == '\0' || !blanks() || *at == '\0' || !keyword("project") ||
        *at == '\0' || !blanks() || *at == '\0' || !keyword("file"))
        return *at == '\0';
    return *at == '\0' || *at == '\r';
}

} // namespace

// ---------------------------------------------------------------------------
// Reading the header

VQmt::EHead VQmt::ExamineHead(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return eNoHead;
    if (IsBinaryHead(reinterpret_cast<const unsigned char*>(bytes), length))
        return length < kBinaryHeaderLength ? eCutHead : eWholeHead;
    // The first bytes of the binary head, and no more.
    if (length <= kMagicLength && strncasecmp(bytes, kMagic, length) == 0)
        return eCutHead;
    // The bytes need not be NUL-terminated, while the parsers below expect a string, so at most 63
    // of them are copied into a zeroed buffer.
    char line[64] = {};
    std::memcpy(line, bytes, std::min(length, sizeof(line) - 1));
    int version = 0;
    if (ParseAsciiHead(line, version))
        return eWholeHead;
    // A text of 64 bytes or more was shortened by the copy, so the end of line would not be the
    // end of the text. For "; QMT 6.1.0 pro" the cursor reaches the end inside "project", which
    // makes it a cut head.
    return length < sizeof(line) && IsAsciiHeadStart(line) ? eCutHead : eNoHead;
}

// On failure the position is put back so that ASCIIReadHeader can examine the same bytes; on
// success it stays just behind the 27-byte head.
bool VQmt::BinaryReadHeader()
{
    VQmtImpl& d = *mImpl;
    const long start = d.Layer()->GetPosition();
    unsigned char header[kBinaryHeaderLength];
    if (d.Layer()->Read(header, sizeof(header)) != sizeof(header) || !IsBinaryHead(header, sizeof(header))) {
        d.Layer()->SetPosition(start);
        return false;
    }
    // A non-zero byte 22 says that the version after it is stored in the opposite byte order. It
    // is kept in mSwap because the field list is read with the same setting.
    d.mSwap = header[22] != 0;
    uint32_t version = 0;
    // The version occupies bytes 23 to 26, which are not aligned for a direct 32-bit read.
    std::memcpy(&version, header + 23, 4);
    if (d.mSwap)
        version = __builtin_bswap32(version);
    d.mFileVersion = static_cast<int>(version);
    return true;
}

bool VQmt::ASCIIReadHeader()
{
    VQmtImpl& d = *mImpl;
    const long start = d.Layer()->GetPosition();
    char line[64] = {};
    const bool read = d.Layer()->ReadString(line, sizeof(line)) != nullptr;
    // The position goes back whether or not the line is a head, so the search for the extension
    // starts at the first line.
    d.Layer()->SetPosition(start);
    if (!read)
        return false;
    return ParseAsciiHead(line, d.mFileVersion);
}

bool VQmt::ProjectReadHeader(bool checkFormat, bool, bool openMainSection, VQmtFileHeaderInfo* info)
{
    VQmtImpl& d = *mImpl;
    // Clears the two presence flags before anything can fail, so an info object used for an
    // earlier file does not report that file's values as present.
    if (info) {
        info->mDefaultRenderResolution.mIsOK = false;
        info->mCreationTimeStampPresent = false;
    }
    bool recognised = true;
    if (BinaryReadHeader())
        d.mBinary = true;
    else if (ASCIIReadHeader())
        d.mBinary = false;
    else if (checkFormat) {
        d.SetError(eFileCorrupted, Format("File is corrupted %s", d.mOpenedPath).c_str());
        return false;
    } else {
        // Without checkFormat an unknown head is taken as ASCII version 1000. Clearing recognised
        // exempts such a file from the cut-short check further down.
        d.mBinary = false;
        d.mFileVersion = 1000;
        recognised = false;
    }
    // Based on the head's version for now; ProjectReadExtendedHeader works it out again once the
    // extension has had its say.
    d.mEmbedded = d.mFileVersion >= 2000;
    // ASCII files are never encrypted, so their lines are read through the
    // buffer from the first block on; binary ones get it after their key.
    if (!d.mBinary)
        PushReadBuffer(d);

    int position = static_cast<int>(d.Layer()->GetPosition());
    const int start = position;
    if (!ProjectReadExtendedHeader(position, info))
        return false;
    // A binary file goes on from the position that the extension read reported, an ASCII file from
    // where the search for the extension began.
    d.Layer()->SetPosition(d.mBinary ? position : start);
    // A text file whose header was recognised promises its main section:
    // one that ends before it was cut short, and is not an empty scene.
    // The readers of versions 6 and 7 check the sections they need
    // themselves, with their own reasons.
    if (!d.mBinary && recognised && d.mFileVersion < 6000) {
        bool insideRecord = false;
        const int end = AsciiEndBeforeMainSection(*d.Layer(), 0, insideRecord);
        if (end > 0) {
            char text[160];
            std::snprintf(text, sizeof(text),
                          insideRecord ? "File is corrupted: the file ends inside line %d, its first record's line "
                                         "(the file is cut short)"
                                       : "File is corrupted: the file ends at line %d, after its header, where its "
                                         "records were expected (the file is cut short)",
                          end);
            d.SetError(eFileCorrupted, text);
            return false;
        }
    }

    int major = 0, minor = 0, revision = 0;
    // This check has to follow the extension, which may have replaced the version given by the
    // head.
    ProjectConvertVersionNumber(d.mFileVersion, major, minor, revision);
    if (major > 7 || (major == 7 && !d.mQmt7Support)) {
        char text[160];
        std::snprintf(text, sizeof(text), "QMT file version %d.%d.%d is not supported in this product", major, minor,
                      revision);
        d.SetError(eVersionNotSupportedYet, text);
        // Even a refused file leaves one section entry behind, with its position and version.
        d.mSectionPositions.assign(1, position);
        d.mSectionVersions.assign(1, d.mFileVersion);
        return false;
    }

    if (d.mBinary && d.mEncrypted) {
        char key[VEncryptedFile::kKeySize];
        // Noted before the read moves the position, so that the message can name where the key was
        // expected.
        const long keyAt = d.Layer()->GetPosition();
        if (!ReadEncryptionKey(key)) {
            // Moves to the end of the file so that GetPosition gives the file's length for the
            // message.
            d.Layer()->ClearError();
            d.Layer()->Seek(2, 0);
            char text[200];
            std::snprintf(text, sizeof(text),
                          "File is corrupted: the encryption key after the file's head could not be read at byte %ld: "
                          "the file ends at byte %ld (the file is cut short or damaged there)",
                          keyAt, d.Layer()->GetPosition());
            d.SetError(eFileCorrupted, text);
            return false;
        }
        // The layer starts at the current position, just behind the key, so the key itself is read
        // plain and what follows is decrypted.
        if (!PushEncryptedLayer(d, key, VChainedFile::eRead, eFileNotOpened))
            return false;
    } else {
        d.mEncrypted = false;
    }

    if (d.mBinary) {
        // For an encrypted file the buffer goes on top of the decrypting layer and therefore holds
        // plain bytes. It must be in place before the section positions are read.
        PushReadBuffer(d);
        BinaryReadSectionPosition();
    } else
        ASCIIReadSectionPosition();
    // With openMainSection false the section positions are loaded but no section is opened.
    return openMainSection ? ProjectOpenSection(0) : true;
}

bool VQmt::ProjectReadExtendedHeader(int& position, VQmtFileHeaderInfo* info)
{
    VQmtImpl& d = *mImpl;
    position = static_cast<int>(d.Layer()->GetPosition());
    std::unique_ptr<VQmtFieldList> list(new VQmtFieldList(d.Layer(), position, d.mBinary, d.mSwap, nullptr));
    // A file without the extension is accepted: the version and encryption state found so far stay
    // as they are.
    if (!list->SetPositionToFirstBlock(kExtensionName, position))
        return true;
    if (!list->Parse()) {
        d.SetError(eFileCorrupted, list->GetParseError().empty() ? nullptr : list->GetParseError().c_str());
        return false;
    }
    // The extension's list is the current one while its fields are read;
    // the one before comes back however the reading ends (running out of
    // memory included), before the extension's list goes.
    struct CurrentList
    {
        VQmtImpl& d;
        VQmtFieldList* saved;
        ~CurrentList()
        {
            d.mCurrentList = saved;
            d.mReadField = nullptr;
            d.mReadInstance = nullptr;
            d.mReadStack.clear();
        }
    } current{d, d.mCurrentList};
    d.mCurrentList = list.get();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;

    const int headerVersion = FieldReadI("QMTHeaderVersion", 0);
    // The count is tested first because a plain read would put 0 over the head's version when the
    // field is missing. A binary head of 3000 with a QMTVersion of 5800 ends up as 5800.
    if (FieldGetInstanceCount("QMTVersion") > 0)
        d.mFileVersion = FieldReadI("QMTVersion", 0);
    d.mEmbedded = d.mFileVersion >= 2000;
    bool result = true;
    if (d.mBinary) {
        // A missing field reads as 0, which means not encrypted. ASCII files skip this test.
        const int encryption = FieldReadI("EncryptionType", 0);
        if (encryption == 0)
            d.mEncrypted = false;
        else if (encryption == 1)
            d.mEncrypted = true;
        else {
            d.SetError(eVersionNotSupportedYet, "Encryption type is not supported");
            // Reading goes on after this so that info still gets its fields; the failure is
            // returned at the end.
            result = false;
        }
    }
    if (info) {
        // Header versions decide which blocks are looked for: the camera from 1001, the time stamp
        // and creator from 1002, the flags from 1003.
        if (headerVersion > 1000 && FieldReadBegin("CurrentCameraResolution")) {
            if (FieldReadBlockBegin()) {
                VDefaultRenderResolution& resolution = info->mDefaultRenderResolution;
                resolution.mCameraName = FieldReadC("CameraName", "");
                resolution.mResolutionMode = FieldReadC("CameraResolutionMode", "");
                resolution.mResolutionW = FieldReadD("CameraResolutionW", 0.0);
                resolution.mResolutionH = FieldReadD("CameraResolutionH", 0.0);
                // Marks the four values as usable; ProjectWrite_WriteExtendedHeader leaves the
                // camera block out when this is not set.
                resolution.mIsOK = true;
            }
            FieldReadBlockEnd();
            FieldReadEnd();
        }
        if (headerVersion > 1001) {
            if (FieldReadBegin("CreationTimeStamp")) {
                // A block without a Version reads as 0 and fails the test, which leaves
                // mCreationTimeStampPresent false and the stamp untouched.
                if (FieldReadBlockBegin() && FieldReadI("Version", 0) >= 1000) {
                    kLocalTime& stamp = info->mCreationTimeStamp;
                    info->mCreationTimeStampPresent = true;
                    stamp.mYear = FieldReadI("Year", 0);
                    stamp.mMonth = FieldReadI("Month", 0);
                    stamp.mDay = FieldReadI("Day", 0);
                    stamp.mHour = FieldReadI("Hour", 0);
                    stamp.mMinute = FieldReadI("Minute", 0);
                    stamp.mSecond = FieldReadI("Second", 0);
                    stamp.mMillisecond = FieldReadI("Millisecond", 0);
                }
                FieldReadBlockEnd();
                FieldReadEnd();
            }
            info->mCreator = FieldReadC("Creator", "");
        }
        if (headerVersion > 1002 && FieldReadBegin("OtherFlags")) {
            if (FieldReadBlockBegin())
                info->mPLE = FieldReadI("FlagPLE", 0) == 1;
            FieldReadBlockEnd();
            FieldReadEnd();
        }
        // The hook runs only if the encryption type was accepted, so that its own result cannot
        // cover that failure.
        if (result)
            result = info->ReadExtendedHeaderInformation(this);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Writing the header

bool VQmt::ProjectWriteHeader(VQmtFileHeaderInfo* info)
{
    if (!ProjectWrite_BeginFileHeader())
        return false;
    FieldWriteBegin(kExtensionName);
    FieldWriteBlockBegin();
    ProjectWrite_WriteExtendedHeader(info);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    // Errors from the field calls gather in the file's last error, so one test covers the whole
    // record before the key and the first section are written; -1 stands for no error.
    if (GetLastErrorID() != -1)
        return false;
    return ProjectWrite_EndFileHeader();
}

bool VQmt::ProjectWrite_BeginFileHeader()
{
    VQmtImpl& d = *mImpl;
    if (!d.Layer() || !d.Layer()->IsOpened()) {
        // An error that is already set is kept, since it tells more than the general message here.
        if (d.mError.GetLastErrorID() == -1)
            d.SetError(eFileNotCreated, Format("Unable to create file %s", d.mOpenedPath).c_str());
        return false;
    }
    d.ResetWriteState();
    if (d.mBinary) {
        // Layout: magic in bytes 0 to 19, NUL in 20, 0x1A in 21, the swap flag in 22 and the
        // version in 23 to 26. IsBinaryHead and BinaryReadHeader rely on these offsets.
        unsigned char header[kBinaryHeaderLength] = {};
        std::memcpy(header, kMagic, kMagicLength);
        header[20] = 0x00;
        header[21] = 0x1A;
        header[22] = d.mSwap ? 1 : 0;
        // Versions below 6000 are stored as 3000 in the head, while the extension's QMTVersion
        // carries the real number: 5800 is written as 3000 here and restored on reading.
        uint32_t version = d.mFileVersion < 6000 ? 3000u : static_cast<uint32_t>(d.mFileVersion);
        if (d.mSwap)
            version = __builtin_bswap32(version);
        std::memcpy(header + 23, &version, 4);
        d.WriteBytes(header, sizeof(header));
    } else {
        int major = 0, minor = 0, revision = 0;
        ProjectConvertVersionNumber(d.mFileVersion, major, minor, revision);
        char line[128];
        // ParseAsciiHead must be able to read this line back, so the marker, the dots and the
        // words "project file" have to stay as they are.
        std::snprintf(line, sizeof(line), "; QMT %d.%d.%d project file\n", major, minor, revision);
        d.WriteText(line);
        d.WriteText("; ");
        d.WriteText(kCreatorHeader);
        d.WriteText("\n;\n; ");
        d.WriteText(std::string(52, '-').c_str());
        d.WriteText("\n\n");
    }
    d.mSectionMode = 1;
    // The writes above are not tested one by one; the layer's error state is checked here once,
    // before the file's error decides the result.
    d.CheckLayerError();
    return d.mError.GetLastErrorID() == -1;
}

// Leaves the record open: fields written next land inside it, until ProjectWrite_EndExtendedHeader
// closes the block and the field.
bool VQmt::ProjectWrite_BeginExtendedHeader()
{
    FieldWriteBegin(kExtensionName);
    FieldWriteBlockBegin();
    return GetLastErrorID() == -1;
}

bool VQmt::ProjectWrite_EndExtendedHeader()
{
    FieldWriteBlockEnd();
    FieldWriteEnd();
    return GetLastErrorID() == -1;
}

bool VQmt::ProjectWrite_WriteExtendedHeader(const VQmtFileHeaderInfo* info)
{
    VQmtImpl& d = *mImpl;
    // ProjectReadExtendedHeader compares this number with its thresholds; 1003 is above 1002, so
    // the three version-dependent parts are read back.
    FieldWriteI("QMTHeaderVersion", 1003);
    FieldWriteI("QMTVersion", d.mFileVersion);
    if (d.mBinary)
        FieldWriteI("EncryptionType", d.mEncrypted ? 1 : 0);
    // The camera block needs both the flag and a non-empty resolution mode; otherwise it is left
    // out, which the reader accepts.
    if (info && info->mDefaultRenderResolution.mIsOK && !info->mDefaultRenderResolution.mResolutionMode.IsEmpty()) {
        const VDefaultRenderResolution& resolution = info->mDefaultRenderResolution;
        FieldWriteBegin("CurrentCameraResolution");
        FieldWriteBlockBegin();
        FieldWriteC("CameraName", resolution.mCameraName);
        FieldWriteC("CameraResolutionMode", resolution.mResolutionMode);
        FieldWriteBegin("CameraResolutionW");
        FieldWriteD(resolution.mResolutionW);
        FieldWriteEnd();
        FieldWriteBegin("CameraResolutionH");
        FieldWriteD(resolution.mResolutionH);
        FieldWriteEnd();
        FieldWriteBlockEnd();
        FieldWriteEnd();
    }
    // The stamp comes from the file's own creation time, not from info, so it is written even when
    // info is null.
    const kLocalTime& time = d.mCreationTime;
    FieldWriteBegin("CreationTimeStamp");
    FieldWriteBlockBegin();
    // The reader ignores a time stamp whose Version is below 1000.
    FieldWriteI("Version", 1000);
    FieldWriteI("Year", time.mYear);
    FieldWriteI("Month", time.mMonth);
    FieldWriteI("Day", time.mDay);
    FieldWriteI("Hour", time.mHour);
    FieldWriteI("Minute", time.mMinute);
    FieldWriteI("Second", time.mSecond);
    FieldWriteI("Millisecond", time.mMillisecond);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    FieldWriteC("Creator", kCreatorHeader);
    FieldWriteBegin("OtherFlags");
    FieldWriteBlockBegin();
    FieldWriteI("FlagPLE", 0);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    return GetLastErrorID() == -1;
}

// Writes the complete extension record, opening and closing included, but neither the file head
// before it nor the key and section after it.
bool VQmt::ProjectWriteExtendedHeader(VQmtFileHeaderInfo* info)
{
    FieldWriteBegin(kExtensionName);
    FieldWriteBlockBegin();
    ProjectWrite_WriteExtendedHeader(info);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    return GetLastErrorID() == -1;
}

bool VQmt::ProjectWrite_EndFileHeader()
{
    VQmtImpl& d = *mImpl;
    if (d.mError.GetLastErrorID() != -1 || !d.Layer() || !d.Layer()->IsOpened())
        return false;
    if (d.mBinary && d.mEncrypted) {
        // The extension's field list has to be finished before the key is written, so that the key
        // lands behind it and not among its records.
        d.BinaryCloseFieldList(0);
        char key[VEncryptedFile::kKeySize];
        // The key goes out before the encrypting layer is pushed, so it is stored plain, where
        // ProjectReadHeader reads it. The same key then sets up the layer.
        if (!WriteEncryptionKey(key)) {
            d.SetError(eNoSpaceLeft);
            return false;
        }
        if (!PushEncryptedLayer(d, key, VChainedFile::eWrite, eFileNotCreated))
            return false;
    }
    // Sits above the encrypting layer, so record headers are completed as plain bytes before
    // encryption. An ASCII file gets no buffer here.
    PushWriteBuffer(d);
    // Taken after the key and layers are in place, so the section starts behind them. The current
    // index is that of the entry just added: with one entry it is 0.
    d.mSectionPositions.push_back(static_cast<int>(d.Layer()->GetPosition()));
    d.mSectionVersions.push_back(d.mFileVersion);
    d.mCurrentSection = static_cast<int>(d.mSectionPositions.size()) - 1;
    d.mSectionMode = 1;
    ProjectWriteSectionHeader();
    d.CheckLayerError();
    return d.mError.GetLastErrorID() == -1;
}
