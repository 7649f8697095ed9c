/*
 * Checks which files count as images or movies, first from bytes in memory and then from files on
 * disk. Recognition goes by the leading bytes, and the file checks add that the name must lead to
 * a regular file, so FIFOs, folders and devices are turned down with a reason. Comparing and
 * copying are tested on top of these rules. Where a FIFO is among the files, a watchdog is started
 * before the checks and asked after them, so that a check that blocks shows up as a failure.
 */
#include "base/files/VMediaFile.h"

#include "base/files/FileSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ScratchDir.h"
#include "../../../common/FifoWatchdog.h"

namespace {

// Passes the length along with the bytes, so zero bytes inside a head count as data. The result is
// the format's name, or null when nothing matches.
const char* Recognised(const std::string& head)
{
    return VMediaFile::Recognise(reinterpret_cast<const unsigned char*>(head.data()), head.size());
}

// The count is given because many signatures hold zero bytes, and a string built from the bare
// literal would end at the first of them.
std::string Bytes(const char* text, size_t count)
{
    return std::string(text, count);
}

// An 18-byte TGA header: no colour map, the image kind, size and depth.
std::string TargaHeader(unsigned char kind, unsigned char depth)
{
    // Bytes not set below stay zero. Width and height are two-byte little-endian fields, so
    // setting their low bytes at 12 and 14 makes an image of 4 by 2.
    std::string head(18, '\0');
    head[2] = static_cast<char>(kind);
    head[12] = 4;
    head[14] = 2;
    head[16] = static_cast<char>(depth);
    return head;
}

TEST(VMediaFile, ImagesAndMoviesAreKnownByTheirFirstBytes)
{
    // Several rejected heads are one step from an accepted one: a BMP information header of 0x29
    // bytes instead of 0x28, a TGA depth of 23 instead of 24, a TGA kind of 4 instead of 2. Some
    // literals are split in two because a hex escape takes in all hex digits that follow:
    // "\x40CIMG" would read the C as part of the number.
    const struct
    {
        std::string head;
        const char* format;
    } cases[] = {
        {Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "PNG"},
        {Bytes("\xff\xd8\xff\xe0\0\x10JFIF", 10), "JPEG"},
        {"GIF89a\x02\0\x01\0", "GIF"},
        {Bytes("II*\0\x08\0\0\0", 8), "TIFF"},
        {Bytes("MM\0*\0\0\0\x08", 8), "TIFF"},
        {Bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), "BMP"},
        {Bytes("\x01\xda\x01\x01\0\x03", 6), "SGI"},
        {Bytes("FORM\0\0\0\x40ILBMBMHD", 16), "IFF"},
        {Bytes("FOR4\0\0\0\x40" "CIMGTBHD", 16), "IFF"},
        {Bytes("\x53\x80\xf6\x34\0\0", 6), "PIC"},
        {Bytes("\x80\x2a\x5f\xd7\0\0", 6), "Cineon"},
        {Bytes("RIFF\0\x10\0\0AVI LIST", 16), "AVI"},
        {Bytes("\0\0\0\x18" "ftypqt  ", 12), "QuickTime"},
        {Bytes("\0\0\0\x08wide\0\0\0\0mdat", 16), "QuickTime"},
        {Bytes("\0\0\x01\xba\x44\0", 6), "MPEG"},
        {TargaHeader(2, 24), "TGA"},
        {TargaHeader(10, 32), "TGA"},
        // Not images: text, other RIFF and IFF kinds, cut signatures, a
        // header that only starts like one.
        {"", nullptr},
        {"root:x:0:0:root:/root:/bin/bash\n", nullptr},
        {"SECRET-TEXT-NOT-AN-IMAGE", nullptr},
        {Bytes("\x89PNG", 4), nullptr},
        {Bytes("RIFF\0\x10\0\0WAVEfmt ", 16), nullptr},
        {Bytes("FORM\0\0\0\x40" "AIFFCOMM", 16), nullptr},
        {Bytes("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x29\0\0\0", 18), nullptr},
        {TargaHeader(2, 23), nullptr},
        {TargaHeader(4, 24), nullptr},
        {std::string(32, '\0'), nullptr},
    };
    for (const auto& c : cases) {
        const char* found = Recognised(c.head);
        // This comparison takes null for equal to null and different from any text, so the
        // rejected heads need no branch of their own.
        EXPECT_STREQ(found, c.format) << "head of " << c.head.size() << " bytes: " << c.head.substr(0, 8);
    }
}

