#include "../scene/graph/DocumentFixture.h"

QMT_OBJECT_IMPLEMENT(DocumentTakeThing)

TEST_F(DocumentTest, InformationObjectsNeverDangle)
{
    // A document taken out of the manager's lists survives Clear; its
    // information object, still listed, does not, and the document forgets it.
    VQmtDocument* kept = MakeDocument("kept");
    ASSERT_NE(kept->GetDocumentInfo(), nullptr);
    mManager->UnregisterObject(kept);
    mManager->Clear();
    EXPECT_EQ(kept->GetDocumentInfo(), nullptr);
    kept->Destroy(false, false);

    // Two documents sharing one information object: the first one's end
    // takes it away from the second.
    VQmtDocument* first = MakeDocument("first");
    VQmtDocument* second = MakeDocument("second");
    second->SetDocumentInfo(first->GetDocumentInfo());
    first->Destroy(false, false);
    EXPECT_EQ(second->GetDocumentInfo(), nullptr);

    // The manager's own libraries keep an information object set on them.
    VQmtLibrary* root = mManager->GetRootLibrary();
    VQmtDocumentInfo* info = VQmtDocumentInfo::Create(mManager.get(), "info");
    root->SetDocumentInfo(info);
    mManager->Clear();
    EXPECT_EQ(root->GetDocumentInfo(), info);
    EXPECT_GE(mManager->GetObjectCount(), mManager->GetOwnObjectCount());
}
