/*
 * Runs the processor that copies externally referenced files into an output directory and rewrites
 * the url properties naming them. Each test puts urls, separated by '|', into a property of a node
 * and processes that node. It then compares the new value, the files on disk and the messages
 * caught by a listener. A url that can't be copied keeps its place and text while the others go
 * on, so most problems show up as messages and not as a failed call. A library variant with its
 * own choice of properties is tested too.
 */
#include "../base/files/ScratchDir.h"
#include "../scene/graph/SceneFixture.h"

#include "base/diagnostics/VQmtLogMsg.h"
#include "base/diagnostics/VQmtMessageEmitter.h"
#include "base/diagnostics/VQmtMessageListener.h"
#include "base/files/FileSystem.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/processing/VQmtProcessorXRefCopy.h"
#include "scene/processing/VQmtProcessorXRefCopyUserLibrary.h"
#include "vqmtio/VQmtXRefManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Collects log messages as text, so that tests can count them as well as search them. A message
// that cannot be formatted is left out.
class Messages : public VQmtMessageListener
{
public:
    void ReceiveLogMessage(VQmtMessage* message) override
    {
        char text[2048];
        if (VQmtLogMsg::FormatMessage(*message, text, sizeof(text), nullptr))
            mTexts.push_back(text);
    }
    std::vector<std::string> mTexts;
};

// Notes the urls for which the processor found no file.
class MissingUrls : public VQmtProcessorXRefCopy::VQmtMissingUrlHandler
{
public:
    void HandleMissingUrl(const VString& url, const VQmtProperty&) override { mUrls.push_back(url.Buffer()); }
    std::vector<std::string> mUrls;
};

class XRefCopyTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_FALSE(mDir.Path().empty());
        // The project folder lies two levels below docs, so that "../../etc/x.png" names a file
        // that does exist, outside the project.
        mDocuments = mDir / "docs/a/b";
        mOutput = mDir / "out";
        Write("docs/etc/x.png", "x");
        Write("abs/y.png", "y");
        Write("docs/a/b/tex/z.png", "z");
        // Relative urls are resolved against this project folder: "tex/z.png" is found as
        // docs/a/b/tex/z.png.
        mManager->GetXRefManager()->AddXRefProject("documents", mDocuments.c_str());
        mManager->GetMessageEmitter()->AddListener(mMessages);
        mProcessor = VQmtProcessorXRefCopy::Create(mManager.get(), "copy");
        ASSERT_NE(nullptr, mProcessor);
        SetOutput(mOutput);
    }

    // The listener is a member of the fixture, so it is taken off the emitter before the fixture
    // goes.
    void TearDown() override { mManager->GetMessageEmitter()->RemoveListener(mMessages); }

    void Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = mDir / name;
        VEnsureDirectoryExistance(path.c_str());
        ScratchDir::WriteFile(path, bytes);
    }

    void SetOutput(const std::string& directory)
    {
        const VString value(directory.c_str());
        mProcessor->OutputDirectory.Set(&value, eQmtString);
    }

    // A node whose url property holds urls.
    VQmtProperty UrlProperty(const std::string& urls)
    {
        VQmtNode* node = VQmtNode::Create(mScene, "node");
        VQmtProperty property = VQmtProperty::Create(node, "Url", DTXRefUrl, "", true);
        Set(property, urls);
        return property;
    }

    static void Set(VQmtProperty& property, const std::string& urls)
    {
        const VString value(urls.c_str());
        property.Set(&value, eQmtString);
    }

    static std::string Value(const VQmtProperty& property)
    {
        VString value;
        property.Get(&value, eQmtString);
        return value.Buffer();
    }

    // Hands over the whole node that owns the property, as a caller would, and not the property
    // alone.
    bool Process(VQmtProperty& property) { return mProcessor->ProcessObject(property.GetQmtObject()); }

    ScratchDir mDir;
    std::string mDocuments;
    std::string mOutput;
    Messages mMessages;
    VQmtProcessorXRefCopy* mProcessor = nullptr;
};
} // namespace

