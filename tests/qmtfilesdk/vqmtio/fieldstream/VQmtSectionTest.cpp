/*
 * Writes small QMT files, reopens them and checks that their sections, their error messages and
 * their passwords come back as expected. The section tests give each section one number, so a
 * value read back tells which section was really opened. Sections are opened one at a time: a
 * section must be closed before another is opened or created, or the last one removed. Several
 * tests close the file and open it again, so that what they check comes from the stored bytes and
 * not from the state of the writing object.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VError.h"

#include "QmtTestFiles.h"
#include "RecordBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qmttest::ReadAll;
using qmttest::TempDir;
using qmttest::WriteAll;

namespace {
// A binary file with a main section and `extensions` extension sections,
// each holding the field "Section" with its index.
void WriteSections(const std::string& path, int extensions, bool encrypted = false)
{
    VQmt file;
    ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, encrypted, nullptr));
    file.FieldWriteI("Section", 0);
    ASSERT_TRUE(file.ProjectCloseSection());
    // Extensions are opened by an index from 0 but hold values from 1, because 0 marks the main
    // section: with two extensions, index 0 holds 1 and index 1 holds 2.
    for (int i = 1; i <= extensions; ++i) {
        ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
        file.FieldWriteI("Section", i);
        ASSERT_TRUE(file.ProjectCloseSection());
    }
    ASSERT_TRUE(file.ProjectClose());
}

// Needs an open file with no section open, and leaves it that way, so calls can follow each other
// in any order. It gives -1 both when the section does not open and when the field is missing; no
// section written here holds -1.
int SectionValue(VQmt& file, int extension)
{
    if (!file.ProjectOpenExtensionSection(extension))
        return -1;
    const int value = file.FieldReadI("Section", -1);
    file.ProjectCloseSection();
    return value;
}

// A file of an older writer: header, header extension and records, without
// section header or footers.
std::string OlderFile(const std::string& tail = "")
{
    using namespace qmttest;
    std::vector<unsigned char> bytes =
        File({Block("QMTHeaderExtension", Values(),
                    {Rec("QMTHeaderVersion", Values().I(1003)), Rec("QMTVersion", Values().I(6100)),
                     Rec("EncryptionType", Values().I(0))}),
              Rec("Version", Values().I(232))},
             27);
    // Replaces the first 27 bytes of the built file: 20 characters of text and 7 bytes, some of
    // them zero. The length is given because a string copy would stop at the first zero.
    std::memcpy(bytes.data(), "Velstro QMT Binary  \x00\x1a\x00\xd4\x17\x00\x00", 27);
    // Built from a range, since the bytes hold zeros that would cut a C string short.
    return std::string(bytes.begin(), bytes.end()) + tail;
}
} // namespace

TEST(VQmtSection, ExtensionSectionsAreFoundFromTheirFooters)
{
    TempDir dir;
    const std::string path = dir.File("sections.qmt");
    WriteSections(path, 2);
    VQmt file;
    // With false as the third argument no section is open yet, so each one is opened explicitly
    // below. With true, the main section can be read at once.
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 2);
    EXPECT_EQ(file.ProjectGetSectionVersion(1), 6100);
    // An index out of range gives version 0.
    EXPECT_EQ(file.ProjectGetSectionVersion(-1), 0);
    EXPECT_EQ(file.ProjectGetSectionVersion(99), 0);
    // The last extension is read before the first, so finding one does not depend on having read
    // those before it.
    EXPECT_EQ(SectionValue(file, 1), 2);
    EXPECT_EQ(SectionValue(file, 0), 1);
    ASSERT_TRUE(file.ProjectOpenMainSection());
    EXPECT_EQ(file.FieldReadI("Section", -1), 0);
    EXPECT_FALSE(file.ProjectOpenExtensionSection(0)) << "one section at a time";
    file.ProjectCloseSection();
    EXPECT_FALSE(file.ProjectOpenSection(3));
    EXPECT_STREQ(file.GetLastErrorString(), "Section does not exist");
    file.ProjectClose();

    // A damaged last footer hides every extension section.
    std::string bytes = ReadAll(path);
    // One flipped bit in the last byte is enough. The file must still open and its main section
    // still read; just the extensions are gone.
    bytes[bytes.size() - 1] ^= 0x40;
    WriteAll(path, bytes);
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 0);
    EXPECT_EQ(file.FieldReadI("Section", -1), 0);
}

TEST(VQmtSection, AppendingReplacingAndRemoving)
{
    TempDir dir;
    const std::string path = dir.File("append.qmt");
    WriteSections(path, 0);
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
    // With only a main section, overwriting appends.
    ASSERT_TRUE(file.ProjectCreateExtensionSection(true));
    file.FieldWriteI("Section", 1);
    file.ProjectCloseSection();
    ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
    file.FieldWriteI("Section", 2);
    file.ProjectCloseSection();
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 2);
    // Replacing the last one keeps the count.
    ASSERT_TRUE(file.ProjectCreateExtensionSection(true));
    file.FieldWriteI("Section", 20);
    file.ProjectCloseSection();
    file.ProjectClose();

    // Opened anew, so that the count and the values 1 and 20 come from the file: the 2 written
    // first must be gone.
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 2);
    EXPECT_EQ(SectionValue(file, 0), 1);
    EXPECT_EQ(SectionValue(file, 1), 20);
    ASSERT_TRUE(file.ProjectOpenMainSection());
    EXPECT_FALSE(file.ProjectRemoveLastExtensionSection()) << "not while a section is open";
    file.ProjectCloseSection();
    EXPECT_TRUE(file.ProjectRemoveLastExtensionSection());
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 1);
    file.ProjectClose();
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 1);
    EXPECT_EQ(file.FieldReadI("Section", -1), 0);
}

TEST(VQmtSection, EncryptedFilesAndReadOnlyBlocksTakeNoSections)
{
    TempDir dir;
    const std::string path = dir.File("locked.qmt");
    WriteSections(path, 1, true);
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, false, nullptr));
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 1);
    EXPECT_EQ(SectionValue(file, 0), 1);
    // Refused with the reason.
    EXPECT_FALSE(file.ProjectCreateExtensionSection(false));
    EXPECT_EQ(std::string(file.GetLastErrorString()), "Unable to change file " + path + ": an encrypted file is only read");
    // Cleared so that the next check cannot pass on the message left by the refusal before it.
    file.GetError().ClearLastError();
    EXPECT_FALSE(file.ProjectRemoveLastExtensionSection());
    EXPECT_EQ(std::string(file.GetLastErrorString()), "Unable to change file " + path + ": an encrypted file is only read");
    file.ProjectClose();

    std::string bytes = ReadAll(path);
    // The same encrypted bytes, now opened from memory: the refusal names read-only opening
    // instead of encryption, and has no path to show.
    ASSERT_TRUE(file.ProjectOpen(&bytes[0], bytes.size(), false, false, nullptr));
    EXPECT_FALSE(file.ProjectCreateExtensionSection(false));
    EXPECT_EQ(std::string(file.GetLastErrorString()), "Unable to change the file: it was opened for reading only");
    EXPECT_EQ(SectionValue(file, 0), 1);
}

// Appending to a file the user may not write is refused with the system's
// reason; the file stays as it was.
TEST(VQmtSection, AppendingToAReadOnlyFileSaysWhy)
{
    TempDir dir;
    const std::string path = dir.File("locked.qmt");
    WriteSections(path, 1);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = ReadAll(path);
    // The administrator may write any file: the check runs as another user.
    const bool administrator = geteuid() == 0;
    if (administrator) {
        // The other user must be able to pass through the folder to reach the file, or the open
        // itself would fail and the child would end with 4.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    }
    // Without administrator rights nothing is forked: child is 0, and the branch below runs in the
    // test process itself.
    const pid_t child = administrator ? fork() : 0;
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because once the user is given up the process may no longer
        // change its group.
        if (administrator && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        VQmt file;
        if (!file.ProjectOpen(path.c_str(), false, false, nullptr))
            _exit(4);
        const bool refused = !file.ProjectCreateExtensionSection(false);
        // Copied before the file is closed, so the comparison does not rely on a pointer into the
        // file object.
        const std::string error = file.GetLastErrorString();
        file.ProjectClose();
        const bool said = error == "Unable to change file " + path + ": Permission denied";
        if (administrator) {
            // A failed expectation in the child would not reach the parent's test result, so the
            // outcome travels as the exit code. _exit also runs no destructors, which leaves the
            // folder object to the parent.
            _exit(refused ? (said ? 0 : 2) : 1);
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(said) << error;
    } else {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused, 2: refused without the reason, 3, 4: no test";
    }
    EXPECT_EQ(ReadAll(path), before);
}

TEST(VQmtSection, OlderFilesWithoutSectionHeaders)
{
    TempDir dir;
    const std::string path = dir.File("older.qmt");
    WriteAll(path, OlderFile());
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr)) << file.GetLastErrorString();
        EXPECT_EQ(file.FieldReadI("Version", 0), 232);
        file.ProjectCloseSection();
        EXPECT_EQ(ReadAll(path), OlderFile()) << "reading never writes";
        ASSERT_TRUE(file.ProjectCreateExtensionSection(false));
        file.FieldWriteI("Section", 1);
        // The extension section is still open here; the checks after reopening expect it to be
        // complete all the same.
        file.ProjectClose();
    }
    VQmt file;
    ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr)) << file.GetLastErrorString();
    EXPECT_EQ(file.ProjectGetExtensionSectionCount(), 1);
    // The main section has no header of its own, yet must still be read correctly with an
    // extension now behind it.
    EXPECT_EQ(file.FieldReadI("Version", 0), 232);
    file.ProjectCloseSection();
    EXPECT_EQ(SectionValue(file, 0), 1);
    file.ProjectClose();

    // Stray bytes after the only section of an older file make it corrupt.
    WriteAll(path, OlderFile("stray"));
    EXPECT_FALSE(file.ProjectOpen(path.c_str(), false, true, nullptr));
    EXPECT_EQ(file.GetLastErrorID(), VQmt::eFileCorrupted);
}

TEST(VQmtSection, Passwords)
{
    for (const char* password : {"", "a", "secret", "P@ss w0rd::x", "~~~~~~~~~~~~~~~~~~~~"}) {
        VString scrambled, plain;
        VQmt::EncryptPasswordV1(password, scrambled);
        VQmt::DecryptPasswordV1(scrambled, plain);
        EXPECT_STREQ(plain, password);
    }
    // A password whose scrambled form holds a zero byte.
    std::string zeroed;
    // Tries pairs of printable characters, codes 33 to 126, and both loops stop at the first hit.
    for (int a = 33; a < 127 && zeroed.empty(); ++a)
        for (int b = 33; b < 127 && zeroed.empty(); ++b) {
            const char candidate[3] = {static_cast<char>(a), static_cast<char>(b), 0};
            VString scrambled;
            VQmt::EncryptPasswordV1(candidate, scrambled);
            // strlen stops at the first zero byte while GetLen counts the whole string: with 5
            // bytes and a zero in third place, 2 is less than 5.
            if (std::strlen(scrambled) < scrambled.GetLen())
                zeroed = candidate;
        }
    ASSERT_FALSE(zeroed.empty());

    TempDir dir;
    for (const std::string& password : {std::string("secret"), zeroed, std::string()}) {
        const std::string path = dir.File("protected.qmt");
        {
            VQmt file;
            ASSERT_TRUE(file.ProjectCreate(path.c_str(), true, false, nullptr));
            EXPECT_TRUE(file.WritePassword(password.c_str()));
            // A file takes one password; the second is refused and the first stays valid, as the
            // check after reopening shows.
            EXPECT_FALSE(file.WritePassword("again"));
            file.FieldWriteI("Version", 1);
            ASSERT_TRUE(file.ProjectClose());
        }
        EXPECT_EQ(ReadAll(path).find("secret"), std::string::npos);
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(path.c_str(), false, true, nullptr));
        // Holds for the empty password too: having written one is what protects the file, not its
        // length.
        EXPECT_TRUE(file.IsPasswordProtected());
        EXPECT_FALSE(file.CheckPassword("wrong"));
        // A wrong password leaves the protection in place, and the right one is still accepted
        // afterwards.
        EXPECT_TRUE(file.IsPasswordProtected());
        EXPECT_TRUE(file.CheckPassword(password.c_str())) << password;
        EXPECT_FALSE(file.IsPasswordProtected());
    }

    VQmt ascii;
    ASSERT_TRUE(ascii.ProjectCreate(dir.File("text.qmt").c_str(), false, false, nullptr));
    // A password is refused in a text file, and a null one in a binary file, though an empty one
    // is taken above.
    EXPECT_FALSE(ascii.WritePassword("secret"));
    VQmt binary;
    ASSERT_TRUE(binary.ProjectCreate(dir.File("null.qmt").c_str(), true, false, nullptr));
    EXPECT_FALSE(binary.WritePassword(nullptr));
}
