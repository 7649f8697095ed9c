#pragma once

#include <cstddef>
#include <string>

#include "base/core/VString.h"
#include "base/time/VTime.h"
#include "base/time/VTimeSpan.h"
#include "vqmtio/fieldstream/VQmtFieldCalls.h"

class VError;
class VFile;
class VQmtFileHeaderInfo;
class VQmtKeptBlock;
class IQmtXRefProjects;

// One scene file (a disk file, a file the caller opened, or a memory block),
// binary or ASCII, optionally enciphered, read and written as typed records
// ("fields") grouped in sections.
//
// Files are created through a temporary file beside the target, which
// replaces the target when the file is closed after a complete write; an
// interrupted or failed write leaves the previous file as it was.
class VQmt
{
public:
    class VQmtImpl;

    // Error ids.
    enum
    {
        eFileCorrupted = 0,
        eVersionNotSupportedYet = 1,
        eVersionNotSupportedAnymore = 2,
        eFileNotOpened = 3,
        eFileNotCreated = 4,
        eDirectoryNotCreated = 5,
        eCrcCheckFailed = 6,
        eSectionDoesNotExist = 7,
        eOperationCanceled = 8,
        eCountError = 9,
        eInvalidData = 10,
        eNoSpaceLeft = 11,
        eReadError = 12,
        eErrorCount = 13
    };

    VQmt();
    virtual ~VQmt();

    VQmt(const VQmt&) = delete;
    VQmt& operator=(const VQmt&) = delete;

    // Opening ---------------------------------------------------------------
    bool ProjectOpen(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info = nullptr);
    bool ProjectOpenDirect(const char* name, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info = nullptr);
    bool ProjectOpen(VFile* file, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info = nullptr);
    bool ProjectOpen(void* buffer, unsigned long size, bool checkCRC, bool openMainSection,
                     VQmtFileHeaderInfo* info = nullptr);

    // Creating --------------------------------------------------------------
    bool ProjectCreateEmpty(const char* name, int version, bool binary, bool encrypted);
    bool ProjectCreate(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info = nullptr);
    bool ProjectCreateDirect(const char* name, bool binary, bool encrypted, VQmtFileHeaderInfo* info = nullptr);
    // `buffer` must come from the library's allocator (it may be moved while
    // growing); the caller takes it back from ProjectClose.
    bool ProjectCreate(void* buffer, unsigned int size, bool binary, bool encrypted,
                       VQmtFileHeaderInfo* info = nullptr);

    bool ProjectWriteHeader(VQmtFileHeaderInfo* info);
    bool ProjectWrite_BeginFileHeader();
    bool ProjectWrite_BeginExtendedHeader();
    bool ProjectWrite_WriteExtendedHeader(const VQmtFileHeaderInfo* info);
    bool ProjectWrite_EndExtendedHeader();
    bool ProjectWrite_EndFileHeader();
    bool ProjectWriteExtendedHeader(VQmtFileHeaderInfo* info);

    bool ProjectReadHeader(bool checkFormat, bool checkCRC, bool openMainSection, VQmtFileHeaderInfo* info);
    bool ProjectReadExtendedHeader(int& position, VQmtFileHeaderInfo* info);
    bool BinaryReadHeader();
    bool ASCIIReadHeader();
    // What the first bytes of a file (as many as there are, up to a line)
    // are: the whole head of a QMT file, binary or ASCII (a file that then
    // does not read is a damaged or cut QMT file, not a file of another
    // kind), the start of one that the file ends in, or no QMT head.
    enum EHead
    {
        eNoHead,
        eCutHead,
        eWholeHead
    };
    static EHead ExamineHead(const char* bytes, size_t length);
    // The infinities and NaNs an ASCII file's numbers spell, which are kept
    // as written: the first with its line and how many followed, for a
    // warning; empty when there was none.
    std::string GetNonFiniteNote() const;

    // Closing ---------------------------------------------------------------
    // Closes the open section and the file. A file being created or changed
    // replaces its target now; false when writing it or that replacement
    // failed (the error says why), and the target is then as it was.
    bool ProjectClose(void** buffer = nullptr, unsigned long* size = nullptr);
    // Gives the file up: nothing more is written, a target being replaced
    // keeps its old file and the temporary one goes. Allocates nothing, so
    // that it serves the roads that unwind from running out of memory.
    void ProjectClear() noexcept;
    void ProjectReset();

    // The name ProjectCreateEmpty creates for `name`: ".qmt" is added to a
    // name whose extension is neither "qmt" nor "tmp", unless a device, FIFO
    // or folder stands there.
    static VString CreatedFileName(const char* name);

    // Temporary-file helpers offered to callers.
    static const char* GetTmpProjectName(const char* name);
    static bool SwapFromTmpProject(const char* name, char* message, size_t messageSize = 1024);

