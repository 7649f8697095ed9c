/*
 * Checks the base library's progress object through its two interfaces, its creation functions and
 * the library's start and shutdown. The first tests each own a private object through a holder, so
 * they leave the global pointer alone. The later ones work on gGlobalProgress, which the getter,
 * Destroy and VBaseLib_Terminate share, and the last test depends on finding it null and the
 * library's reference count at zero.
 */
#include "base/core/VBaseLib.h"
#include "base/core/VProgress.h"

#include <gtest/gtest.h>

namespace {
// A progress object owned by the test, released through its interface.
struct ProgressHolder
{
    // Tests borrow this pointer, so it must not be used once the holder goes out of scope.
    IProgress* mProgress = VProgressCreate();
    ~ProgressHolder() { mProgress->Destroy(0); }
};
} // namespace

TEST(VProgress, NewObjectIsEmpty)
{
    ProgressHolder lHolder;
    IProgress* lProgress = lHolder.mProgress;
    EXPECT_STREQ("", lProgress->GetProgressTitle());
    EXPECT_STREQ("", lProgress->GetProgressValue());
    EXPECT_EQ(0, lProgress->GetProgressPercent());
    EXPECT_FALSE(lProgress->GetCanCancelCommand());
    EXPECT_STREQ("", lProgress->GetPixmapFilename());
}

// Every call is made before the getters are read, so a value kept by one of them would show up at
// the end. A title does stick when it comes through SetStatus or WaitBegin, which the status test
// covers.
TEST(VProgress, SettersReportSuccessButKeepNothing)
{
    ProgressHolder lHolder;
    IProgress* lProgress = lHolder.mProgress;
    EXPECT_TRUE(lProgress->SetProgressPercent(50));
    EXPECT_TRUE(lProgress->SetProgressTitle("title"));
    EXPECT_TRUE(lProgress->SetProgressValue("value"));
    EXPECT_TRUE(lProgress->SetProgressInfo("title", "value", 30));
    lProgress->SetPixmapFilename("a.png");
    lProgress->SetDefaultPixmapFilename("b.png");
    lProgress->ProgressBegin();
    lProgress->ProgressAddSteps(10);
    lProgress->ProgressStep(1);
    lProgress->DivideSection(3);
    lProgress->UpdateSection("t", "v");
    lProgress->CloseSection();
    lProgress->ProgressDone();
    lProgress->WaitDone();
    EXPECT_EQ(0, lProgress->GetProgressPercent());
    EXPECT_STREQ("", lProgress->GetProgressTitle());
    EXPECT_STREQ("", lProgress->GetProgressValue());
    EXPECT_STREQ("", lProgress->GetPixmapFilename());
}

TEST(VProgress, CancelRequestAndPoll)
{
    ProgressHolder lHolder;
    IProgress* lProgress = lHolder.mProgress;
    // The order of these three lines matters: GetCancelCommand is a poll with a side effect. The
    // first poll answers false and also turns GetCanCancelCommand from false to true.
    EXPECT_FALSE(lProgress->GetCanCancelCommand());
    EXPECT_FALSE(lProgress->GetCancelCommand());
    EXPECT_TRUE(lProgress->GetCanCancelCommand());

    lProgress->SetCancelCommand();
    EXPECT_TRUE(lProgress->GetCancelCommand());

    lProgress->ProgressClear();
    // Read this flag before polling, since the poll on the next line would set it again.
    EXPECT_FALSE(lProgress->GetCanCancelCommand());
    EXPECT_FALSE(lProgress->GetCancelCommand());
    EXPECT_EQ(0, lProgress->GetProgressPercent());
}

TEST(VProgress, StatusTextsBecomeTheTitle)
{
    ProgressHolder lHolder;
    IProgress* lProgress = lHolder.mProgress;
    lProgress->SetStatus("Reading");
    EXPECT_STREQ("Reading", lProgress->GetProgressTitle());
    EXPECT_STREQ("", lProgress->GetProgressValue());

    lProgress->WaitBegin("Writing");
    EXPECT_STREQ("Writing", lProgress->GetProgressTitle());

    // A null text empties the title instead of keeping "Writing".
    lProgress->WaitBegin(nullptr);
    EXPECT_STREQ("", lProgress->GetProgressTitle());

    // The title is already empty here, so a text is set first to give ClearStatus something to
    // remove.
    lProgress->SetStatus("Again");
    lProgress->ClearStatus();
    EXPECT_STREQ("", lProgress->GetProgressTitle());
    EXPECT_STREQ("", lProgress->GetProgressValue());
}

