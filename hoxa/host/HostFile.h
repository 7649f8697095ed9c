#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace hoxa {

// The host's files by name: a name is checked before the system sees it,
// a whole file is read only when it is a regular file within the size
// limit the caller states, and a file is written to a new file that
// replaces the old one only once complete (a writer killed on the way
// leaves nothing behind; the permissions, owner and group of the file
// replaced stay as far as the process may set them). Failures come with
// the reason.
class HostFile
{
public:
    // False with the reason when the system cannot take the name as it
    // is: an empty name, or one holding a NUL byte (the system would read
    // the name only up to it, and open another file).
    static bool checkName(const std::string& path, std::string& error);
    // Reads the whole file into `out`. False with the reason for a name
    // checkName refuses, a file that is missing or unreadable, no regular
    // file (a folder, a device, a pipe), or a file of more than `limit`
    // bytes; `out` is then empty.
    static bool read(const std::string& path, size_t limit, std::string& out, std::string& error);
    // Replaces the file at `path` with `bytes` (creates it when missing).
    // What stands at `path` decides how, as for the library's writers: a
    // regular file is replaced, a character device or a FIFO is written
    // into (never replaced), and a folder, a socket, a block device, a
    // read-only file or a file of a folder the process may not write is
    // refused with the reason.
    static bool write(const std::string& path, const std::string& bytes, std::string& error);
    // The same with the text `fill` writes into the stream it is handed,
    // as it makes it (a large text is never held whole). A stream that
    // fails stops nothing in `fill`, but the file is not put in place and
    // the reason is the write's. An exception from `fill` leaves the target
    // as it was and goes on.
    static bool write(const std::string& path, const std::function<void(std::ostream&)>& fill, std::string& error);
    // "16 MB", "512 KB", "100 bytes": sizes in messages.
    static std::string sizeText(size_t bytes);
};

} // namespace hoxa
