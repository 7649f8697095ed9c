#pragma once

#include <string>

#include "base/core/VString.h"

// Writes a new file without ever writing over one: the file is written into
// a private folder made beside its target, and once complete it takes the
// first name of the target's sequence that no file has at that moment: the
// target's own name, then its stem followed by "_1", "_2"... before its
// extension. The name is taken with a hard link (or a rename told not to
// replace, where the file system makes no links), so a file that appears
// under a name meanwhile is passed over, never written. The private folder
// goes, with whatever was written in it, when the object goes: after a
// success and after a failure alike.
class VPrivateFolder
{
public:
    // Makes the private folder in `folder` (the current folder when empty).
    explicit VPrivateFolder(const VString& folder);
    ~VPrivateFolder();

    VPrivateFolder(const VPrivateFolder&) = delete;
    VPrivateFolder& operator=(const VPrivateFolder&) = delete;

    // Whether the folder could be made; nothing can be written otherwise.
    bool IsMade() const { return !mPath.empty(); }
    // The path of the file named like `name` (its last component) in the
    // private folder; empty when the folder was not made.
    VString PathOf(const char* name) const;
    // Whether `path` names a file directly in the private folder.
    bool Holds(const char* path) const;

    // Gives the finished file `written`, which must lie in the private
    // folder, the first free name of the sequence of `target` (a path). The
    // name given, or empty when none could be.
    VString Place(const VString& written, const VString& target) const;

    // The first name of the sequence of `target` that no file, folder or link
    // has at the moment; empty when none is found. Only an answer of the
    // moment: a writer that must not write over a file made meanwhile writes
    // through a private folder instead.
    static VString FreeName(const VString& target);

private:
    std::string mPath;
};