TEST_F(XRefCopyTest, OnlyFilesBelowTheOutputDirectoryAreWritten)
{
    const std::string absolute = mDir / "abs/y.png";
    VQmtProperty property = UrlProperty("../../etc/x.png|" + absolute + "|tex/z.png");
    // The urls to be refused are expected back in the form GetUrl gives them, taken before
    // processing.
    const std::string kept =
        std::string(VQmtXRefManager::GetUrl(property, 0)) + "|" + VQmtXRefManager::GetUrl(property, 1).Buffer();
    // Refusing two of the three urls does not fail the call; the third is copied.
    EXPECT_TRUE(Process(property));
    EXPECT_EQ(kept + "|tex/z.png", Value(property));
    EXPECT_EQ("z", ScratchDir::ReadFile(mOutput + "/tex/z.png"));
    EXPECT_FALSE(ScratchDir::Exists(mOutput + "/y.png"));
    EXPECT_FALSE(ScratchDir::Exists(mDir / "etc"));
    EXPECT_FALSE(ScratchDir::Exists(mDir / "x.png"));
    // There is one message for each refused url, in the order of the urls.
    ASSERT_EQ(2u, mMessages.mTexts.size());
    EXPECT_NE(std::string::npos, mMessages.mTexts[0].find("node.Url: \"../../etc/x.png\" lies outside"));
    EXPECT_NE(std::string::npos, mMessages.mTexts[1].find("is an absolute path"));

    // Allowed, the absolute source goes in under its file name.
    mProcessor->AllowAbsoluteSources.Set(true);
    Set(property, absolute);
    EXPECT_TRUE(Process(property));
    // An absolute path has no place below the output directory to keep, so just its file name is
    // used.
    EXPECT_EQ("y.png", Value(property));
    EXPECT_EQ("y", ScratchDir::ReadFile(mOutput + "/y.png"));
}

TEST_F(XRefCopyTest, DifferentFilesOfOneNameGetDistinctNames)
{
    Write("one/img.png", "first");
    Write("two/img.png", "second");
    mProcessor->AllowAbsoluteSources.Set(true);
    // The first and the third url are the same source, so they share one copy; the second has the
    // same name but is another file.
    VQmtProperty property = UrlProperty(mDir / "one/img.png" + "|" + mDir / "two/img.png" + "|" + mDir / "one/img.png");
    EXPECT_TRUE(Process(property));
    // The number goes before the extension. Finding a free name is not a problem worth a message,
    // as the last check shows.
    EXPECT_EQ("img.png|img_1.png|img.png", Value(property));
    EXPECT_EQ("first", ScratchDir::ReadFile(mOutput + "/img.png"));
    EXPECT_EQ("second", ScratchDir::ReadFile(mOutput + "/img_1.png"));
    EXPECT_TRUE(mMessages.mTexts.empty());
}

TEST_F(XRefCopyTest, WithoutForceCopyNothingIsOverwritten)
{
    mProcessor->ForceCopy.Set(false);
    // A file that the processor did not write is already at the target, and its contents differ in
    // size from the source.
    Write("out/tex/z.png", "someone else's");
    VQmtProperty property = UrlProperty("tex/z.png");
    EXPECT_TRUE(Process(property));
    // The copy moves to a free name and the url follows it, so the other file stays whole.
    EXPECT_EQ("tex/z_1.png", Value(property));
    EXPECT_EQ("someone else's", ScratchDir::ReadFile(mOutput + "/tex/z.png"));
    EXPECT_EQ("z", ScratchDir::ReadFile(mOutput + "/tex/z_1.png"));

    // A target of the same size and time is taken as the copy.
    const std::string twin = mDocuments + "/tex/w.png";
    ScratchDir::WriteFile(twin, "w");
    Write("out/tex/w.png", "v");
    // Source and target are one byte long, and now they have the same time as well.
    SetFileLastDate((mOutput + "/tex/w.png").c_str(), GetFileLastDate(twin.c_str()));
    Set(property, "tex/w.png");
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/w.png", Value(property));
    // The contents still differ, which shows that nothing was copied and that size and time alone
    // decided.
    EXPECT_EQ("v", ScratchDir::ReadFile(mOutput + "/tex/w.png"));
}

