/*
 * Checks that TempFilePeripheral moves the content of objects into a temporary file and back,
 * using ContentThing, whose content is a short text, so the file can be compared byte by byte.
 * Each block in the file starts with a marker byte, 0xFF while current and 0xFE once superseded,
 * followed by what ContentWriteTo wrote. The fixture points TMPDIR at a folder of its own before
 * it builds the peripheral, and its Unload helper clears the text, so a text seen later must come
 * from the file. The last tests go through a document, the null peripheral and the bare stream.
 */
#include "ObjectTestClasses.h"

#include "object/NullPeripheral.h"
#include "object/TempFilePeripheral.h"
#include "object/VQmtDocument.h"
#include "object/VQmtStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// An object whose content is a text: written as a length byte and the bytes.
class ContentThing : public VQmtObject
{
    QMT_OBJECT_DECLARE(ContentThing, VQmtObject)

public:
    bool ContentWriteTo(VQmtStream& stream) const override
    {
        // One byte holds the length, so a text of at most 255 bytes fits; "abc" is written as 03
        // followed by its three letters.
        const unsigned char length = static_cast<unsigned char>(text.size());
        if (stream.Write(&length, 1) != 1) {
            return false;
        }
        // The simulated failure comes after the length and one more byte have gone out, so the
        // peripheral has to cope with a block that is partly written.
        if (failWrite) {
            stream.Write(text.data(), 1);
            return false;
        }
        return stream.Write(text.data(), length) == length;
    }

    bool ContentReadFrom(const VQmtStream& stream) override
    {
        unsigned char length = 0;
        if (stream.Read(&length, 1) != 1) {
            return false;
        }
        // The bytes go into a local string first, so a short read returns false and leaves the
        // current text as it was.
        std::string read(length, '\0');
        if (length > 0 && stream.Read(&read[0], length) != length) {
            return false;
        }
        text = read;
        return true;
    }

    void ContentClear() override { text.clear(); }

    std::string text;
    bool failWrite = false;

protected:
    ContentThing(VQmtSdkManager& manager, const char* name) : VQmtObject(manager, name) {}
};

