/*
 * Holds what readers share: opening from a stream, collecting messages and remembering opened
 * files. A stream whose name exists on disk is closed and opened by that name; any other is copied
 * to a temporary file, which belongs to the reader until the next copy or its destruction. Either
 * way control ends in the FileOpen that takes a name. Messages go both to mMessage and, when there
 * is one, to the manager's notification.
 */
#include "vqmtio/VQmtReader.h"

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VFile.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtNodeFinderDuplicateName.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
// The notification entry of problems met while reading or writing a file,
// which every notification registers.
const int kReadingFileEntry = 6;


// Sized by eErrorCount: one text too many does not compile, while a missing one leaves a null
// pointer at the end.
const char* const kReaderErrors[VQmtReader::eErrorCount] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Wrong password",
    "Stream options not set",
    "Invalid document handle",
    "Document other than scene are not supported",
    "Unidentified error",
};

// Prefix of the temporary copies of streamed input.
const char kTemporaryPrefix[] = "vqmtreader";
// Bytes moved per step when copying a stream.
const unsigned long kCopyBlockSize = 32768;

// Writes the whole block to the descriptor; false on any failure.
bool WriteAll(int descriptor, const char* data, unsigned long size)
{
    // A write may take only part of the block: after 10000 of 32768 bytes the loop goes on with
    // the other 22768. An interrupted call is repeated; a result of 0 counts as failure, since
    // repeating it might never end.
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<unsigned long>(written);
    }
    return true;
}

// Copies the stream from its start into a new file created exclusively in
// the temporary folder; the copy's name, or empty when anything failed
// (nothing is left behind then).
VString CopyToTemporaryFile(VFile& file)
{
    std::string pattern = static_cast<const char*>(kGetTempPath());
    if (pattern.empty())
        pattern = "/tmp/";
    if (pattern.back() != '/')
        pattern += '/';
    pattern += kTemporaryPrefix;
    pattern += "XXXXXX";
    // mkstemp writes the chosen name over the six X characters, so it needs a writable buffer with
    // a terminating zero.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return VString();

    bool complete = true;
    // An error left from earlier use would otherwise make the check after the loop reject a
    // complete copy.
    file.ClearError();
    file.Seek(kSeekBegin, 0);
    std::vector<char> block(kCopyBlockSize);
    for (;;) {
        const unsigned long got = file.Read(block.data(), kCopyBlockSize);
        if (got == 0)
            break;
        // A count above the block size cannot be a real amount of data, and using it would read
        // past the buffer.
        if (got > kCopyBlockSize || !WriteAll(descriptor, block.data(), got)) {
            complete = false;
            break;
        }
    }
    // Read gives 0 at the end of the stream and may also do so on failure, so the error state
    // decides whether the copy is whole.
    if (file.GetError() != 0)
        complete = false;
    // Closing can report a write that failed late, so its result counts too.
    if (close(descriptor) != 0)
        complete = false;
    if (!complete) {
        unlink(name.data());
        return VString();
    }
    return VString(name.data());
}

} // namespace

VQmtReader::VQmtReader(VQmtSdkManager& manager) : mManager(manager), mError(kReaderErrors, eErrorCount) {}

VQmtReader::~VQmtReader()
{
    RemoveTemporaryCopy();
}

void VQmtReader::GetVersion(int& major, int& minor, int& revision) const
{
    // Zeros are the default for readers that report no version.
    major = 0;
    minor = 0;
    revision = 0;
}

bool VQmtReader::FileOpen(VFile* file)
{
    if (file == nullptr)
        return false;
    const VString fullName = file->GetFullFileName();
    if (!fullName.IsEmpty() && FileExist(fullName)) {
        // The reader opens the file itself by name, so the caller's stream is closed here, unlike
        // in the copying case.
        file->Close();
        return FileOpen(static_cast<const char*>(fullName));
    }
    // Only one copy's name is remembered, so the old file has to go before the name is replaced.
    RemoveTemporaryCopy();
    const VString copy = CopyToTemporaryFile(*file);
    // The stream stays open, back at its start, for whoever reads it next.
    file->Seek(kSeekBegin, 0);
    if (copy.IsEmpty())
        return false;
    mTemporaryCopy = copy;
    return FileOpen(static_cast<const char*>(mTemporaryCopy));
}

// True means no duplicates. Otherwise the names are appended to whatever list already holds, one
// per line.
bool VQmtReader::CheckDuplicateNodeNames(VQmtNode* root, VString& list)
{
    if (root == nullptr)
        return true;
    VQmtNodeFinderDuplicateName finder;
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckNodeName, true);
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckMaterialName, false);
    finder.SetState(VQmtNodeFinderDuplicateName::eCheckTextureName, false);
    finder.Apply(*root);
    const VArrayTemplate<VQmtNode*>& found = finder.GetDuplicateNodeArray();
    if (found.GetCount() == 0)
        return true;
    std::unordered_set<std::string> listed;
    for (int i = 0; i < found.GetCount(); ++i) {
        const char* name = found.GetAt(i)->GetName();
        // insert reports true only for a new name, so three nodes called "Arm" give one line.
        if (listed.insert(name).second) {
            list += "\n    ";
            list += name;
        }
    }
    return false;
}

// The flags are ignored here; a reader that knows them overrides this.
bool VQmtReader::FileOpen(const char* fileName, EFileOpenSpecialFlags)
{
    return FileOpen(fileName);
}

bool VQmtReader::GetAxisInfo(VQmtAxisSystem*, VQmtSystemUnit*)
{
    return false;
}

bool VQmtReader::GetStatistics(VQmtStatistics*)
{
    return false;
}

void VQmtReader::Notify(const std::string& lines)
{
    VQmtUserNotification* notification = mManager.GetUserNotification();
    size_t start = 0;
    // Example: "a\n\nb" adds "a\n\nb\n" to mMessage but only the details "a" and "b". Empty lines
    // are kept in the message alone, and a last line without a line break gets one.
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        mMessage += (line + "\n").c_str();
        if (notification != nullptr && !line.empty())
            notification->AddDetail(kReadingFileEntry, VString(line.c_str()));
        start = end + 1;
    }
}

void VQmtReader::Warn(const std::string& text)
{
    // The prefix is put on once, so further lines in text go out without it.
    Notify("Warning: " + text + "\n");
}

void VQmtReader::AddNonFiniteWarning(const std::string& note)
{
    if (!note.empty())
        Warn(note);
}

VString VQmtReader::MainSectionError(const char* streamReason)
{
    // The stream's own reason says what is wrong and where, once.
    VString text("The main section of the file cannot be opened: ");
    if (streamReason != nullptr && streamReason[0] != '\0')
        text += streamReason;
    else
        text += "the file is cut short or damaged";
    return text;
}

void VQmtReader::RemoveTemporaryCopy()
{
    if (mTemporaryCopy.IsEmpty())
        return;
    unlink(mTemporaryCopy);
    // Emptied so that a second call does not delete a file that has since been given the same
    // name.
    mTemporaryCopy.Empty();
}

void VQmtReader::RecordOpenedFile(const std::string& path)
{
    if (path.empty())
        return;
    // Full: the current folder may change before the scene is written.
    const std::string full = static_cast<const char*>(VFullPathPosix(path.c_str()));
    // A path already recorded is left at its place, so the list keeps the order of first opening.
    for (const std::string& opened : mOpenedFiles) {
        if (opened == full)
            return;
    }
    mOpenedFiles.push_back(full);
}