TEST_F(XRefCopyTest, EmptyOutputDirectoryIsAnError)
{
    SetOutput("");
    VQmtProperty property = UrlProperty("tex/z.png");
    // The output directory is checked even when there is no collection to go through.
    EXPECT_FALSE(mProcessor->ProcessCollection(nullptr));
    EXPECT_FALSE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    // The two failed calls above leave one message between them.
    EXPECT_EQ(1u, mMessages.mTexts.size());
    SetOutput(mOutput);
    EXPECT_TRUE(mProcessor->ProcessCollection(nullptr));
    // SetUp writes nothing here, so the directory was made by the call above, before there is a
    // file to copy.
    EXPECT_TRUE(ScratchDir::Exists(mOutput));
}

TEST_F(XRefCopyTest, FailedCopyIsReportedOnce)
{
    // With a file named tex in the way, the folder for tex/z.png can't be made and the copy must
    // fail.
    Write("out/tex", "a file where the folder would go");
    VQmtProperty property = UrlProperty("tex/z.png");
    // A failed copy leaves the url alone and is reported by message, not by the result.
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    ASSERT_EQ(1u, mMessages.mTexts.size());
    const std::string& text = mMessages.mTexts[0];
    EXPECT_NE(std::string::npos, text.find("node.Url: Unable to copy \"")) << text;
    // Equal first and last positions mean that the phrase stands in the text once and was not
    // wrapped in a second report.
    EXPECT_EQ(text.find("Unable to copy"), text.rfind("Unable to copy")) << text;
    EXPECT_NE(std::string::npos, text.find("/out/tex/z.png\".")) << text;
}

TEST_F(XRefCopyTest, MissingUrlsKeepTheirPlace)
{
    MissingUrls missing;
    mProcessor->mMissingUrlHandler = &missing;
    Write("docs/a/b/tex/v.png", "v");
    // Three things are mixed here: an empty entry, a missing file and two good ones, one of them
    // after the missing file.
    VQmtProperty property = UrlProperty("tex/z.png||tex/none.png|tex/v.png");
    EXPECT_TRUE(Process(property));
    // The empty entry is dropped without a call to the handler, while the missing url stays
    // between its neighbours.
    EXPECT_EQ("tex/z.png|tex/none.png|tex/v.png", Value(property));
    EXPECT_EQ((std::vector<std::string>{"tex/none.png"}), missing.mUrls);
    EXPECT_TRUE(ScratchDir::Exists(mOutput + "/tex/v.png"));

    // Empty values and other data types are left alone.
    VQmtNode* node = VQmtNode::Create(mScene, "other");
    VQmtProperty plain = VQmtProperty::Create(node, "Url", DTUrl, "", true);
    Set(plain, "tex/z.png");
    VQmtProperty empty = VQmtProperty::Create(node, "Empty", DTXRefUrl, "", true);
    EXPECT_FALSE(mProcessor->ValidPropertyForXRefCopy(node, plain));
    // This property has the right data type but no value, so there is nothing to copy.
    EXPECT_FALSE(mProcessor->ValidPropertyForXRefCopy(node, empty));
}

TEST_F(XRefCopyTest, TrackedRewritesRevert)
{
    mProcessor->TrackUpdatedProperties.Set(true);
    VQmtProperty property = UrlProperty("./tex/z.png");
    EXPECT_TRUE(Process(property));
    // The second run starts from the value already rewritten. It must not replace the value
    // remembered from the first, or the revert would give "tex/z.png".
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    mProcessor->RevertPropertyChanges();
    EXPECT_EQ("./tex/z.png", Value(property));
    Set(property, "changed");
    mProcessor->RevertPropertyChanges();
    // The remembered value outlives a revert, so a second one also undoes a change made by
    // somebody else in between.
    EXPECT_EQ("./tex/z.png", Value(property));

    mProcessor->UpdateProperties.Set(false);
    Set(property, "tex/z.png");
    // Without this the copy from the runs above would still be there and its existence would prove
    // nothing.
    std::remove((mOutput + "/tex/z.png").c_str());
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    EXPECT_TRUE(ScratchDir::Exists(mOutput + "/tex/z.png"));
}

