#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kKeyMark = '\x01';
const char kUnreadMark = '\x02';
const char kMarks[] = {kKeyMark, kUnreadMark, '\0'};

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The canonical form of an existing path (links and "..", "." resolved).
std::string Canonical(const std::string& path, std::string& reason)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        reason = std::strerror(errno);
        return std::string();
    }
    return resolved;
}

} // namespace

VColladaDocumentSet::VColladaDocumentSet(const std::string& mainPath, long long maxTotalBytes)
    : mMaxTotalBytes(maxTotalBytes)
{
    if (!mainPath.empty()) {
        std::string reason;
        mMainPath = Canonical(mainPath, reason);
    }
}

std::string VColladaDocumentSet::Locate(const std::string& fromPath, const std::string& document,
                                        std::string& reason) const
{
    if (mMainPath.empty()) {
        reason = "the document was not read from a file, so the files it links to are not looked for";
        return std::string();
    }
    std::string path = document;
    // A scheme: letters, digits, '+', '-' and '.' before the first ':'.
    size_t colon = path.find(':');
    if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(path[0]))) {
        bool scheme = true;
        for (size_t i = 1; i < colon; ++i) {
            const char c = path[i];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
                scheme = false;
        }
        if (scheme) {
            std::string name = path.substr(0, colon);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name != "file") {
                reason = "it names a " + name + ": address; only local files are read";
                return std::string();
            }
            path.erase(0, colon + 1);
            if (!LocalFilePath(path, reason))
                return std::string();
        }
    }
    path = DAE_PercentDecoded(path);
    if (path.empty()) {
        reason = "it names no file";
        return std::string();
    }
    if (path[0] != '/')
        path = FolderOf(fromPath.empty() ? mMainPath : fromPath) + "/" + path;
    // Only documents in the main document's folder and below it are read:
    // a link elsewhere (an absolute path, a "file:" URI, "../..") is
    // refused alike whether or not its file exists.
    const std::string folder = FolderOf(mMainPath);
    auto inside = [&folder](const std::string& candidate) {
        return folder == "/" || (candidate.size() > folder.size() && candidate.compare(0, folder.size(), folder) == 0 &&
                                 candidate[folder.size()] == '/');
    };
    const std::string outside = "it leads outside the folder of the document opened (" + folder +
                                "); only documents in that folder and its subfolders are read";
    std::string why;
    const std::string canonical = Canonical(path, why);
    if (canonical.empty()) {
        // The path with "." and ".." taken out, as written.
        const std::string plain = Beside("/", path);
        reason = inside(plain) ? "the file " + path + " cannot be found (" + why + ")" : outside;
        return std::string();
    }
    if (!inside(canonical)) {
        reason = outside;
        return std::string();
    }
    return canonical;
}

VColladaDocumentSet::EState VColladaDocumentSet::Take(const std::string& path, int depth, std::string& reason)
{
    if (path == mMainPath)
        return eRead;
    const auto found = mDocuments.find(path);
    if (found != mDocuments.end()) {
        reason = found->second.mReason;
        return found->second.mRefused ? eRefused : eRead;
    }
    Document document;
    if (depth > kMaxDepth) {
        document.mRefused = true;
        document.mReason = "links are followed through " + std::to_string(kMaxDepth) + " documents at most";
    } else if (mDocuments.size() >= static_cast<size_t>(kMaxDocuments)) {
        document.mRefused = true;
        document.mReason = "at most " + std::to_string(kMaxDocuments) + " linked documents are read";
    }
    mDocuments.emplace(path, document);
    reason = document.mReason;
    return document.mRefused ? eRefused : eToRead;
}

void VColladaDocumentSet::Refuse(const std::string& path, const std::string& reason)
{
    Document& document = mDocuments[path];
    document.mRefused = true;
    document.mReason = reason;
}

namespace {
std::string Megabytes(long long bytes)
{
    return std::to_string((bytes + (1LL << 20) - 1) >> 20) + " MB";
}
} // namespace

int VColladaDocumentSet::Open(const std::string& path, std::string& reason) const
{
    // Opened without waiting (a FIFO or a device would block) and checked
    // on the descriptor itself, so that what is read is what was checked.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat status;
    const bool examined = fstat(descriptor, &status) == 0;
    // A regular file is an input of the read, which a write of its scene
    // never replaces.
    if (examined && S_ISREG(status.st_mode))
        mOpened.push_back(path);
    if (!examined) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "it is not a regular file";
    } else if (status.st_size == 0) {
        // A file that says it holds nothing (as the system's own pseudo-files
        // do) is not read: no Collada document is empty.
        reason = "it is empty";
    } else if (status.st_size > mMaxTotalBytes - mLoaded) {
        reason = "it holds " + Megabytes(status.st_size) + ", past the " + Megabytes(mMaxTotalBytes) +
                 " that the documents one document links to may hold together";
    } else {
        // Read from here on: the flag that kept the open from blocking is
        // not wanted for the reads of a regular file.
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        return descriptor;
    }
    ::close(descriptor);
    return -1;
}