    // Queries and settings --------------------------------------------------
    bool IsBinary() const;
    bool IsEncrypted() const;
    bool IsEmbedded() const;
    void SetEmbedded(bool embedded);
    int GetFileVersionNumber() const;
    bool IsBeforeVersion6() const;
    void SetIsBeforeVersion6(bool before);
    bool GetHaveLoadedEmbededFile() const;
    bool Qmt7Support() const;
    void Qmt7Support(bool support);
    bool CompressArrays() const;
    void CompressArrays(bool compress);
    int CompressMinimumSize() const;
    void CompressMinimumSize(int bytes);
    int CompressLevel() const;
    void CompressLevel(int level);
    int GetFieldRMaxChunkSize() const;
    int ProjectGetCurrentSection() const;
    int ProjectGetCurrentSectionMode() const;
    VError& GetError();
    int GetLastErrorID() const;
    const char* GetLastErrorString() const;
    void* GetMemoryFileInfo(unsigned long& size);
    const char* GetFilename() const;
    const IQmtXRefProjects* ProjectGetXRefManager() const;
    void ProjectSetXRefManager(const IQmtXRefProjects* manager);
    void SetCreationTime(VString text);
    static void ProjectConvertVersionNumber(int version, int& major, int& minor, int& revision);

    // Paths -----------------------------------------------------------------
    const char* GetDirectory(bool create, const char* extension);
    const char* GetDataDirectory(bool create);
    const char* GetRelativePath(const char* path);
    const char* GetRelativeFilePath(const char* path);
    const char* GetFullPath(const char* path);
    const char* GetFullFilePath(const char* path);
    // The file that a media record names, as a full path: its file name when
    // that names a file, else its relative name taken against this file's
    // folder (VFindFile). A writer takes a relative file name against the
    // current folder, as the caller gave it; a reader against this file's
    // folder.
    VString FindFile(const char* fileName, const char* relativeFileName, bool fileNameFromCurrentFolder);

    // Sections --------------------------------------------------------------
    bool ProjectOpenSection(int index);
    bool ProjectOpenMainSection();
    // Whether the last section that could not be opened was refused (out of
    // memory, or records beyond the most a file may take) rather than found
    // damaged: its reason then stands alone.
    bool ProjectSectionRefused() const;
    bool ProjectOpenExtensionSection(int index);
    bool ProjectCloseSection();
    void ProjectClearSection();
    bool ProjectCreateExtensionSection(bool overwriteLastExtensionSection);
    bool ProjectRemoveLastExtensionSection();
    int ProjectGetExtensionSectionCount() const;
    int ProjectGetSectionVersion(int index) const;
    // False for a binary file whose end is not the footer of a section: it
    // lost its end (every section written ends with a footer).
    bool ProjectEndsAtSectionFooter() const;
    bool ProjectWriteSectionHeader();
    bool BinaryWriteSectionFooter();
    bool BinaryWriteExtensionCode(unsigned int start, unsigned int version);
    bool BinaryReadExtensionCode(unsigned int end, unsigned int& start, unsigned int& version);
    bool BinaryReadSectionPosition();
    bool ASCIIReadSectionPosition();
    bool BinaryReadSectionHeader();
    bool BinaryReadSectionPassword();
    int BinaryReadSectionFooter(char* check);

    // Password and source check ---------------------------------------------
    bool WritePassword(const char* password);
    bool CheckPassword(const char* password);
    bool IsPasswordProtected() const;
    static void EncryptPasswordV1(VString in, VString& out);
    static void DecryptPasswordV1(VString in, VString& out);
    VString GetCreationTime() const;
    VString GetMangledCreationTime() const;
    void CreateSourceCheck(char* check);
    bool TestSourceCheck(char* check, char* fileId);
    static void EncryptSourceCheck(char* buffer, const char* key);
    static void DecryptSourceCheck(char* buffer, const char* key);
    bool WriteEncryptionKey(char* key);
    bool ReadEncryptionKey(char* key);
    bool CheckCRC();

    // Records ---------------------------------------------------------------
    // Opening, writing, reading and closing records and their values: the
    // calls of VQmtFieldCalls.h, declared there once for this class and its
    // implementation. What follows adds to them.
    QMT_FIELD_CALLS(QMT_FIELD_CALL_DECLARE)

    // Writing fields --------------------------------------------------------
    void FieldWriteBlockBegin(const char* name);
    void FieldWriteObjectBegin(const char* name, const char* objectName, const char* subType = nullptr);
    void FieldWriteObjectEnd();
    void WriteComments(const char* text);
    void CheckValidityOfFieldName(const char* name);

    void FieldWriteT(VTime time);
    void FieldWriteTS(VTimeSpan span);
    void FieldWriteArrayD(int count, const double* values, int size = 1, int stride = 0);
    void FieldWriteArrayF(int count, const float* values, int size = 1, int stride = 0);
    void FieldWriteArrayI(int count, const int* values, int size = 1, int stride = 0);
    void FieldWriteArrayLL(int count, const long long* values, int size = 1, int stride = 0);
    void FieldWriteArrayB(int count, const bool* values, int size = 1, int stride = 0);
    void FieldWriteArrayBytes(int count, const unsigned char* values, int size = 1, int stride = 0);