TEST_F(XRefCopyTest, UserLibrarySelection)
{
    VQmtProcessorXRefCopyUserLibrary* library = VQmtProcessorXRefCopyUserLibrary::Create(mManager.get(), "");
    ASSERT_NE(nullptr, library);
    VQmtNode* node = VQmtNode::Create(mScene, "asset");
    VQmtProperty absolute = VQmtProperty::Create(node, "Absolute", DTXRefUrl, "", true);
    Set(absolute, mDir / "abs/y.png");
    VQmtProperty relative = VQmtProperty::Create(node, "Relative", DTXRefUrl, "", true);
    Set(relative, "tex/z.png");
    // The first three fields are the flags in the order they are set below, the last two the
    // expected answers for the absolute and the relative url.
    struct Case
    {
        bool all;
        bool external;
        bool absoluteToo;
        bool takesAbsolute;
        bool takesRelative;
    };
    // With external assets on, a relative url is taken; an absolute one needs either the flag for
    // all assets or the one for absolute urls.
    const Case cases[] = {
        {false, true, false, false, true},
        {true, true, false, true, true},
        {false, true, true, true, true},
        // Off, relative urls need the object's own document, which it lacks.
        {false, false, false, false, false},
    };
    for (const Case& c : cases) {
        library->CopyAllAssets.Set(c.all);
        library->CopyExternalAssets.Set(c.external);
        library->CopyAbsoluteUrlAssets.Set(c.absoluteToo);
        EXPECT_EQ(c.takesAbsolute, library->ValidPropertyForXRefCopy(node, absolute)) << c.all << c.absoluteToo;
        EXPECT_EQ(c.takesRelative, library->ValidPropertyForXRefCopy(node, relative)) << c.external;
    }

    // A deep copy carries the flags.
    library->CopyAbsoluteUrlAssets.Set(true);
    auto* copy = dynamic_cast<VQmtProcessorXRefCopyUserLibrary*>(library->Clone(nullptr, VQmtObject::eFullClone));
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->CopyAbsoluteUrlAssets.Get());
    // This flag is still off from the last case of the loop, so the copy carries both an on and an
    // off value.
    EXPECT_FALSE(copy->CopyExternalAssets.Get());

    // Selected absolute urls are copied.
    const VString output(mOutput.c_str());
    library->OutputDirectory.Set(&output, eQmtString);
    EXPECT_TRUE(library->ProcessObject(node));
    // The test does not set AllowAbsoluteSources on the library: selecting absolute urls is
    // enough, and the copy goes in under its file name.
    EXPECT_EQ("y.png", Value(absolute));
    EXPECT_EQ("y", ScratchDir::ReadFile(mOutput + "/y.png"));
}

TEST_F(XRefCopyTest, SymbolicLinksDoNotLeadOut)
{
    Write("elsewhere/keep", "");
    // Writing these two files makes their folders, which the link needs at both ends.
    Write("out/keep", "");
    // By its path out/tex/z.png lies below the output directory, but through the link it would
    // land in elsewhere.
    ASSERT_EQ(0, symlink((mDir / "elsewhere").c_str(), (mOutput + "/tex").c_str()));
    VQmtProperty property = UrlProperty("tex/z.png");
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    // The copy is refused and reported like any other failed copy, and the url keeps its value.
    EXPECT_FALSE(ScratchDir::Exists(mDir / "elsewhere/z.png"));
    ASSERT_EQ(1u, mMessages.mTexts.size());
    EXPECT_NE(std::string::npos, mMessages.mTexts[0].find("Unable to copy"));
}

TEST_F(XRefCopyTest, AFileAlreadyInPlaceIsLeftAlone)
{
    // With the project folder as output, the source and its target are the same file.
    SetOutput(mDocuments);
    VQmtProperty property = UrlProperty("tex/z.png");
    EXPECT_TRUE(Process(property));
    EXPECT_EQ("tex/z.png", Value(property));
    // Copying the file onto itself could empty it, so its content is checked as well as the url.
    EXPECT_EQ("z", ScratchDir::ReadFile(mDocuments + "/tex/z.png"));
    EXPECT_TRUE(mMessages.mTexts.empty());
}
