#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/VQmtXRefManager.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace
{
// Constants of the file format: the same for every file and every build.
// They protect against accidental damage and casual editing, not against an
// attacker (the cipher key travels in the file).
const char kMagic[] = "Velstro QMT Binary  ";
const size_t kMagicLength = 20;
const size_t kBinaryHeaderLength = 27;
const unsigned char kExtensionCode[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                          0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
const char kScrambleKey[5] = {'V', 'q', '7', '#', 'k'};
const unsigned char kChainSeed = 0x5C;
const unsigned char kSourceCompanyId[16] = {0x43, 0x6f, 0x72, 0x76, 0x61, 0x6e, 0x74, 0x61,
                                            0x2d, 0x51, 0x4d, 0x54, 0x2d, 0x53, 0x44, 0x4b};
const unsigned char kEncryptionCode[16] = {0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15,
                                           0xf3, 0x9c, 0xc0, 0x60, 0x5c, 0xed, 0xc8, 0x34};
const int kKeyBlockLength = 160;
const int kKeyOffsetInBlock = 72;
const int kFooterLength = 144;

const char kCreatorHeader[] = "QMT SDK/QMT Plugins version 2009.1";
const char kCreatorSection[] = "QMT SDK/QMT Plugins build 20080516";

const char kExtensionName[] = "QMTHeaderExtension";

std::string Format(const char* format, const char* argument)
{
    const int length = std::snprintf(nullptr, 0, format, argument ? argument : "");
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, argument ? argument : "");
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

VString FolderOf(const char* path)
{
    if (!path || !std::strchr(path, '/'))
        return VString("");
    return ExtractDirectory(path);
}

VString WithSlash(const VString& folder)
{
    const size_t length = folder.GetLen();
    if (length > 0 && (folder[length - 1] == '/' || folder[length - 1] == '\\'))
        return folder;
    return folder + "/";
}

bool ExtensionIs(const char* path, const char* extension)
{
    return strcasecmp(ExtractFileExtension(path), extension) == 0;
}

// The password scramble over bytes: each byte chains on the previous
// scrambled one.
std::string Scramble(const std::string& in)
{
    const std::string source = in.empty() ? std::string(1, '\0') : in;
    std::string out(source.size(), '\0');
    unsigned char previous = 0;
    for (size_t i = 0; i < source.size(); ++i)
    {
        const unsigned char p = static_cast<unsigned char>(source[i]);
        const unsigned char c = i == 0 ? static_cast<unsigned char>(p ^ kChainSeed)
                                       : static_cast<unsigned char>(kScrambleKey[i % 5] ^ p ^ previous);
        out[i] = static_cast<char>(c);
        previous = c;
    }
    return out;
}

std::string Unscramble(const std::string& in)
{
    std::string out;
    unsigned char previous = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        const unsigned char p = i == 0 ? static_cast<unsigned char>(c ^ kChainSeed)
                                       : static_cast<unsigned char>(kScrambleKey[i % 5] ^ c ^ previous);
        if (p == 0)
            break;
        out += static_cast<char>(p);
        previous = c;
    }
    return out;
}

// A text value stored as B, NUL, 0x01, A stands for A::B.
std::string JoinStoredText(const char* data, int size)
{
    if (!data || size <= 0)
        return std::string();
    const std::string stored(data, static_cast<size_t>(size));
    const size_t nul = stored.find('\0');
    if (nul != std::string::npos && nul + 1 < stored.size() && stored[nul + 1] == '\x01')
        return stored.substr(nul + 2) + "::" + stored.substr(0, nul);
    return stored;
}

// The first 16 characters of the reordered creation time, padded with zeros.
void MangledKey(const VString& mangled, char* key)
{
    std::memset(key, '0', 16);
    std::memcpy(key, mangled.Buffer(), mangled.GetLen() < 16 ? mangled.GetLen() : 16);
}

mode_t NewFileMode(const char* target)
{
    struct stat info;
    if (target && stat(target, &info) == 0)
        return info.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Puts an encrypting layer with the key over the current layer, starting at
// its present position.
void PushEncryptedLayer(VQmt::VQmtImpl& d, const char* key, VChainedFile::EMode mode)
{
    d.mCurrentLayer = new VEncryptedFile(reinterpret_cast<const unsigned char*>(key),
                                         static_cast<int>(d.mCurrentLayer->GetPosition()), d.mCurrentLayer, mode, true);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

VQmt::VQmt() : mImpl(new VQmtImpl())
{
}

VQmt::~VQmt()
{
    ProjectClose(nullptr, nullptr);
    delete mImpl;
}

// ---------------------------------------------------------------------------
// Opening

bool VQmt::OpenStorage(const char* path, int openMode)
{
    VQmtImpl& d = *mImpl;
    if (openMode == 2 && d.mCurrentLayer->Open(path, "r+b"))
    {
        d.mOpenMode = 2;
        return true;
    }
    if (d.mCurrentLayer->Open(path, "rb"))
    {
        d.mOpenMode = 0;
        return true;
    }
    return false;
}

// Every file starts without the previous file's error.
static void StartFresh(VQmt::VQmtImpl& d)
{
    d.mError.ClearLastError();
    d.mBaseLayer = new VChainedFile(0, nullptr, VChainedFile::eClosed, false);
    d.mCurrentLayer = d.mBaseLayer;
    d.mHaveLoadedEmbeddedFile = false;
}

bool VQmt::ProjectOpen(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    VString full(name ? name : "");
    if (!TestPLFileExtension(full))
        full += ".qmt";
    d.mFullName = full;
    const VString dataFolder = VString(GetDirectory(false, ".qmp"));
    bool opened = false;
    if (dataFolder.IsEmpty())
    {
        d.mOpenedPath = full;
        d.mFolder = FolderOf(full);
        d.mFileName = ExtractFileName(full, true);
        opened = OpenStorage(full, 2);
    }
    else
    {
        d.mFolder = dataFolder;
        d.mFileName = "Project";
        const char* const extensions[] = {".txt", ".bin"};
        for (const char* extension : extensions)
        {
            d.mOpenedPath = MakeFullPathNoClean(dataFolder, (VString("Project") + extension));
            if ((opened = OpenStorage(d.mOpenedPath, 2)))
                break;
        }
    }
    if (!opened)
    {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpenDirect(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    d.mFullName = name ? name : "";
    d.mFolder = FolderOf(d.mFullName);
    d.mFileName = ExtractFileName(d.mFullName, true);
    d.mOpenedPath = d.mFolder.IsEmpty() ? d.mFileName : MakeFullPathNoClean(d.mFolder, d.mFileName);
    if (!OpenStorage(d.mOpenedPath, 2))
    {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(false, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpen(VFile* file, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    if (!file)
        return false;
    const int mode = static_cast<int>(file->GetFileMode());
    if (mode == kFileModeRead)
        d.mOpenMode = 0;
    else if (mode == kFileModeWrite || mode == kFileModeAppend)
        d.mOpenMode = 1;
    else if (mode == kFileModeReadWrite)
        d.mOpenMode = 2;
    else
        return false;
    VString full = file->GetFullFileName();
    if (!TestPLFileExtension(full))
        full += ".qmt";
    d.mFullName = full;
    d.mOpenedPath = full;
    d.mFolder = FolderOf(full);
    d.mFileName = ExtractFileName(full, true);
    if (!d.mBaseLayer->Open(file) || !file->IsOpened())
    {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", d.mOpenedPath).c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

bool VQmt::ProjectOpen(void* buffer, unsigned long size, bool checkCRC, bool openMainSection,
                       VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    // The caller's block is only read.
    d.mOpenMode = 0;
    if (!d.mBaseLayer->Open(buffer, size, false))
    {
        d.SetError(eFileNotOpened, Format("Unable to open file %s", "").c_str());
        return false;
    }
    return ProjectReadHeader(true, checkCRC, openMainSection, info);
}

// ---------------------------------------------------------------------------
// Reading the header

bool VQmt::BinaryReadHeader()
{
    VQmtImpl& d = *mImpl;
    const long start = d.mCurrentLayer->GetPosition();
    unsigned char header[kBinaryHeaderLength];
    if (d.mCurrentLayer->Read(header, sizeof(header)) != sizeof(header) ||
        strncasecmp(reinterpret_cast<const char*>(header), kMagic, kMagicLength) != 0 || header[20] != 0)
    {
        d.mCurrentLayer->SetPosition(start);
        return false;
    }
    d.mSwap = header[22] != 0;
    uint32_t version = 0;
    std::memcpy(&version, header + 23, 4);
    if (d.mSwap)
        version = __builtin_bswap32(version);
    d.mFileVersion = static_cast<int>(version);
    return true;
}

bool VQmt::ASCIIReadHeader()
{
    VQmtImpl& d = *mImpl;
    const long start = d.mCurrentLayer->GetPosition();
    char line[64] = {};
    const bool read = d.mCurrentLayer->ReadString(line, sizeof(line)) != nullptr;
    d.mCurrentLayer->SetPosition(start);
    if (!read)
        return false;
    char marker = 0, separator1 = 0, separator2 = 0;
    char product[64] = {}, word1[64] = {}, word2[64] = {};
    int major = 0, minor = 0, revision = 0;
    bool shortForm = false;
    if (std::sscanf(line, "%c %63s %d%c%d%c%d %63s %63s", &marker, product, &major, &separator1, &minor,
                    &separator2, &revision, word1, word2) != 9)
    {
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
    if (shortForm && std::strcmp(product, "Tavimor") == 0)
    {
        static const struct
        {
            int major, minor, version;
        } kOlder[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000}, {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
        for (const auto& older : kOlder)
        {
            if (older.major == major && older.minor == minor)
            {
                d.mFileVersion = older.version;
                return true;
            }
        }
    }
    const uint32_t version = (static_cast<uint32_t>(major) % 4294966u) * 1000u +
                             (static_cast<uint32_t>(minor) % 10u) * 100u + static_cast<uint32_t>(revision) % 100u;
    d.mFileVersion = static_cast<int>(version);
    return true;
}

bool VQmt::ProjectReadHeader(bool checkFormat, bool, bool openMainSection, VQmtFileHeaderInfo* info)
{
    VQmtImpl& d = *mImpl;
    if (info)
    {
        info->mDefaultRenderResolution.mIsOK = false;
        info->mCreationTimeStampPresent = false;
    }
    if (BinaryReadHeader())
        d.mBinary = true;
    else if (ASCIIReadHeader())
        d.mBinary = false;
    else if (checkFormat)
    {
        d.SetError(eFileCorrupted, Format("File is corrupted %s", d.mOpenedPath).c_str());
        return false;
    }
    else
    {
        d.mBinary = false;
        d.mFileVersion = 1000;
    }
    d.mEmbedded = d.mFileVersion >= 2000;

    int position = static_cast<int>(d.mCurrentLayer->GetPosition());
    const int start = position;
    if (!ProjectReadExtendedHeader(position, info))
        return false;
    d.mCurrentLayer->SetPosition(d.mBinary ? position : start);

    int major = 0, minor = 0, revision = 0;
    ProjectConvertVersionNumber(d.mFileVersion, major, minor, revision);
    if (major > 7 || (major == 7 && !d.mQmt7Support))
    {
        char text[160];
        std::snprintf(text, sizeof(text), "QMT file version %d.%d.%d is not supported in this product", major,
                      minor, revision);
        d.SetError(eVersionNotSupportedYet, text);
        d.mSectionPositions.assign(1, position);
        d.mSectionVersions.assign(1, d.mFileVersion);
        return false;
    }

    if (d.mBinary && d.mEncrypted)
    {
        char key[VEncryptedFile::kKeySize];
        if (!ReadEncryptionKey(key))
        {
            d.SetError(eFileCorrupted);
            return false;
        }
        PushEncryptedLayer(d, key, VChainedFile::eRead);
    }
    else
    {
        d.mEncrypted = false;
    }

    if (d.mBinary)
        BinaryReadSectionPosition();
    else
        ASCIIReadSectionPosition();
    return openMainSection ? ProjectOpenSection(0) : true;
}

bool VQmt::ProjectReadExtendedHeader(int& position, VQmtFileHeaderInfo* info)
{
    VQmtImpl& d = *mImpl;
    position = static_cast<int>(d.mCurrentLayer->GetPosition());
    VQmtFieldList* list = new VQmtFieldList(d.mCurrentLayer, position, d.mBinary, d.mSwap, nullptr);
    if (!list->SetPositionToFirstBlock(kExtensionName, position))
    {
        delete list;
        return true;
    }
    if (!list->Parse())
    {
        delete list;
        d.SetError(eFileCorrupted);
        return false;
    }
    VQmtFieldList* savedList = d.mCurrentList;
    d.mCurrentList = list;
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;

    const int headerVersion = FieldReadI("QMTHeaderVersion", 0);
    if (FieldGetInstanceCount("QMTVersion") > 0)
        d.mFileVersion = FieldReadI("QMTVersion", 0);
    d.mEmbedded = d.mFileVersion >= 2000;
    bool result = true;
    if (d.mBinary)
    {
        const int encryption = FieldReadI("EncryptionType", 0);
        if (encryption == 0)
            d.mEncrypted = false;
        else if (encryption == 1)
            d.mEncrypted = true;
        else
        {
            d.SetError(eVersionNotSupportedYet, "Encryption type is not supported");
            result = false;
        }
    }
    if (info)
    {
        if (headerVersion > 1000 && FieldReadBegin("CurrentCameraResolution"))
        {
            if (FieldReadBlockBegin())
            {
                VDefaultRenderResolution& resolution = info->mDefaultRenderResolution;
                resolution.mCameraName = FieldReadC("CameraName", "");
                resolution.mResolutionMode = FieldReadC("CameraResolutionMode", "");
                resolution.mResolutionW = FieldReadD("CameraResolutionW", 0.0);
                resolution.mResolutionH = FieldReadD("CameraResolutionH", 0.0);
                resolution.mIsOK = true;
            }
            FieldReadBlockEnd();
            FieldReadEnd();
        }
        if (headerVersion > 1001)
        {
            if (FieldReadBegin("CreationTimeStamp"))
            {
                if (FieldReadBlockBegin() && FieldReadI("Version", 0) >= 1000)
                {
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
        if (headerVersion > 1002 && FieldReadBegin("OtherFlags"))
        {
            if (FieldReadBlockBegin())
                info->mPLE = FieldReadI("FlagPLE", 0) == 1;
            FieldReadBlockEnd();
            FieldReadEnd();
        }
        if (result)
            result = info->ReadExtendedHeaderInformation(this);
    }
    d.mCurrentList = savedList;
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadStack.clear();
    delete list;
    return result;
}

// ---------------------------------------------------------------------------
// Creating

int VQmt::ChooseVersion(int version) const
{
    return version == 5800 || version == 6100 || version == 7000 ? version : 6100;
}

bool VQmt::CreateStorage(const char* target, bool binary, bool encrypted)
{
    VQmtImpl& d = *mImpl;
    StartFresh(d);
    d.mBinary = binary;
    d.mEncrypted = binary && encrypted;
    d.mOpenMode = 1;
    // The new file is written beside the target and replaces it at close.
    const VString folder = FolderOf(target);
    const VString prefix = VString(".") + ExtractFileName(target, true) + ".";
    const VString temporary = GetTempName(folder.IsEmpty() ? "." : static_cast<const char*>(folder), prefix);
    if (temporary.IsEmpty())
    {
        d.SetError(eFileNotCreated, Format("Unable to create file %s", target).c_str());
        return false;
    }
    chmod(temporary, NewFileMode(target));
    d.mTemporaryPath = temporary;
    d.mCommitTarget = target;
    if (!d.mBaseLayer->Open(temporary, binary ? "w+b" : "w+t"))
    {
        d.SetError(eFileNotCreated, Format("Unable to create file %s", target).c_str());
        return false;
    }
    return true;
}

bool VQmt::ProjectCreateEmpty(const char* name, int version, bool binary, bool encrypted)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    VLib_GetCurrentLocalTime(d.mCreationTime);
    VString full(name ? name : "");
    if (!ExtensionIs(full, "qmt") && !ExtensionIs(full, "tmp"))
        full += ".qmt";
    d.mFullName = full;
    d.mOpenedPath = full;
    d.mFolder = FolderOf(full);
    d.mFileName = ExtractFileName(full, true);
    d.mFileVersion = ChooseVersion(version);
    return CreateStorage(full, binary, encrypted);
}

bool VQmt::ProjectCreate(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    return ProjectCreateEmpty(name, info ? info->mFileVersion : 0, binary, encrypted) && ProjectWriteHeader(info);
}

bool VQmt::ProjectCreateDirect(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    if (info)
    {
        d.mFileVersion = ChooseVersion(info->mFileVersion);
        info->mFileVersion = d.mFileVersion;
    }
    d.mFullName = name ? name : "";
    d.mFolder = FolderOf(d.mFullName);
    d.mFileName = ExtractFileName(d.mFullName, true);
    d.mOpenedPath = d.mFolder.IsEmpty() ? d.mFileName : MakeFullPathNoClean(d.mFolder, d.mFileName);
    if (!CreateStorage(d.mOpenedPath, binary, encrypted))
        return false;
    return ProjectWriteHeader(info);
}

bool VQmt::ProjectCreate(void* buffer, unsigned int size, bool binary, bool encrypted, VQmtFileHeaderInfo* info)
{
    ProjectClose(nullptr, nullptr);
    VQmtImpl& d = *mImpl;
    VLib_GetCurrentLocalTime(d.mCreationTime);
    d.mFileVersion = ChooseVersion(info ? info->mFileVersion : 0);
    if (info)
        info->mFileVersion = d.mFileVersion;
    StartFresh(d);
    d.mBinary = binary;
    d.mEncrypted = binary && encrypted;
    d.mOpenMode = 1;
    d.mBaseLayer->Open(buffer, size, true);
    return ProjectWriteHeader(info);
}

bool VQmt::ProjectWriteHeader(VQmtFileHeaderInfo* info)
{
    if (!ProjectWrite_BeginFileHeader())
        return false;
    FieldWriteBegin(kExtensionName);
    FieldWriteBlockBegin();
    ProjectWrite_WriteExtendedHeader(info);
    FieldWriteBlockEnd();
    FieldWriteEnd();
    if (GetLastErrorID() != -1)
        return false;
    return ProjectWrite_EndFileHeader();
}

bool VQmt::ProjectWrite_BeginFileHeader()
{
    VQmtImpl& d = *mImpl;
    if (!d.mCurrentLayer || !d.mCurrentLayer->IsOpened())
    {
        if (d.mError.GetLastErrorID() == -1)
            d.SetError(eFileNotCreated, Format("Unable to create file %s", d.mOpenedPath).c_str());
        return false;
    }
    d.ResetWriteState();
    if (d.mBinary)
    {
        unsigned char header[kBinaryHeaderLength] = {};
        std::memcpy(header, kMagic, kMagicLength);
        header[20] = 0x00;
        header[21] = 0x1A;
        header[22] = d.mSwap ? 1 : 0;
        uint32_t version = d.mFileVersion < 6000 ? 3000u : static_cast<uint32_t>(d.mFileVersion);
        if (d.mSwap)
            version = __builtin_bswap32(version);
        std::memcpy(header + 23, &version, 4);
        d.WriteBytes(header, sizeof(header));
    }
    else
    {
        int major = 0, minor = 0, revision = 0;
        ProjectConvertVersionNumber(d.mFileVersion, major, minor, revision);
        char line[128];
        std::snprintf(line, sizeof(line), "; QMT %d.%d.%d project file\n", major, minor, revision);
        d.WriteText(line);
        d.WriteText("; ");
        d.WriteText(kCreatorHeader);
        d.WriteText("\n;\n; ");
        d.WriteText(std::string(52, '-').c_str());
        d.WriteText("\n\n");
    }
    d.mSectionMode = 1;
    d.CheckLayerError();
    return d.mError.GetLastErrorID() == -1;
}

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
    FieldWriteI("QMTHeaderVersion", 1003);
    FieldWriteI("QMTVersion", d.mFileVersion);
    if (d.mBinary)
        FieldWriteI("EncryptionType", d.mEncrypted ? 1 : 0);
    if (info && info->mDefaultRenderResolution.mIsOK && !info->mDefaultRenderResolution.mResolutionMode.IsEmpty())
    {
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
    const kLocalTime& time = d.mCreationTime;
    FieldWriteBegin("CreationTimeStamp");
    FieldWriteBlockBegin();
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
    if (d.mError.GetLastErrorID() != -1 || !d.mCurrentLayer || !d.mCurrentLayer->IsOpened())
        return false;
    if (d.mBinary && d.mEncrypted)
    {
        d.BinaryCloseFieldList(0);
        char key[VEncryptedFile::kKeySize];
        if (!WriteEncryptionKey(key))
        {
            d.SetError(eNoSpaceLeft);
            return false;
        }
        PushEncryptedLayer(d, key, VChainedFile::eWrite);
    }
    d.mSectionPositions.push_back(static_cast<int>(d.mCurrentLayer->GetPosition()));
    d.mSectionVersions.push_back(d.mFileVersion);
    d.mCurrentSection = static_cast<int>(d.mSectionPositions.size()) - 1;
    d.mSectionMode = 1;
    ProjectWriteSectionHeader();
    d.CheckLayerError();
    return d.mError.GetLastErrorID() == -1;
}

// ---------------------------------------------------------------------------
// Closing

bool VQmt::CommitTemporaryFile()
{
    VQmtImpl& d = *mImpl;
    if (d.mTemporaryPath.IsEmpty())
        return true;
    const VString temporary = d.mTemporaryPath;
    const VString target = d.mCommitTarget;
    d.mTemporaryPath.Empty();
    d.mCommitTarget.Empty();
    const int error = d.mError.GetLastErrorID();
    if (error == eFileNotCreated || error == eOperationCanceled || error == eInvalidData || error == eNoSpaceLeft ||
        error == eReadError)
    {
        // An incomplete file never replaces the previous one.
        VFile::Remove(temporary);
        return false;
    }
    if (std::rename(temporary, target) != 0)
    {
        VFile::Remove(temporary);
        d.SetError(eFileNotCreated, Format("Unable to create file %s", target).c_str());
        return false;
    }
    return true;
}

bool VQmt::ProjectClose(void** buffer, unsigned long* size)
{
    VQmtImpl& d = *mImpl;
    bool result = true;
    if (d.mCurrentLayer && d.mCurrentLayer->IsOpened())
    {
        ProjectCloseSection();
        if (d.mCurrentLayer != d.mBaseLayer)
        {
            VEncryptedFile* encrypted = dynamic_cast<VEncryptedFile*>(d.mCurrentLayer);
            if (encrypted && encrypted->GetMode() == VChainedFile::eWrite && !encrypted->Flush())
                d.CheckLayerError();
        }
        if (buffer && size)
        {
            // The storage layer holds the memory block, below any cipher.
            const long end = d.mOpenMode == 1 ? d.mCurrentLayer->GetPosition() : -1;
            *buffer = d.mBaseLayer->GetMemoryFileInfo(*size);
            if (*buffer && end > 0 && static_cast<unsigned long>(end) < *size && !d.mEncrypted)
                *size = static_cast<unsigned long>(end);
        }
        d.mCurrentLayer->Close();
        d.CheckLayerError();
    }
    else if (buffer && size)
    {
        *buffer = nullptr;
        *size = 0;
    }
    if (!CommitTemporaryFile())
        result = false;
    ProjectClear();
    return result;
}

void VQmt::ProjectClear()
{
    VQmtImpl& d = *mImpl;
    d.mBinary = false;
    d.mEmbedded = false;
    d.mSwap = false;
    d.mEncrypted = false;
    d.mFileVersion = 6100;
    d.mOpenMode = 0;
    delete d.mCurrentLayer;
    d.mCurrentLayer = nullptr;
    d.mBaseLayer = nullptr;
    if (!d.mTemporaryPath.IsEmpty())
    {
        VFile::Remove(d.mTemporaryPath);
        d.mTemporaryPath.Empty();
        d.mCommitTarget.Empty();
    }
    d.mFolder.Empty();
    d.mFullName.Empty();
    d.mFileName.Empty();
    d.mOpenedPath.Empty();
    d.mResult.Empty();
    d.mMediaFolder.Empty();
    d.mSectionPositions.clear();
    d.mSectionVersions.clear();
    d.mEmbeddedNames.clear();
    d.mUsedTargets.clear();
    d.mReadStack.clear();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadValueIndex = 0;
    if (d.mRootList != d.mCachedMainList)
        delete d.mRootList;
    d.mRootList = nullptr;
    d.mCurrentList = nullptr;
    d.mCurrentSection = -1;
    d.mSectionMode = 0;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    d.ResetWriteState();
    delete d.mCachedMainList;
    d.mCachedMainList = nullptr;
    d.mMainListCached = false;
    d.mHaveLoadedEmbeddedFile = false;
}

void VQmt::ProjectReset()
{
    ProjectClose(nullptr, nullptr);
    StartFresh(*mImpl);
}

const char* VQmt::GetTmpProjectName(const char* name)
{
    static thread_local VString sName;
    VString full(name ? name : "");
    if (!TestPLFileExtension(full))
        full += ".qmt";
    sName = ChangeFileExtension(full, ".tmp");
    return sName;
}

bool VQmt::SwapFromTmpProject(const char* name, char* message, size_t messageSize)
{
    VString target(name ? name : "");
    if (!TestPLFileExtension(target))
        target += ".qmt";
    const VString temporary = GetTmpProjectName(name);
    if (FileExist(temporary))
    {
        // rename replaces the target in one step; the target is never
        // removed before the new file is in place.
        if (std::rename(temporary, target) == 0)
            return true;
        if (message && messageSize > 0)
            std::snprintf(message, messageSize, "Can't overwrite %s. File is read-only.",
                          static_cast<const char*>(target));
        return false;
    }
    if (message && messageSize > 0)
        std::snprintf(message, messageSize,
                      "Failed at renaming the new saved %s file to %s   Current saved file will be named %s",
                      static_cast<const char*>(temporary), static_cast<const char*>(target),
                      static_cast<const char*>(temporary));
    return false;
}

// ---------------------------------------------------------------------------
// Queries and settings

bool VQmt::IsBinary() const { return mImpl->mBinary; }
bool VQmt::IsEncrypted() const { return mImpl->mEncrypted; }
bool VQmt::IsEmbedded() const { return mImpl->mEmbedded; }
void VQmt::SetEmbedded(bool embedded) { mImpl->mEmbedded = embedded; }
int VQmt::GetFileVersionNumber() const { return mImpl->mFileVersion; }
bool VQmt::IsBeforeVersion6() const { return mImpl->mBeforeVersion6; }
void VQmt::SetIsBeforeVersion6(bool before) { mImpl->mBeforeVersion6 = before; }
bool VQmt::GetHaveLoadedEmbededFile() const { return mImpl->mHaveLoadedEmbeddedFile; }
bool VQmt::Qmt7Support() const { return mImpl->mQmt7Support; }

void VQmt::Qmt7Support(bool support)
{
    mImpl->mQmt7Support = support;
    mImpl->mLineWidth = support ? VQmtImpl::kAsciiWidth7 : VQmtImpl::kAsciiWidth;
}

bool VQmt::CompressArrays() const { return mImpl->mQmt7Support && mImpl->mCompressArrays; }
void VQmt::CompressArrays(bool compress) { mImpl->mCompressArrays = compress; }
int VQmt::CompressMinimumSize() const { return mImpl->mCompressMinimumSize; }
void VQmt::CompressMinimumSize(int bytes) { mImpl->mCompressMinimumSize = bytes; }
int VQmt::CompressLevel() const { return mImpl->mCompressLevel; }
void VQmt::CompressLevel(int level) { mImpl->mCompressLevel = level; }

int VQmt::GetFieldRMaxChunkSize() const
{
    if (mImpl->mBinary)
        return 2147483647;
    return mImpl->mQmt7Support ? VQmtImpl::kMaxRawAscii7 : VQmtImpl::kMaxRawAscii;
}

int VQmt::ProjectGetCurrentSection() const { return mImpl->mCurrentSection; }
int VQmt::ProjectGetCurrentSectionMode() const { return mImpl->mSectionMode; }
VError& VQmt::GetError() { return mImpl->mError; }
int VQmt::GetLastErrorID() const { return mImpl->mError.GetLastErrorID(); }
const char* VQmt::GetLastErrorString() const { return mImpl->mError.GetLastErrorString(); }

void* VQmt::GetMemoryFileInfo(unsigned long& size)
{
    if (!mImpl->mBaseLayer)
    {
        size = 0;
        return nullptr;
    }
    return mImpl->mBaseLayer->GetMemoryFileInfo(size);
}

const char* VQmt::GetFilename() const { return mImpl->mFileName; }
const VQmtXRefManager* VQmt::ProjectGetXRefManager() const { return mImpl->mXRefManager; }
void VQmt::ProjectSetXRefManager(const VQmtXRefManager* manager) { mImpl->mXRefManager = manager; }

void VQmt::SetCreationTime(VString text)
{
    kLocalTime& time = mImpl->mCreationTime;
    int values[7] = {};
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d:%d", &values[0], &values[1], &values[2], &values[3], &values[4],
                    &values[5], &values[6]) < 1)
        return;
    time.mYear = values[0];
    time.mMonth = values[1];
    time.mDay = values[2];
    time.mHour = values[3];
    time.mMinute = values[4];
    time.mSecond = values[5];
    time.mMillisecond = values[6];
}

void VQmt::ProjectConvertVersionNumber(int version, int& major, int& minor, int& revision)
{
    major = version / 1000;
    minor = (version % 1000) / 100;
    revision = version % 100;
}

// ---------------------------------------------------------------------------
// Paths

const char* VQmt::GetDirectory(bool create, const char* extension)
{
    VQmtImpl& d = *mImpl;
    if (d.mFullName.IsEmpty())
    {
        // A file without a name (a memory block) has no folders beside it.
        d.mResult = "";
        return d.mResult;
    }
    const VString folder = WithSlash(ChangeFileExtension(d.mFullName, extension));
    if (VDirectoryExist(folder))
    {
        d.mResult = folder;
        return d.mResult;
    }
    if (!create)
    {
        d.mResult = "";
        return d.mResult;
    }
    VDir dir;
    if (!dir.Create(folder))
        d.SetError(eDirectoryNotCreated, Format("Unable to create directory %s", folder).c_str());
    d.mResult = folder;
    return d.mResult;
}

const char* VQmt::GetDataDirectory(bool create)
{
    return GetDirectory(create, ".qmp");
}

const char* VQmt::GetRelativePath(const char* path)
{
    VQmtImpl& d = *mImpl;
    d.mResult = ::GetRelativePath(WithSlash(d.mFolder.IsEmpty() ? VGetCurrentDirectory() : d.mFolder), path);
    return d.mResult;
}

const char* VQmt::GetRelativeFilePath(const char* path)
{
    VQmtImpl& d = *mImpl;
    d.mResult = ::GetRelativeFilePath(WithSlash(d.mFolder.IsEmpty() ? VGetCurrentDirectory() : d.mFolder), path);
    return d.mResult;
}

const char* VQmt::GetFullPath(const char* path)
{
    VQmtImpl& d = *mImpl;
    d.mResult = MakeFullPath(d.mFolder, path);
    return d.mResult;
}

const char* VQmt::GetFullFilePath(const char* path)
{
    return GetFullPath(path);
}

// ---------------------------------------------------------------------------
// Sections

int VQmt::ProjectGetExtensionSectionCount() const
{
    const int count = static_cast<int>(mImpl->mSectionPositions.size());
    return count > 0 ? count - 1 : 0;
}

int VQmt::ProjectGetSectionVersion(int index) const
{
    if (index < 0 || index >= static_cast<int>(mImpl->mSectionVersions.size()))
        return 0;
    return mImpl->mSectionVersions[static_cast<size_t>(index)];
}

bool VQmt::ASCIIReadSectionPosition()
{
    VQmtImpl& d = *mImpl;
    d.mSectionPositions.assign(1, static_cast<int>(d.mCurrentLayer->GetPosition()));
    d.mSectionVersions.assign(1, d.mFileVersion);
    return true;
}

bool VQmt::BinaryReadExtensionCode(unsigned int end, unsigned int& start, unsigned int& version)
{
    VQmtImpl& d = *mImpl;
    const long block = static_cast<long>(end & ~15u) - kFooterLength;
    if (block < 0)
        return false;
    unsigned char footer[kFooterLength];
    d.mCurrentLayer->SetPosition(block);
    const unsigned long got = d.mCurrentLayer->Read(footer, sizeof(footer));
    d.mCurrentLayer->ClearError();
    d.mCurrentLayer->SetPosition(static_cast<long>(end));
    if (got != sizeof(footer) || std::memcmp(footer + 128, kExtensionCode, 16) != 0)
        return false;
    uint32_t words[2];
    std::memcpy(words, footer, 8);
    if (d.mSwap)
    {
        words[0] = __builtin_bswap32(words[0]);
        words[1] = __builtin_bswap32(words[1]);
    }
    if (words[0] > static_cast<uint32_t>(block))
        return false;
    start = words[0] == 0 ? 0u : static_cast<unsigned int>(block - static_cast<long>(words[0]));
    version = words[1];
    return true;
}

bool VQmt::BinaryReadSectionPosition()
{
    VQmtImpl& d = *mImpl;
    const long mainStart = d.mCurrentLayer->GetPosition();
    d.mSectionPositions.assign(1, static_cast<int>(mainStart));
    d.mSectionVersions.assign(1, d.mFileVersion);
    d.mCurrentLayer->Seek(2, 0);
    long end = d.mCurrentLayer->GetPosition();
    // Extension sections are found last to first; every step moves at least
    // one footer towards the start, so the walk ends.
    std::vector<int> positions, versions;
    while (end > mainStart)
    {
        unsigned int start = 0, version = 0;
        if (!BinaryReadExtensionCode(static_cast<unsigned int>(end), start, version))
            break;
        if (start == 0)
        {
            if (version != 0)
                d.mSectionVersions[0] = static_cast<int>(version);
            break;
        }
        if (static_cast<long>(start) >= end || static_cast<long>(start) <= mainStart)
            break;
        positions.push_back(static_cast<int>(start));
        versions.push_back(version != 0 ? static_cast<int>(version) : 4000);
        end = static_cast<long>(start);
    }
    d.mSectionPositions.insert(d.mSectionPositions.end(), positions.rbegin(), positions.rend());
    d.mSectionVersions.insert(d.mSectionVersions.end(), versions.rbegin(), versions.rend());
    d.mCurrentLayer->SetPosition(mainStart);
    return true;
}

int VQmt::BinaryReadSectionFooter(char* check)
{
    VQmtImpl& d = *mImpl;
    const long position = d.mCurrentLayer->GetPosition();
    const unsigned long got = d.mCurrentLayer->Read(check, 16);
    d.mCurrentLayer->SetPosition(position);
    return static_cast<int>(got);
}

bool VQmt::BinaryReadSectionHeader()
{
    VQmtImpl& d = *mImpl;
    const long afterList = d.mCurrentLayer->GetPosition();
    char fileId[16] = {};
    bool hasId = false;
    if (FieldReadBegin("FileId") || FieldReadBegin("Source"))
    {
        int size = 0;
        const void* data = FieldReadR(&size);
        if (data && size > 0)
            std::memcpy(fileId, data, static_cast<size_t>(size < 16 ? size : 16));
        hasId = true;
        FieldReadEnd();
    }
    bool hasTime = false;
    if (FieldReadBegin("CreationTime"))
    {
        SetCreationTime(FieldReadC());
        hasTime = true;
        FieldReadEnd();
    }
    d.mCurrentList->ResetPosition();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    if (hasId && hasTime)
    {
        char check[16];
        d.mCurrentLayer->SetPosition(afterList);
        return BinaryReadSectionFooter(check) == 16 && TestSourceCheck(check, fileId);
    }
    if (hasId != hasTime)
        return false;
    const bool last = d.mCurrentSection == static_cast<int>(d.mSectionPositions.size()) - 1;
    if (last && !d.mEncrypted)
    {
        d.mCurrentLayer->Seek(2, 0);
        const long end = d.mCurrentLayer->GetPosition();
        d.mCurrentLayer->SetPosition(afterList);
        if (end > afterList)
            return false;
    }
    return true;
}

bool VQmt::BinaryReadSectionPassword()
{
    VQmtImpl& d = *mImpl;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    if (FieldReadBegin("NodeId") || FieldReadBegin("Param2a"))
    {
        int size = 0;
        const void* data = FieldReadR(&size);
        d.mStoredPassword = JoinStoredText(static_cast<const char*>(data), size);
        d.mPasswordProtected = true;
    }
    if (d.mCurrentList)
        d.mCurrentList->ResetPosition();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    return true;
}

bool VQmt::ProjectOpenSection(int index)
{
    VQmtImpl& d = *mImpl;
    if (d.mCurrentSection != -1)
        return false;
    if (index < 0 || index >= static_cast<int>(d.mSectionPositions.size()) || !d.mCurrentLayer)
    {
        d.SetError(eSectionDoesNotExist);
        return false;
    }
    d.mCurrentSection = index;
    d.mReadStack.clear();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    if (index != 0 || !d.mMainListCached)
    {
        VQmtFieldList* list = new VQmtFieldList(d.mCurrentLayer, d.mSectionPositions[static_cast<size_t>(index)],
                                                d.mBinary, d.mSwap, nullptr);
        d.mRootList = list;
        d.mCurrentList = list;
        bool ok = list->Parse();
        if (ok && d.mBinary)
            ok = BinaryReadSectionHeader();
        if (!ok)
        {
            ProjectClearSection();
            d.SetError(eFileCorrupted);
            return false;
        }
        if (index == 0)
        {
            d.mCachedMainList = list;
            d.mMainListCached = true;
        }
    }
    else
    {
        d.mRootList = d.mCachedMainList;
        d.mCurrentList = d.mCachedMainList;
    }
    if (d.mBinary)
        BinaryReadSectionPassword();
    d.mSectionMode = 0;
    return true;
}

bool VQmt::ProjectOpenMainSection()
{
    return ProjectOpenSection(0);
}

bool VQmt::ProjectOpenExtensionSection(int index)
{
    return ProjectOpenSection(index + 1);
}

bool VQmt::ProjectCloseSection()
{
    VQmtImpl& d = *mImpl;
    if (d.mSectionMode == 1 && d.mBinary && d.mCurrentSection >= 0 && d.mCurrentLayer &&
        d.mError.GetLastErrorID() == -1)
    {
        while (d.mBinaryLevel > 0)
        {
            d.BinaryCloseFieldList(d.mBinaryLevel);
            --d.mBinaryLevel;
        }
        d.BinaryCloseFieldList(0);
        BinaryWriteSectionFooter();
    }
    ProjectClearSection();
    return true;
}

void VQmt::ProjectClearSection()
{
    VQmtImpl& d = *mImpl;
    if (d.mRootList == d.mCachedMainList)
    {
        if (d.mCachedMainList)
            d.mCachedMainList->ResetPosition();
    }
    else
        delete d.mRootList;
    d.mRootList = nullptr;
    d.mCurrentList = nullptr;
    d.mReadStack.clear();
    d.mReadField = nullptr;
    d.mReadInstance = nullptr;
    d.mReadValueIndex = 0;
    d.mCurrentSection = -1;
    d.mSectionMode = 0;
    d.mPasswordProtected = false;
    d.mStoredPassword.clear();
    d.ResetWriteState();
}

bool VQmt::ProjectWriteSectionHeader()
{
    VQmtImpl& d = *mImpl;
    if (d.mBinary)
    {
        char fileId[16];
        char key[16];
        MangledKey(GetMangledCreationTime(), key);
        std::memcpy(fileId, kSourceCompanyId, 16);
        EncryptSourceCheck(fileId, key);
        FieldWriteBegin("FileId");
        FieldWriteR(fileId, 16);
        FieldWriteEnd();
    }
    FieldWriteC("CreationTime", GetCreationTime());
    FieldWriteC("Creator", kCreatorSection);
    return d.mError.GetLastErrorID() == -1;
}

bool VQmt::BinaryWriteExtensionCode(unsigned int start, unsigned int version)
{
    VQmtImpl& d = *mImpl;
    const long position = d.mCurrentLayer->GetPosition();
    const size_t padding = 16 - static_cast<size_t>(position & 15);
    if (!d.WriteZeros(padding))
    {
        d.CheckLayerError();
        return false;
    }
    const long block = position + static_cast<long>(padding);
    const uint32_t first =
        start != 0 && static_cast<long>(start) < position ? static_cast<uint32_t>(block - static_cast<long>(start)) : 0u;
    d.WriteU32(first);
    d.WriteU32(version);
    d.WriteZeros(120);
    d.WriteBytes(kExtensionCode, 16);
    d.CheckLayerError();
    return d.mCurrentLayer->GetError() == 0;
}

bool VQmt::BinaryWriteSectionFooter()
{
    VQmtImpl& d = *mImpl;
    if (d.mCurrentSection < 0)
        return false;
    char check[16];
    CreateSourceCheck(check);
    d.WriteBytes(check, 16);
    const unsigned int start =
        d.mCurrentSection == 0 ? 0u : static_cast<unsigned int>(d.mSectionPositions[static_cast<size_t>(d.mCurrentSection)]);
    return BinaryWriteExtensionCode(start, static_cast<unsigned int>(d.SectionVersion()));
}

bool VQmt::ProjectCreateExtensionSection(bool overwriteLastExtensionSection)
{
    VQmtImpl& d = *mImpl;
    if ((d.mCurrentLayer && !d.mCurrentLayer->IsOpened()) || !d.mCurrentLayer || d.mCurrentSection != -1 ||
        !d.mBinary || d.mError.GetLastErrorID() != -1)
        return false;
    bool reuse = false;
    long start = 0;
    if (d.mOpenMode == 1)
    {
        start = d.mCurrentLayer->GetPosition();
    }
    else if (d.mOpenMode == 2 && !d.mEncrypted)
    {
        d.mCurrentLayer->Seek(2, 0);
        const long end = d.mCurrentLayer->GetPosition();
        unsigned int footerStart = 0, footerVersion = 0;
        if (BinaryReadExtensionCode(static_cast<unsigned int>(end), footerStart, footerVersion))
        {
            const size_t count = d.mSectionPositions.size();
            if (footerStart != 0 && overwriteLastExtensionSection && count >= 2 &&
                static_cast<int>(footerStart) == d.mSectionPositions.back())
            {
                if (d.mCurrentLayer->Truncate(footerStart) != 0)
                {
                    d.mCurrentLayer->ClearError();
                    return false;
                }
                d.mCurrentLayer->SetPosition(static_cast<long>(footerStart));
                d.mSectionVersions.back() = d.mFileVersion;
                d.mCurrentSection = static_cast<int>(count) - 1;
                reuse = true;
            }
            else
            {
                d.mCurrentLayer->SetPosition(end);
                start = end;
            }
        }
        else
        {
            d.mCurrentLayer->SetPosition(end);
            if (!BinaryWriteExtensionCode(0, static_cast<unsigned int>(d.mFileVersion)))
                return false;
            start = d.mCurrentLayer->GetPosition();
        }
    }
    else
    {
        return false;
    }
    if (!reuse)
    {
        d.mSectionPositions.push_back(static_cast<int>(start));
        d.mSectionVersions.push_back(d.mFileVersion);
        d.mCurrentSection = static_cast<int>(d.mSectionPositions.size()) - 1;
    }
    d.mSectionMode = 1;
    d.ResetWriteState();
    if (!ProjectWriteSectionHeader())
    {
        if (!reuse)
        {
            d.mSectionPositions.pop_back();
            d.mSectionVersions.pop_back();
        }
        d.mCurrentSection = -1;
        d.mSectionMode = 0;
        return false;
    }
    return true;
}

bool VQmt::ProjectRemoveLastExtensionSection()
{
    VQmtImpl& d = *mImpl;
    if (d.mCurrentSection != -1 || !d.mBinary || d.mOpenMode != 2 || d.mEncrypted || !d.mCurrentLayer ||
        d.mSectionPositions.size() < 2)
        return false;
    if (d.mCurrentLayer->Truncate(static_cast<unsigned long>(d.mSectionPositions.back())) != 0)
    {
        d.mCurrentLayer->ClearError();
        return false;
    }
    d.mSectionPositions.pop_back();
    d.mSectionVersions.pop_back();
    return true;
}

// ---------------------------------------------------------------------------
// Password and source check

bool VQmt::WritePassword(const char* password)
{
    VQmtImpl& d = *mImpl;
    if (d.mPasswordProtected || !d.mBinary || !password ||
        (d.mCurrentList && d.mCurrentList->GetParentFieldList()))
        return false;
    const std::string scrambled = Scramble(password);
    FieldWriteBegin("NodeId");
    d.FieldWriteText(scrambled.data(), scrambled.size());
    FieldWriteEnd();
    d.mPasswordProtected = true;
    d.mStoredPassword = scrambled;
    return true;
}

bool VQmt::CheckPassword(const char* password)
{
    VQmtImpl& d = *mImpl;
    if (!d.mPasswordProtected)
        return true;
    if (Unscramble(d.mStoredPassword) != std::string(password ? password : ""))
        return false;
    d.mPasswordProtected = false;
    return true;
}

bool VQmt::IsPasswordProtected() const
{
    return mImpl->mPasswordProtected;
}

void VQmt::EncryptPasswordV1(VString in, VString& out)
{
    const std::string scrambled = Scramble(std::string(in.Buffer(), in.GetLen()));
    out = VString(scrambled.data(), scrambled.size());
}

void VQmt::DecryptPasswordV1(VString in, VString& out)
{
    const std::string plain = Unscramble(std::string(in.Buffer(), in.GetLen()));
    out = VString(plain.c_str());
}

VString VQmt::GetCreationTime() const
{
    const kLocalTime& t = mImpl->mCreationTime;
    char text[128];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d:%03d", t.mYear, t.mMonth, t.mDay, t.mHour,
                  t.mMinute, t.mSecond, t.mMillisecond);
    return VString(text);
}

VString VQmt::GetMangledCreationTime() const
{
    const kLocalTime& t = mImpl->mCreationTime;
    char text[128];
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%02d%04d%02d", t.mSecond, t.mMonth, t.mHour, t.mDay,
                  t.mMillisecond / 10, t.mYear, t.mMinute);
    return VString(text);
}

void VQmt::EncryptSourceCheck(char* buffer, const char* key)
{
    unsigned char a = kChainSeed;
    for (int i = 0; i < 16; ++i)
    {
        a = static_cast<unsigned char>(a ^ static_cast<unsigned char>(key[i]) ^ static_cast<unsigned char>(buffer[i]));
        buffer[i] = static_cast<char>(a);
    }
}

void VQmt::DecryptSourceCheck(char* buffer, const char* key)
{
    unsigned char previous = kChainSeed;
    for (int i = 0; i < 16; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(buffer[i]);
        buffer[i] = static_cast<char>(c ^ static_cast<unsigned char>(key[i]) ^ previous);
        previous = c;
    }
}

void VQmt::CreateSourceCheck(char* check)
{
    char key[16];
    MangledKey(GetMangledCreationTime(), key);
    std::memcpy(check, kSourceCompanyId, 16);
    EncryptSourceCheck(check, key);
    EncryptSourceCheck(check, reinterpret_cast<const char*>(kEncryptionCode));
    EncryptSourceCheck(check, key);
}

bool VQmt::TestSourceCheck(char* check, char* fileId)
{
    char key[16];
    MangledKey(GetMangledCreationTime(), key);
    DecryptSourceCheck(check, key);
    DecryptSourceCheck(check, reinterpret_cast<const char*>(kEncryptionCode));
    DecryptSourceCheck(check, key);
    DecryptSourceCheck(fileId, key);
    return std::memcmp(check, fileId, 16) == 0;
}

bool VQmt::WriteEncryptionKey(char* key)
{
    VQmtImpl& d = *mImpl;
    unsigned char block[kKeyBlockLength];
    std::random_device device;
    for (int i = 0; i < kKeyBlockLength; i += 2)
    {
        const unsigned int value = device();
        block[i] = static_cast<unsigned char>(value & 0xFF);
        block[i + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    }
    std::memcpy(key, block + kKeyOffsetInBlock, VEncryptedFile::kKeySize);
    return d.WriteBytes(block, sizeof(block));
}

bool VQmt::ReadEncryptionKey(char* key)
{
    VQmtImpl& d = *mImpl;
    unsigned char block[kKeyBlockLength];
    if (d.mCurrentLayer->Read(block, sizeof(block)) != sizeof(block))
        return false;
    std::memcpy(key, block + kKeyOffsetInBlock, VEncryptedFile::kKeySize);
    return true;
}

bool VQmt::CheckCRC()
{
    VQmtImpl& d = *mImpl;
    if (d.mOpenMode == 1 || !d.mBaseLayer || !d.mBaseLayer->IsOpened() || !d.mBinary || !d.mEncrypted)
        return true;
    VCrcFile crc(0, d.mBaseLayer, VChainedFile::eRead, false);
    if (!crc.CheckCrc())
    {
        d.SetError(eCrcCheckFailed);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing fields

void VQmt::FieldWriteBegin(const char* name) { mImpl->FieldWriteBegin(name); }
void VQmt::FieldWriteEnd() { mImpl->FieldWriteEnd(); }
void VQmt::FieldWriteBlockBegin() { mImpl->FieldWriteBlockBegin(); }
void VQmt::FieldWriteBlockBegin(const char*) {}
void VQmt::FieldWriteBlockEnd() { mImpl->FieldWriteBlockEnd(); }

void VQmt::FieldWriteObjectBegin(const char* name, const char* objectName, const char* subType)
{
    FieldWriteBegin(name);
    FieldWriteC(objectName);
    FieldWriteBlockBegin();
    if (subType)
        FieldWriteC("Type", subType);
}

void VQmt::FieldWriteObjectEnd()
{
    FieldWriteBlockEnd();
    FieldWriteEnd();
}

void VQmt::WriteComments(const char* text)
{
    VQmtImpl& d = *mImpl;
    if (!d.mCurrentLayer || !d.mCurrentLayer->IsOpened())
    {
        d.SetError(eFileNotOpened);
        return;
    }
    if (d.mBinary || d.mError.GetLastErrorID() != -1)
        return;
    d.ASCIIWriteIndent();
    if (text && *text)
    {
        // A comment is one line.
        std::string line = std::string(";") + text;
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        d.WriteText(line.c_str());
    }
    d.WriteText("\n");
    d.CheckLayerError();
}

void VQmt::CheckValidityOfFieldName(const char*) {}

void VQmt::FieldWriteCH(char value) { mImpl->FieldWriteCH(value); }
void VQmt::FieldWriteC(const char* value) { mImpl->FieldWriteC(value); }
void VQmt::FieldWriteI(int value) { mImpl->FieldWriteI(value); }
void VQmt::FieldWriteLL(long long value) { mImpl->FieldWriteLL(value); }
void VQmt::FieldWriteF(float value) { mImpl->FieldWriteF(value); }
void VQmt::FieldWriteD(double value) { mImpl->FieldWriteD(value); }

void VQmt::FieldWriteT(VTime time)
{
    if (mImpl->mCurrentSection >= 0 && mImpl->SectionVersion() > 2000)
        FieldWriteLL(time.Get());
    else
        FieldWriteD(time.GetSecondDouble());
}

void VQmt::FieldWriteTS(VTimeSpan span)
{
    FieldWriteT(span.GetStart());
    FieldWriteT(span.GetStop());
}

void VQmt::FieldWriteR(const void* data, int size) { mImpl->FieldWriteR(data, size); }

void VQmt::FieldWriteArrayD(int count, const double* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('d', count, values, size, stride);
}
void VQmt::FieldWriteArrayF(int count, const float* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('f', count, values, size, stride);
}
void VQmt::FieldWriteArrayI(int count, const int* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('i', count, values, size, stride);
}
void VQmt::FieldWriteArrayLL(int count, const long long* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('l', count, values, size, stride);
}
void VQmt::FieldWriteArrayB(int count, const bool* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('b', count, values, size, stride);
}
void VQmt::FieldWriteArrayBytes(int count, const unsigned char* values, int size, int stride)
{
    mImpl->FieldWriteArrayImpl('c', count, values, size, stride);
}

void VQmt::FieldWriteC(const char* name, const char* value)
{
    FieldWriteBegin(name);
    FieldWriteC(value);
    FieldWriteEnd();
}

void VQmt::FieldWriteI(const char* name, int value)
{
    FieldWriteBegin(name);
    FieldWriteI(value);
    FieldWriteEnd();
}

void VQmt::FieldWriteDn(const char* name, const double* values, unsigned int count)
{
    FieldWriteBegin(name);
    for (unsigned int i = 0; values && i < count; ++i)
        FieldWriteD(values[i]);
    FieldWriteEnd();
}

// ---------------------------------------------------------------------------
// Reading fields

bool VQmt::FieldReadBegin(const char* name) { return mImpl->FieldReadBegin(name); }
bool VQmt::FieldReadBegin(const char* name, int instance) { return mImpl->FieldReadBegin(name, instance); }
bool VQmt::FieldReadBegin(int fieldIndex, int instance) { return mImpl->FieldReadBegin(fieldIndex, instance); }
void VQmt::FieldReadEnd() { mImpl->FieldReadEnd(); }
void VQmt::FieldReadResetPosition() { mImpl->FieldReadResetPosition(); }
int VQmt::FieldGetCount() { return mImpl->FieldGetCount(); }
const char* VQmt::FieldGetName(int index) { return mImpl->FieldGetName(index); }
int VQmt::FieldGetInstanceCount(const char* name) { return mImpl->FieldGetInstanceCount(name); }
int VQmt::FieldReadGetCount() { return mImpl->FieldReadGetCount(); }
int VQmt::FieldReadGetRemain() { return mImpl->FieldReadGetRemain(); }
char VQmt::FieldReadGetType() { return mImpl->FieldReadGetType(); }
bool VQmt::FieldReadIsBlock() { return mImpl->FieldReadIsBlock(); }
bool VQmt::FieldReadBlockBegin() { return mImpl->FieldReadBlockBegin(); }
void VQmt::FieldReadBlockEnd() { mImpl->FieldReadBlockEnd(); }
char VQmt::FieldReadCH() { return mImpl->FieldReadCH(); }
const char* VQmt::FieldReadC() { return mImpl->FieldReadC(); }
int VQmt::FieldReadI() { return mImpl->FieldReadI(); }
long long VQmt::FieldReadLL() { return mImpl->FieldReadLL(); }
float VQmt::FieldReadF() { return mImpl->FieldReadF(); }
double VQmt::FieldReadD() { return mImpl->FieldReadD(); }
VTime VQmt::FieldReadT() { return mImpl->FieldReadT(); }
VTimeSpan VQmt::FieldReadTS() { return mImpl->FieldReadTS(); }
const void* VQmt::FieldReadR(int* size) { return mImpl->FieldReadR(size); }
void VQmt::FieldReadDn(double* values, unsigned int count) { mImpl->FieldReadDn(values, count); }
const double* VQmt::FieldReadArrayD(int& count) { return mImpl->FieldReadArrayD(count); }
const float* VQmt::FieldReadArrayF(int& count) { return mImpl->FieldReadArrayF(count); }
const int* VQmt::FieldReadArrayI(int& count) { return mImpl->FieldReadArrayI(count); }
const long long* VQmt::FieldReadArrayLL(int& count) { return mImpl->FieldReadArrayLL(count); }
const bool* VQmt::FieldReadArrayB(int& count) { return mImpl->FieldReadArrayB(count); }
const unsigned char* VQmt::FieldReadArrayBytes(int& count) { return mImpl->FieldReadArrayBytes(count); }

template <class T> T VQmt::ReadNamedValue(const char* name, T (VQmt::*read)(), T defaultValue)
{
    if (!FieldReadBegin(name))
        return defaultValue;
    const T value = (this->*read)();
    FieldReadEnd();
    return value;
}

char VQmt::FieldReadCH(const char* name, char defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadCH, defaultValue);
}

const char* VQmt::FieldReadC(const char* name, const char* defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadC, defaultValue);
}

int VQmt::FieldReadI(const char* name, int defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadI, defaultValue);
}

long long VQmt::FieldReadLL(const char* name, long long defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadLL, defaultValue);
}

float VQmt::FieldReadF(const char* name, float defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadF, defaultValue);
}

double VQmt::FieldReadD(const char* name, double defaultValue)
{
    return ReadNamedValue(name, &VQmt::FieldReadD, defaultValue);
}

VTime VQmt::FieldReadT(const char* name)
{
    return ReadNamedValue(name, &VQmt::FieldReadT, VTime());
}

VTimeSpan VQmt::FieldReadTS(const char* name)
{
    return ReadNamedValue(name, &VQmt::FieldReadTS, VTimeSpan());
}

const void* VQmt::FieldReadR(const char* name, int* size)
{
    if (!FieldReadBegin(name))
    {
        if (size)
            *size = 0;
        return nullptr;
    }
    const void* value = FieldReadR(size);
    FieldReadEnd();
    return value;
}

void VQmt::FieldReadFn(const char* name, float* values, const float* defaults, unsigned int count)
{
    if (!values)
        return;
    for (unsigned int i = 0; defaults && i < count; ++i)
        values[i] = defaults[i];
    if (!FieldReadBegin(name))
        return;
    for (unsigned int i = 0; i < count; ++i)
        values[i] = FieldReadF();
    FieldReadEnd();
}

void VQmt::FieldReadDn(const char* name, double* values, const double* defaults, unsigned int count)
{
    if (!values)
        return;
    for (unsigned int i = 0; defaults && i < count; ++i)
        values[i] = defaults[i];
    if (!FieldReadBegin(name))
        return;
    FieldReadDn(values, count);
    FieldReadEnd();
}

// ---------------------------------------------------------------------------
// Embedded media

bool VQmt::FieldWriteEmbeddedFile(VString fileName, VString alternativeName)
{
    return mImpl->WriteEmbeddedFile(fileName, alternativeName);
}

bool VQmt::FieldReadEmbeddedFile(VString& fileName, VString& relativeFileName, const char* mediaFolder, bool* created)
{
    VQmtImpl& d = *mImpl;
    d.mHaveLoadedEmbeddedFile = true;
    VString folder;
    if (mediaFolder && *mediaFolder)
    {
        folder = WithSlash(VString(mediaFolder));
        VDir dir;
        if (VDirectoryExist(folder) || dir.Create(folder))
            d.mMediaFolder = folder;
    }
    else if (!d.mFullName.IsEmpty())
        folder = GetMediaDirectory(true);
    else
        folder = WithSlash(kGetTempPath());

    VString target;
    bool wasCreated = false;
    const bool result = d.ExtractEmbeddedFile(folder, fileName, relativeFileName, target, wasCreated);
    if (created)
        *created = wasCreated;
    if (!result)
        return false;
    fileName = target;
    relativeFileName = VString(GetRelativeFilePath(target));
    return true;
}

VString VQmt::GetMediaDirectory(bool create)
{
    VQmtImpl& d = *mImpl;
    if (!create || !d.mMediaFolder.IsEmpty())
        return d.mMediaFolder;
    VString folder;
    if (d.mXRefManager && ProjectCreateEmbeddedFolder(*d.mXRefManager, folder))
        return d.mMediaFolder;
    d.mMediaFolder = VString(GetDirectory(true, ".qmd"));
    return d.mMediaFolder;
}

bool VQmt::ProjectCreateEmbeddedFolder(const VQmtXRefManager& manager, VString& folder)
{
    VQmtImpl& d = *mImpl;
    if (!d.mMediaFolder.IsEmpty())
    {
        folder = d.mMediaFolder;
        return true;
    }
    if (d.CreateUniqueEmbeddedFolder(manager.GetXRefProjectUrl(VQmtXRefManager::sEmbeddedFileProject), folder) ||
        d.CreateEmbeddedFolder(folder) ||
        d.CreateUniqueEmbeddedFolder(manager.GetXRefProjectUrl(VQmtXRefManager::sTemporaryFileProject), folder) ||
        d.CreateEmbeddedFolder(kGetTempPath(), folder))
        return true;
    return false;
}

void VQmt::GetUnusedEmbeddedName(const VString& folder, const VString& name, VString& result, bool createFolder)
{
    VQmtImpl& d = *mImpl;
    result = folder + name;
    VString chosen;
    for (int n = 1; n <= 100000 && d.mUsedTargets.count(static_cast<const char*>(result)); ++n)
    {
        char number[32];
        std::snprintf(number, sizeof(number), "%d/", n);
        chosen = folder + number;
        result = chosen + name;
    }
    if (createFolder && !chosen.IsEmpty() && !VDirectoryExist(chosen))
    {
        VDir dir;
        dir.Create(chosen);
    }
}
