#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// The new content of a disk file, written to a temporary file in the target's
// folder and put in place only when complete.
//
// Where the file system offers them the temporary file has no name until it
// is committed, so a process killed while writing leaves nothing behind
// (short of a kill between its naming and the rename that follows at once);
// elsewhere it is a hidden file beside the target, created exclusively. The
// writer holds a lock on its temporary file while it lives; the next
// replacement or opening of the same target removes hidden files whose
// writer is gone. The descriptor that created the temporary file is the only
// way to it: it is never reopened by name. A target that is a symbolic link
// keeps the link; the file it points to is replaced, and a device or FIFO it
// leads to is written into (also through the system's own links such as
// /dev/stdout, whose text names no file). A name of one of the process's
// own descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, a link to
// them) is written into through that descriptor whatever it leads to, a
// regular file included. A file that replaces another keeps
// its owner and group as far as the process may set them (a process of
// another user keeps the group when it is one of its groups).
//
// What stands at the target decides how it is written, for the file itself
// and for any file written beside it (Examine): a regular file, or nothing
// yet, is replaced as above; a character device or a FIFO is written into
// (no rename, nothing beside it), the content gathered first in an unnamed
// file in the temporary folder, since writers seek, and copied into it at
// Commit; a folder, a socket, a block device or any other kind is refused
// with a reason, as is a file the process may not write (the administrator
// may, as with a copy). A folder the process may not write is refused
// with a reason that names it: the target is replaced through a file
// written beside it. Temporary names beside a target of a long name are cut
// to fit the file system, with a hash of the whole name.
//
// The class uses the system alone, so that the host program can share it.
class VFileReplacement
{
public:
    // What a target is to a writer.
    struct Target
    {
        enum Kind
        {
            eFile,   // a regular file, or nothing yet: replaced
            eStream, // a character device or a FIFO: written into
            eRefused // not written; mReason says why
        };
        Kind mKind = eFile;
        // The kind of file that stands there (S_IFMT bits), 0 when none.
        mode_t mType = 0;
        std::string mReason;
        // The system's error number that goes with a refusal.
        int mError = 0;
        // The name is one of the process's own descriptors (/dev/stdout,
        // /proc/self/fd/N or a link to them): a stream whatever it leads to,
        // and refused when that descriptor is not open (a closed standard
        // output).
        bool mDescriptor = false;
        // The name lies in the system's folder of devices, /dev (its
        // shared-memory folder /dev/shm aside): whatever stands there or
        // not, it names no file of the user's.
        bool mDeviceFolder = false;
        // Something other than a regular file stands there, a descriptor, or
        // a name of /dev: nothing is added to the name, nothing goes beside
        // it.
        bool IsSpecial() const { return mDescriptor || mDeviceFolder || (mType != 0 && !S_ISREG(mType)); }
    };
    // Decides what `path` (its links followed) is to a writer.
    static Target Examine(const std::string& path);
    // Whether `path` is written into rather than replaced: files that would
    // go beside it are left out.
    static bool IsStream(const std::string& path) { return Examine(path).mKind == Target::eStream; }

    // While one lives, the regular files it names (by what they are: any
    // name or link that leads to one of them) are refused as targets with
    // the reason that the scene was read from them: a conversion or an
    // export never replaces a file its scene was read from, the material
    // libraries, skeletons and other files the read opened included. A new
    // one adds its files to those of the ones alive.
    class Inputs
    {
    public:
        explicit Inputs(const std::vector<std::string>& paths);
        ~Inputs();
        Inputs(const Inputs&) = delete;
        Inputs& operator=(const Inputs&) = delete;

    private:
        size_t mFormerCount;
    };
    // The reason a file of Inputs is refused with.
    static const char* KeptReason();

    VFileReplacement() = default;
    ~VFileReplacement();

    VFileReplacement(const VFileReplacement&) = delete;
    VFileReplacement& operator=(const VFileReplacement&) = delete;

    // The permissions for a new file at `target`: those of the file there,
    // else the usual ones of a new file under the process's creation mask.
    static mode_t NewFileMode(const char* target);
    // Asks the system to put the entries of the folder that holds `path` on
    // disk; false when the folder could not be synced.
    static bool SyncFolderOf(const std::string& path);