TEST(VMediaFile, OnlyRegularFilesOfRecognisedContentAreMedia)
{
    ScratchDir dir;
    ScratchDir::WriteFile(dir / "real.png", Bytes("\x89PNG\r\n\x1a\n-pixels-", 17));
    ScratchDir::WriteFile(dir / "text.png", "not a picture");
    ScratchDir::WriteFile(dir / "empty.png", "");
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder.png").c_str(), 0700), 0);
    // Links are judged by what they lead to: this one is refused like the FIFO, and the one to the
    // real picture is accepted.
    ASSERT_EQ(symlink((dir / "pipe.png").c_str(), (dir / "link.png").c_str()), 0);
    ASSERT_EQ(symlink((dir / "real.png").c_str(), (dir / "good.png").c_str()), 0);
    // A check that opened the FIFO to read it would wait for a writer: the
    // watchdog ends that wait, and the test then fails instead of hanging.
    FifoWatchdog watchdog(dir / "pipe.png");

    const struct
    {
        std::string path;
        bool medium;
        const char* reason;
    } cases[] = {
        {dir / "real.png", true, ""},
        {dir / "good.png", true, ""},
        {dir / "text.png", false, "not an image or a movie"},
        {dir / "empty.png", false, "not an image or a movie"},
        {dir / "pipe.png", false, "not a regular file"},
        {dir / "link.png", false, "not a regular file"},
        {"/dev/null", false, "not a regular file"},
        {dir / "folder.png", false, "is a folder"},
        {dir / "missing.png", false, "cannot be found"},
        {"", false, "no file is named"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(VMediaFile::IsMedium(c.path.c_str(), &reason), c.medium) << c.path;
        // An empty expected text is found in any string, so the rows of accepted files put no
        // condition on the reason.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
    }
    // A FIFO, a folder and a device are regular files to no one.
    EXPECT_LT(VMediaFile::OpenRegular((dir / "pipe.png").c_str()), 0);
    const int text = VMediaFile::OpenRegular((dir / "text.png").c_str());
    EXPECT_GE(text, 0) << "a regular file opens whatever it holds";
    close(text);
    // Checking a FIFO did not wait for a writer, and whether a FIFO exists
    // does not either.
    EXPECT_TRUE(FileExist((dir / "pipe.png").c_str()));
    // Asked last, once all the calls that touch the FIFO have returned.
    EXPECT_FALSE(watchdog.Fired()) << "a check waited on the FIFO";
}

TEST(VMediaFile, SameContentComparesRegularFilesOnlyAndNeverWaitsOnAFifo)
{
    // The writers ask this of a texture and the file already at its copy's
    // name, which may be anything.
    ScratchDir dir;
    // Long enough that a comparison can't settle on a short head. "c.png" has the same size and
    // differs in its last byte alone, so it is told apart only by reading to the end, while
    // "short.png" matches as far as it goes.
    const std::string big(200000, 'x');
    ScratchDir::WriteFile(dir / "a.png", big);
    ScratchDir::WriteFile(dir / "b.png", big);
    ScratchDir::WriteFile(dir / "c.png", big.substr(0, big.size() - 1) + "y");
    ScratchDir::WriteFile(dir / "short.png", big.substr(0, 1000));
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    FifoWatchdog watchdog(dir / "pipe.png");
    const struct
    {
        const char* other;
        bool same;
    } cases[] = {{"b.png", true}, {"a.png", true}, {"c.png", false}, {"short.png", false},
                 {"pipe.png", false}, {"missing.png", false}};
    for (const auto& c : cases) {
        // Asked in both orders, so that the FIFO and the missing file stand once as the second
        // argument and once as the first.
        EXPECT_EQ(VMediaFile::SameContent((dir / "a.png").c_str(), (dir / c.other).c_str()), c.same) << c.other;
        EXPECT_EQ(VMediaFile::SameContent((dir / c.other).c_str(), (dir / "a.png").c_str()), c.same) << c.other;
    }
    EXPECT_FALSE(watchdog.Fired()) << "a comparison waited on the FIFO";
}

TEST(VMediaFile, ACopyHasTheSourcesPermissionsAndOnlyMediaAreCopied)
{
    ScratchDir dir;
    const std::string picture = Bytes("GIF87a\x01\0\x01\0", 10) + std::string(100000, 'p');
    ScratchDir::WriteFile(dir / "a.gif", picture);
    ASSERT_EQ(chmod((dir / "a.gif").c_str(), 0640), 0);
    // Under this mask a file created with the usual 0666 would end up as 0644, so finding 0640
    // shows that the permissions came from the source. The mask belongs to the whole process and
    // is put back right after the copy.
    const mode_t mask = umask(022);
    std::string reason;
    EXPECT_TRUE(VMediaFile::CopyMedium((dir / "a.gif").c_str(), (dir / "b.gif").c_str(), &reason)) << reason;
    umask(mask);
    EXPECT_EQ(ScratchDir::ReadFile(dir / "b.gif"), picture);
    struct stat info;
    ASSERT_EQ(stat((dir / "b.gif").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A file that is not a medium is not copied, and the destination stays.
    ScratchDir::WriteFile(dir / "secret.gif", "secret");
    // The destination exists beforehand, so a copy that emptied it before looking at the source
    // would be noticed.
    ScratchDir::WriteFile(dir / "c.gif", "old");
    EXPECT_FALSE(VMediaFile::CopyMedium((dir / "secret.gif").c_str(), (dir / "c.gif").c_str(), &reason));
    EXPECT_NE(reason.find("not an image or a movie"), std::string::npos) << reason;
    EXPECT_EQ(ScratchDir::ReadFile(dir / "c.gif"), "old");
    EXPECT_EQ(VMediaFile::KeptAsName("/etc/passwd", "copied", "it is a folder"),
              "the file \"/etc/passwd\" is kept as a name and not copied: it is a folder");
}

} // namespace
