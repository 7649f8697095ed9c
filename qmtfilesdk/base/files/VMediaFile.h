#pragma once

#include <cstddef>
#include <string>

class VFile;

// The media files of a scene (texture images and movies) as the writers take
// them to embed their bytes in a file or to copy them beside it.
//
// A scene names its media by path, and the path comes from a file or a user:
// it may name a folder, a FIFO, a device or any file of the system. Only a
// regular file whose first bytes are those of an image or movie format this
// library knows counts as a medium; anything else stays a name. A name is
// never opened in a way that waits for a writer (a FIFO) or acts on a
// device: it is looked at first, opened without blocking, and the opened
// file is checked to be the regular file that was looked at.
//
// Reasons are short texts that fit after "is not embedded: " or "is not
// copied: ", such as "it is a folder".
class VMediaFile
{
public:
    // Opens `path` for reading when it is a regular file. Returns the
    // descriptor (close-on-exec, reads block as usual) for the caller to
    // close, or -1 with the reason.
    static int OpenRegular(const char* path, std::string* reason = nullptr);
    // As OpenRegular, and only when the file's content is recognised as an
    // image or a movie.
    static int OpenMedium(const char* path, std::string* reason = nullptr);
    // Opens the medium into `file` for reading ("rb"); false with the
    // reason, the file left closed.
    static bool OpenMedium(const char* path, VFile& file, std::string* reason = nullptr);
    // Whether `path` names a medium (opened and closed again).
    static bool IsMedium(const char* path, std::string* reason = nullptr);
    // Copies the medium `source` to `destination` through a replacement
    // file (a failed or killed copy leaves the destination as it was and
    // nothing beside it), with the source's permission bits under the
    // process's creation mask. False with the reason.
    static bool CopyMedium(const char* source, const char* destination, std::string* reason = nullptr);

    // Whether `a` and `b` are regular files holding the same bytes (never
    // true for a FIFO, a device or a folder, which are not opened).
    static bool SameContent(const char* a, const char* b);

    // The warning for a name that stays a name: the file "PATH" is kept as
    // a name and not ACTION ("embedded", "copied"): REASON.
    static std::string KeptAsName(const char* path, const char* action, const std::string& reason);

    // The name of the image or movie format whose signature `head` (the
    // first `length` bytes of a file) begins with ("PNG", "TIFF", "BMP",
    // "QuickTime", ...), or null when it is none of them.
    static const char* Recognise(const unsigned char* head, size_t length);

    // The bytes Recognise looks at, at most.
    static const size_t kHeadSize = 32;
};