QMT_OBJECT_IMPLEMENT(ContentThing)

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class TempFilePeripheralTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/peripheralXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mFolder = pattern;
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not survive a change to that variable.
        const char* old = getenv("TMPDIR");
        mHadTmpDir = old != nullptr;
        if (mHadTmpDir) {
            mOldTmpDir = old;
        }
        setenv("TMPDIR", mFolder.c_str(), 1);
        mManager = MakeManagerWithTestClasses();
        // The class has to be registered with this test's manager before MakeThing can create one.
        // ClassId is static, so every SetUp overwrites the id left by the test before.
        ContentThing::ClassId = mManager->Internal_RegisterQmtClass(
            "ContentThing", VQmtObject::ClassId, ContentThing::SdkManagerCreate, "ContentThing", nullptr);
        mPeripheral.reset(new TempFilePeripheral());
    }

    void TearDown() override
    {
        // The peripheral goes first: its destructor removes the temporary file, and its records
        // refer to objects that belong to the manager.
        mPeripheral.reset();
        mManager.reset();
        // An unset TMPDIR is unset again instead of being set to an empty string, which is a
        // different state for later tests.
        if (mHadTmpDir) {
            setenv("TMPDIR", mOldTmpDir.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        std::string command = "rm -rf '" + mFolder + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    ContentThing* MakeThing(const char* name, const char* text)
    {
        ContentThing* thing = ContentThing::Create(mManager.get(), name);
        thing->text = text;
        return thing;
    }

    // Returns a copy, so a path taken before Reset can still be compared with the one after it. It
    // is empty until the stream has opened a file.
    std::string Path() { return static_cast<const char*>(mPeripheral->GetStream().GetPath()); }

    // An unload as the object base does it: store, then drop the content.
    bool Unload(ContentThing* thing)
    {
        if (!mPeripheral->UnloadContentOf(thing)) {
            return false;
        }
        thing->ContentClear();
        // With the flag off, a second UnloadContentOf would be refused, so a test that unloads
        // again has to set the flag itself first.
        thing->SetObjectFlags(VQmtObject::eContentLoaded, false);
        return true;
    }

    std::string mFolder;
    std::string mOldTmpDir;
    bool mHadTmpDir = false;
    ManagerPtr mManager;
    std::unique_ptr<TempFilePeripheral> mPeripheral;
};

} // namespace

TEST_F(TempFilePeripheralTest, UnloadLoadUnloadSupersedesTheFirstBlock)
{
    ContentThing* thing = MakeThing("thing", "abc");
    ASSERT_TRUE(Unload(thing));
    const std::string path = Path();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(path.rfind(mFolder + "/tolp", 0), 0u) << path;
    // The literal is split because a, b and c are hex digits and would be read as part of the \x03
    // escape. The five bytes are marker, length and three letters.
    EXPECT_EQ(ReadFile(path), std::string("\xFF\x03"
                                          "abc",
                                          5));
    EXPECT_EQ(thing->text, "");

    // Loading twice reads the same block twice.
    ASSERT_TRUE(mPeripheral->LoadContentOf(thing));
    EXPECT_EQ(thing->text, "abc");
    thing->text = "zz";
    ASSERT_TRUE(mPeripheral->LoadContentOf(thing));
    EXPECT_EQ(thing->text, "abc");

    // Unload works only on an object flagged as loaded, and the helper switched the flag off the
    // first time.
    thing->SetObjectFlags(VQmtObject::eContentLoaded, true);
    thing->text = "de";
    ASSERT_TRUE(Unload(thing));
    // The first block keeps its bytes and only its marker turns from FF to FE. The second is
    // appended: 5 bytes plus marker, length and two letters make 9, and the record now points to
    // offset 5.
    EXPECT_EQ(ReadFile(path), std::string("\xFE\x03"
                                          "abc"
                                          "\xFF\x02"
                                          "de",
                                          9));
    EXPECT_EQ(mPeripheral->FindRecord(thing)->mOffset, 5);
    ASSERT_TRUE(mPeripheral->LoadContentOf(thing));
    EXPECT_EQ(thing->text, "de");
}

TEST_F(TempFilePeripheralTest, RefusalsWriteNothing)
{
    ContentThing* thing = MakeThing("thing", "abc");
    ContentThing* stranger = MakeThing("stranger", "x");
    EXPECT_FALSE(mPeripheral->UnloadContentOf(nullptr));
    EXPECT_FALSE(mPeripheral->LoadContentOf(nullptr));
    // The stranger was never unloaded, so there is no record to load it from.
    EXPECT_FALSE(mPeripheral->LoadContentOf(stranger));

    // An object whose content is not loaded has nothing to store. The refusal comes before a
    // record is made or the file is opened, hence the null record and the empty path below.
    thing->SetObjectFlags(VQmtObject::eContentLoaded, false);
    EXPECT_FALSE(mPeripheral->UnloadContentOf(thing));
    EXPECT_EQ(mPeripheral->FindRecord(thing), nullptr);
    EXPECT_EQ(Path(), "");

    // The Can functions accept this object even with its loaded flag off; here they turn down only
    // the null pointer.
    EXPECT_TRUE(mPeripheral->CanUnloadContentOf(thing));
    EXPECT_TRUE(mPeripheral->CanLoadContentOf(thing));
    EXPECT_FALSE(mPeripheral->CanUnloadContentOf(nullptr));
}

TEST_F(TempFilePeripheralTest, FailedWriteKeepsThePreviousBlock)
{
    ContentThing* thing = MakeThing("thing", "abc");
    ASSERT_TRUE(Unload(thing));
    ASSERT_TRUE(mPeripheral->LoadContentOf(thing));
    thing->SetObjectFlags(VQmtObject::eContentLoaded, true);

    thing->text = "new";
    thing->failWrite = true;
    EXPECT_FALSE(mPeripheral->UnloadContentOf(thing));
    // Offset 0 is still the block with "abc": the record moves to a new block only after the whole
    // write has succeeded.
    EXPECT_EQ(mPeripheral->FindRecord(thing)->mOffset, 0);
    // Emptied so that "abc" can come only from the file.
    thing->text = "";
    ASSERT_TRUE(mPeripheral->LoadContentOf(thing));
    EXPECT_EQ(thing->text, "abc");

    // A first unload that fails leaves no record behind.
    ContentThing* other = MakeThing("other", "q");
    other->failWrite = true;
    EXPECT_FALSE(mPeripheral->UnloadContentOf(other));
    EXPECT_EQ(mPeripheral->FindRecord(other), nullptr);
    EXPECT_FALSE(mPeripheral->LoadContentOf(other));
}

TEST_F(TempFilePeripheralTest, ResetForgetsEverythingAndRemovesTheFile)
{
    ContentThing* thing = MakeThing("thing", "abc");
    ASSERT_TRUE(Unload(thing));
    const std::string first = Path();
    ASSERT_TRUE(Exists(first));

    mPeripheral->Reset();
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(mPeripheral->LoadContentOf(thing));
    // Reset leaves the stream open on a new file with another name, not closed, and the old record
    // is gone with the old file.
    EXPECT_EQ(mPeripheral->GetStream().State(), VQmtTempFileStream::eOpen);
    const std::string second = Path();
    EXPECT_NE(second, first);
    EXPECT_TRUE(Exists(second));

    mPeripheral.reset();
    EXPECT_FALSE(Exists(second));
}

TEST_F(TempFilePeripheralTest, InvalidateRecordChecksTheMarker)
{
    ContentThing* thing = MakeThing("thing", "abc");
    ASSERT_TRUE(Unload(thing));
    const std::string before = ReadFile(Path());

    VQmtOffloadRecord wrong{thing, 0, 0, 1}; // points into the content
    // Offset 1 holds the length byte 03 and not an FF marker, so the call refuses, and both the
    // record and the file stay unchanged.
    EXPECT_FALSE(mPeripheral->InvalidateRecord(&wrong));
    EXPECT_EQ(wrong.mOffset, 1);
    EXPECT_EQ(ReadFile(Path()), before);
    EXPECT_TRUE(mPeripheral->InvalidateRecord(nullptr));

    VQmtOffloadRecord* record = mPeripheral->FindRecord(thing);
    EXPECT_TRUE(mPeripheral->InvalidateRecord(record));
    // An offset of -1 marks a record without a block. The record itself stays, but loading through
    // it fails.
    EXPECT_EQ(record->mOffset, -1);
    EXPECT_EQ(ReadFile(Path())[0], '\xFE');
    EXPECT_FALSE(mPeripheral->LoadContentOf(thing));
}

TEST_F(TempFilePeripheralTest, DocumentContentRoundTripsThroughTheTemporaryFile)
{
    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "document");
    document->SetPeripheral(mPeripheral.get());
    ContentThing* thing = ContentThing::Create(document, "thing");
    thing->text = "payload";

    EXPECT_EQ(thing->ContentUnload(), 1);
    EXPECT_EQ(thing->text, "");
    EXPECT_EQ(thing->ContentLoad(), 1);
    EXPECT_EQ(thing->text, "payload");
    // Gives back the lock that ContentLoad took, so that the next ContentUnload can drop the
    // content again.
    thing->ContentDecrementLockCount();
    EXPECT_EQ(thing->ContentUnload(), 1);
    EXPECT_EQ(thing->ContentLoad(), 1);
    EXPECT_EQ(thing->text, "payload");
    thing->ContentDecrementLockCount();
    // TearDown destroys the peripheral before the manager, so the document must not keep a pointer
    // to it.
    document->SetPeripheral(nullptr);
}