bool VColladaDocumentSet::Charge(size_t bytes, std::string& reason)
{
    mLoaded += static_cast<long long>(bytes);
    if (mLoaded <= mMaxTotalBytes)
        return true;
    reason = "the documents one document links to may hold " + Megabytes(mMaxTotalBytes) +
             " together, and this one passes that";
    return false;
}

namespace {
// Whether the text after "file://" up to the next '/' (or the end) is a
// relative path as exporters write one, not a host: "." and ".." (the
// document's folder and the one above it), a Windows path (it holds a
// backslash: "..\maps\x.jpg"), or a file name with an extension that
// nothing follows ("x.png"), since a host alone names no file. A name of
// digits and dots is an address, and so a host.
bool IsRelativeAuthority(const std::string& authority, bool last)
{
    if (authority == "." || authority == ".." || authority.find('\\') != std::string::npos)
        return true;
    const size_t dot = authority.rfind('.');
    if (!last || dot == std::string::npos || dot == 0 || dot + 1 == authority.size())
        return false;
    bool letter = false;
    for (size_t i = dot + 1; i < authority.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(authority[i]);
        if (!std::isalnum(c))
            return false;
        letter = letter || std::isalpha(c) != 0;
    }
    return letter;
}
} // namespace

bool VColladaDocumentSet::LocalFilePath(std::string& path, std::string& reason)
{
    if (path.compare(0, 2, "//") != 0)
        return true;
    // "file:///path" or "file://localhost/path": a local file; the host of
    // a share may also stand after four slashes ("file:////server/share").
    const size_t start = path.compare(0, 4, "////") == 0 ? 4 : 2;
    const size_t slash = path.find('/', start);
    const std::string host = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    std::string lower = host;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A drive standing as the host: "C|", "C:", or a Windows path from one.
    const bool drive = host.size() >= 2 && std::isalpha(static_cast<unsigned char>(host[0])) &&
                       (host[1] == '|' || host[1] == ':') && (host.size() == 2 || host[2] == '\\');
    if (start == 2 && (drive || IsRelativeAuthority(host, slash == std::string::npos))) {
        path.erase(0, 2);
        // A Windows path's separators are the URL's.
        std::replace(path.begin(), path.end(), '\\', '/');
        return true;
    }
    if ((start == 4 && !host.empty()) || (!lower.empty() && lower != "localhost")) {
        reason = "it names a file on the host " + host + "; only local files are read";
        return false;
    }
    path = slash == std::string::npos ? std::string() : path.substr(slash);
    return true;
}

std::string VColladaDocumentSet::Beside(const std::string& documentPath, const std::string& relative)
{
    std::vector<std::string> parts;
    const std::string joined = documentPath.substr(0, documentPath.rfind('/') + 1) + relative;
    size_t at = 1;
    while (at <= joined.size()) {
        const size_t slash = std::min(joined.find('/', at), joined.size());
        const std::string part = joined.substr(at, slash - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out;
}

std::string VColladaDocumentSet::Relative(const std::string& path) const
{
    const std::string folder = FolderOf(mMainPath);
    const size_t length = folder == "/" ? 1 : folder.size() + 1;
    if (!mMainPath.empty() && path.size() > length && path.compare(0, length, folder == "/" ? "/" : folder + "/") == 0)
        return path.substr(length);
    return path;
}

std::string VColladaDocumentSet::Key(const std::string& relative)
{
    return kKeyMark + relative + kKeyMark;
}

std::string VColladaDocumentSet::Name(const std::string& key)
{
    const size_t mark = key.rfind(kKeyMark);
    return mark == std::string::npos ? key : key.substr(mark + 1);
}

std::string VColladaDocumentSet::Readable(const std::string& text)
{
    if (text.find_first_of(kMarks) == std::string::npos)
        return text;
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t open = text.find(kKeyMark, at);
        const size_t close = open == std::string::npos ? std::string::npos : text.find(kKeyMark, open + 1);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            // The mark of a link that is not read is no part of the text.
            out.erase(std::remove(out.begin(), out.end(), kUnreadMark), out.end());
            return out;
        }
        // A key written after the '#' of a local link ("#" + key) is a
        // link to another document all the same: "file.dae#id".
        const size_t end = open > at && text[open - 1] == '#' ? open - 1 : open;
        out.append(text, at, end - at);
        out += text.substr(open + 1, close - open - 1) + "#";
        at = close + 1;
    }
}