// Query numbers 0 and 3 answer with the register face and 12 with the progress face, whichever
// face is asked; 5 and 13 give null. The casts name the face whose IVObject address is expected,
// because the object has one for each face.
TEST(VProgress, QueryGivesItsInterfaces)
{
    VProgress* lObject = new VProgress();
    IProgress* lProgress = lObject;
    IRegister* lRegister = lObject;

    EXPECT_EQ(static_cast<IVObject*>(lRegister), lProgress->IQuery(0, 0));
    EXPECT_EQ(static_cast<IVObject*>(lRegister), lProgress->IQuery(3, 0));
    EXPECT_EQ(static_cast<IVObject*>(lProgress), lRegister->IQuery(12, 0));
    EXPECT_EQ(nullptr, lProgress->IQuery(5, 0));
    EXPECT_EQ(nullptr, lProgress->IQuery(13, 0));

    // Both faces reach the same object.
    IProgress* lFace = static_cast<IProgress*>(lRegister->IQuery(12, 0));
    // The downcast that gave this pointer is valid only because query 12 returns the IVObject that
    // belongs to the progress face.
    lFace->SetStatus("same");
    EXPECT_STREQ("same", lProgress->GetProgressTitle());

    EXPECT_TRUE(lRegister->Register(1, nullptr, nullptr, 0));
    EXPECT_TRUE(lRegister->Unregister(1, nullptr, nullptr));
    EXPECT_EQ(0, lObject->ComputePercent(40));

    // Destroy through the register face deletes the whole object.
    lRegister->Destroy(0);
}

TEST(VProgress, GlobalObjectIsRecreatedAfterDestroy)
{
    IProgress* lFirst = VGetGlobalProgress();
    ASSERT_NE(nullptr, lFirst);
    EXPECT_EQ(lFirst, VGetGlobalProgress());
    EXPECT_EQ(lFirst, gGlobalProgress);

    lFirst->SetStatus("first");
    lFirst->Destroy(0);
    EXPECT_EQ(nullptr, gGlobalProgress);

    // The address is not compared with the first one, since the allocator may hand out the same
    // memory again. The empty title shows that this is a new object: the old one held "first".
    IProgress* lSecond = VGetGlobalProgress();
    ASSERT_NE(nullptr, lSecond);
    EXPECT_STREQ("", lSecond->GetProgressTitle());

    // A private object does not touch the global one when destroyed.
    VProgressCreate()->Destroy(0);
    EXPECT_EQ(lSecond, gGlobalProgress);
    lSecond->Destroy(0);
    EXPECT_EQ(nullptr, gGlobalProgress);
}

TEST(VProgress, LibraryShutdownReleasesOnlyTheObjectItMade)
{
    // With a count other than zero the second VBaseLib_Terminate below would not be the last one,
    // and an object already present would not be made by the library.
    ASSERT_EQ(0, VBaseLib_RefCount);
    ASSERT_EQ(nullptr, gGlobalProgress);

    // Made on first use: gone with the last shutdown.
    VBaseLib_Init();
    ASSERT_NE(nullptr, VGetGlobalProgress());
    // The count is now 2, so the first VBaseLib_Terminate only brings it to 1 and the object
    // stays.
    VBaseLib_Init();
    VBaseLib_Terminate();
    EXPECT_NE(nullptr, gGlobalProgress);
    VBaseLib_Terminate();
    EXPECT_EQ(nullptr, gGlobalProgress);

    // Installed by the application: it stays the application's.
    VProgress lInstalled;
    // This object lives on the stack, so a shutdown that destroyed it would delete memory that
    // never came from new.
    gGlobalProgress = &lInstalled;
    VBaseLib_Init();
    EXPECT_EQ(&lInstalled, VGetGlobalProgress());
    VBaseLib_Terminate();
    EXPECT_EQ(&lInstalled, gGlobalProgress);

    // One the library made and the application destroyed is not released twice.
    gGlobalProgress = nullptr;
    VBaseLib_Init();
    VGetGlobalProgress()->Destroy(0);
    VBaseLib_Terminate();
    EXPECT_EQ(nullptr, gGlobalProgress);
}