TEST_F(TempFilePeripheralTest, NullPeripheralKeepsTheContentOnUnload)
{
    VQmtDocument* document = VQmtDocument::Create(mManager.get(), "document");
    document->SetPeripheral(NULL_PERIPHERAL);
    ContentThing* thing = ContentThing::Create(document, "thing");
    thing->text = "kept";

    // Nothing was stored, so the unload reports 0 and must leave the text in place: LoadContentOf
    // below could not bring it back.
    EXPECT_EQ(thing->ContentUnload(), 0);
    EXPECT_TRUE(thing->ContentIsLoaded());
    EXPECT_EQ(thing->text, "kept");
    EXPECT_FALSE(NULL_PERIPHERAL->LoadContentOf(thing));
    EXPECT_TRUE(NULL_PERIPHERAL->CanUnloadContentOf(thing));
    EXPECT_FALSE(NULL_PERIPHERAL->CanLoadContentOf(thing));
    document->SetPeripheral(nullptr);
}

TEST(TempFileStreamTest, StatesAndFlushKeepsTheFile)
{
    char pattern[] = "/tmp/tempstreamXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const char* old = getenv("TMPDIR");
    const std::string oldValue = old != nullptr ? old : "";
    setenv("TMPDIR", pattern, 1);
    // Declared outside the block so that the path can still be checked after the stream's
    // destructor has run.
    std::string path;
    {
        VQmtTempFileStream stream;
        EXPECT_EQ(stream.State(), VQmtTempFileStream::eClosed);
        // A stream that is not open writes nothing and returns 0, as does a negative size on an
        // open one below.
        EXPECT_EQ(stream.Write("x", 1), 0);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(stream.State(), VQmtTempFileStream::eOpen);
        path = static_cast<const char*>(stream.GetPath());
        EXPECT_EQ(stream.Write("hello", 5), 5);
        EXPECT_EQ(stream.Write("x", -3), 0);
        // Flush makes the five bytes visible to a second reader of the same file, while the stream
        // stays open.
        EXPECT_TRUE(stream.Flush());
        EXPECT_EQ(ReadFile(path), "hello");
        EXPECT_EQ(stream.State(), VQmtTempFileStream::eOpen);
        EXPECT_TRUE(stream.Close());
        EXPECT_EQ(stream.State(), VQmtTempFileStream::eClosed);
        // Close alone only changes the state; after Discard the file is gone. The stream can then
        // be opened again, and this second file is left for the destructor to remove.
        stream.Discard();
        EXPECT_EQ(stream.State(), VQmtTempFileStream::eEmptied);
        EXPECT_FALSE(Exists(path));
        ASSERT_TRUE(stream.Open());
        path = static_cast<const char*>(stream.GetPath());
    }
    EXPECT_FALSE(Exists(path));

    // The base class stores nothing: it refuses to open, reads 0 bytes and reports state 0.
    VQmtStream base;
    char buffer[4];
    EXPECT_FALSE(base.Open());
    EXPECT_EQ(base.Read(buffer, 4), 0);
    EXPECT_EQ(base.State(), 0);

    if (old != nullptr) {
        setenv("TMPDIR", oldValue.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    // rmdir removes only an empty folder, which this is once both stream files are gone.
    rmdir(pattern);
}