    void FieldWriteC(const char* name, const char* value);
    void FieldWriteI(const char* name, int value);
    void FieldWriteDn(const char* name, const double* values, unsigned int count);
    // count values added to the open field one by one, each a value of its
    // own (not an array): the same bytes as count calls of FieldWriteD or
    // FieldWriteI, written in large pieces.
    void FieldWriteValuesD(const double* values, int count);
    void FieldWriteValuesI(const int* values, int count);

    // Reading fields --------------------------------------------------------
    char FieldReadCH(const char* name, char defaultValue);
    const char* FieldReadC(const char* name, const char* defaultValue);
    int FieldReadI(const char* name, int defaultValue);
    long long FieldReadLL(const char* name, long long defaultValue);
    float FieldReadF(const char* name, float defaultValue);
    double FieldReadD(const char* name, double defaultValue);
    VTime FieldReadT(const char* name);
    VTimeSpan FieldReadTS(const char* name);
    const void* FieldReadR(const char* name, int* size);
    void FieldReadFn(const char* name, float* values, const float* defaults, unsigned int count);
    void FieldReadDn(const char* name, double* values, const double* defaults, unsigned int count);

    // The values of the record being read as the stream holds them, for a
    // reader that compares a record with one it read before. Two records
    // whose forms, counts, offsets and bytes are all equal hold the same
    // values, which every read gives alike. The bytes stay valid until the
    // record ends.
    struct FieldValueBytes
    {
        const char* mBytes = nullptr;
        size_t mLength = 0;
        // Where each value starts in mBytes; null when the bytes alone
        // place them.
        const int* mOffsets = nullptr;
        int mCount = 0;
        // 'a': the texts of an ASCII record; 'b': binary values as the file
        // holds them, 'h': as a block held in memory holds them; upper case
        // for a binary file of the other byte order.
        char mForm = 0;
    };
    // False when no record is being read.
    bool FieldReadValueBytes(FieldValueBytes& bytes) const;
    // Begins reading occurrence `instance` of the field of the current
    // block whose occurrence was begun last, as FieldReadBegin(name,
    // instance) with that field's name does, without looking for the name.
    // False, having changed nothing, when no field of the block was begun
    // since it was entered; false as FieldReadBegin is for an instance out
    // of range or a record that cannot be read.
    bool FieldReadBeginAgain(int instance);
    // The nested block of the record being read, kept (see VQmtKeptBlock)
    // to be compared with the blocks of records read later, before it is
    // entered. False, keeping nothing, when the record has no block, or
    // its block cannot be compared: it holds a nested block, or lies not
    // whole in the file's memory (binary), or is not prepared (ASCII).
    bool FieldKeepBlock(VQmtKeptBlock& kept);
    // Whether entering the nested block of the record being read would give
    // the records of the block kept, without entering it: the same bytes
    // (end offsets taken relative to the block's start) or text, records
    // that end within the blocks around them and take no more memory than
    // a parse may. False when they differ, or it cannot be told.
    bool FieldReadBlockIsKept(const VQmtKeptBlock& kept);
    // Passes over the nested block of the record being read instead of
    // entering and leaving it: the stream is left as leaving it leaves it,
    // and the record stays the one being read.
    void FieldReadBlockPass();
    // The nested block being read (entered and not yet left) stays parsed
    // once it is left: the next entering of the same record's block reads
    // the same records, from its first, without reading the block again.
    // For a block looked at before it is read; one block of a level is held
    // at a time.
    void FieldReadBlockHold();
    // How many infinities and NaNs the ASCII numbers read so far spelt (see
    // GetNonFiniteNote).
    long GetNonFiniteCount() const;

    // Embedded media --------------------------------------------------------
    bool FieldWriteEmbeddedFile(VString fileName, VString alternativeName);
    virtual bool FieldReadEmbeddedFile(VString& fileName, VString& relativeFileName, const char* mediaFolder,
                                       bool* created);
    VString GetMediaDirectory(bool create);
    bool ProjectCreateEmbeddedFolder(const IQmtXRefProjects& manager, VString& folder);
    void GetUnusedEmbeddedName(const VString& folder, const VString& name, VString& result, bool createFolder);

    // The private state, for the library's own readers, writers and tests.
    VQmtImpl* GetImpl() const { return mImpl; }

private:
    bool OpenStorage(const char* path, int openMode);
    bool ResolveProjectName(const char* name);
    bool CreateStorage(const char* name, bool binary, bool encrypted);
    bool CommitTemporaryFile();
    // Before a disk file opened for update changes, moves the writing to a
    // copy of it that replaces it at close. False when the copy failed.
    bool BeginStorageReplacement();
    bool FindFooters();
    bool ReadSectionList(int index);
    int ChooseVersion(int version) const;
    // Reads the single value of the field called name with read, or gives defaultValue
    // when there is no such field.
    template <class T>
    T ReadNamedValue(const char* name, T (VQmt::*read)(), T defaultValue);
    bool ExtractTo(const VString& target, const void* data, int size, bool& created);

    VQmtImpl* mImpl;
};