    // Creates the temporary file for `target` with the permissions `mode`.
    // Returns a new descriptor of it for the caller to write through and
    // close (-1 on failure, with errno set and the reason in GetReason). A
    // FIFO is opened here, so a reader waiting on it is not left waiting
    // (the opening waits for a reader as a copy would).
    int Begin(const char* target, mode_t mode);
    // Why the last Begin, Prepare or Commit failed, for the user.
    const std::string& GetReason() const { return mReason; }
    // Puts the written file on disk, replaces the target with it and puts the
    // folder entry on disk (unless syncFolder is false: a writer of files
    // that go together renames them at once and syncs the folder after).
    // The caller has flushed its own descriptor. False when the file could
    // not be put in place; the target is then as it was.
    bool Commit(bool syncFolder = true);
    // Drops the temporary file; the target stays as it was.
    void Discard();
    // Puts the written file on disk and gives it its hidden name beside the
    // target, so that Commit only renames it: writers of files that go
    // together prepare all of them before they commit any. False (and the
    // file dropped) when the file could not be put on disk.
    bool Prepare();

    // Keeps the file the target is now under a hidden name until
    // RestorePrevious or DropPrevious (nothing to keep when there is no
    // file); false when it could not be kept.
    bool KeepPrevious();
    // Puts the kept file back in place of the target (removes the target
    // when there was no file before); false when that failed.
    bool RestorePrevious();
    void DropPrevious();

    bool IsActive() const { return mDescriptor >= 0; }
    // The target is written into, not replaced.
    bool IsStream() const { return mStream >= 0; }
    bool IsUnnamed() const { return mUnnamed; }
    // The file replaced: the target, or the file its links lead to.
    const std::string& GetTarget() const { return mTarget; }

    // The number of the process's own descriptor that `path` names, through
    // any links (/dev/stdout, /dev/fd/N, /proc/self/fd/N); -1 for a name
    // of anything else.
    static int OwnDescriptorOf(const std::string& path);
    // The target as messages name it: "standard output" or "standard
    // error" for a name of the process's descriptor 1 or 2 (/dev/stdout),
    // whose text names no file; else the name in double quotes.
    static std::string NameForUser(const std::string& path);
    // The file that `path` names once its symbolic links are followed (the
    // path itself when it is no link or the links go round).
    static std::string ResolveLinks(const std::string& path);
    // Removes the hidden files beside `path` (or the file its links lead to)
    // that writers of it left when they were killed: the whole new file when
    // the kill came between naming it and the rename, a partial one where the
    // temporary file is named from the start or the writer was of an earlier
    // version. Files of live writers stay.
    static void RemoveAbandoned(const std::string& path);
    // Renames the complete file `source` over `target` once its data is on
    // disk, then puts the folder entries on disk. False when `source` is no
    // regular file or could not be synced or renamed; the target is then as
    // it was.
    static bool ReplaceWithFile(const std::string& source, const std::string& target);

private:
    // Puts the entries of the folder itself on disk (SyncFolderOf).
    static bool SyncFolder(const std::string& folder);
    // Gives the unnamed file a hidden name.
    bool LinkToHiddenName();
    // Opens the device or FIFO and the unnamed file its content is gathered in.
    int BeginStream();
    // Copies the gathered content into the device or FIFO.
    bool CopyToStream();
    // The reason a rename onto the target failed with `error`, with why
    // where the folder's sticky bit is the cause.
    std::string RenameFailure(int error) const;
    // Sets the reason (and errno) of a failure; returns -1.
    int Fail(int error, const std::string& reason);

    std::string mTarget;
    std::string mFolder;
    std::string mTemporaryName;
    // The target's former file kept by KeepPrevious, and whether one was.
    std::string mPreviousName;
    bool mKeepingPrevious = false;
    int mDescriptor = -1;
    // The device or FIFO written into, else -1.
    int mStream = -1;
    std::string mReason;
    bool mUnnamed = false;
    bool mPrepared = false;
};
