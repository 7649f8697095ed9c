/*
 * Writes curve node trees to a project file on disk and reads them back, once in binary and once
 * in ASCII form. SceneFile owns a temporary folder, and its Write must run before its Read. The
 * fixture registers a time warp under id 5 in the global set, because a file names a warp by
 * number and reading turns the number back into a pointer. Trees are compared recursively, while
 * one test writes the fields by hand to check how names are matched against an existing tree.
 */
#include "CurveNodeTestHelpers.h"

#include "base/containers/VSet.h"
#include "vqmtio/fieldstream/VQmt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

using namespace cntest;

namespace {
// The folder is made in the constructor and deleted with all its contents in the destructor, so
// each test works on its own file. The flag chooses binary or ASCII when writing.
class SceneFile
{
public:
    explicit SceneFile(bool binary) : mBinary(binary)
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. It returns null on failure.
        char pattern[] = "/tmp/qmtchannelXXXXXX";
        const char* made = mkdtemp(pattern);
        mFolder = made != nullptr ? made : "";
        mPath = mFolder + "/channel.qmt";
    }
    ~SceneFile()
    {
        const std::string command = "rm -rf '" + mFolder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // The callback runs between creating and closing the project. A failed ASSERT leaves only this
    // method, so the callback is skipped but the calling test goes on; the same holds for Read.
    void Write(const std::function<void(VQmt&)>& write)
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectCreate(mPath.c_str(), mBinary, false, nullptr)) << file.GetLastErrorString();
        write(file);
        ASSERT_TRUE(file.ProjectClose());
    }
    void Read(const std::function<void(VQmt&)>& read)
    {
        VQmt file;
        ASSERT_TRUE(file.ProjectOpen(mPath.c_str(), false, true, nullptr)) << file.GetLastErrorString();
        read(file);
        file.ProjectClose();
    }

private:
    bool mBinary;
    std::string mFolder;
    std::string mPath;
};

// Gives each child two keys whose values depend on its index, so that swapped channels would show.
// With base 20, child 2 gets 22 at time 0 and 40 at 1.5. Each child must already have a curve.
void AddKeys(VFCurveNode* node, float base)
{
    for (int i = 0; i < node->GetCount(); ++i) {
        VFCurve* curve = node->Get(i)->FCurveGet();
        curve->KeyAppendFast(Seconds(0), base + i);
        curve->KeyAppendFast(Seconds(1.5), base + 10 * i);
    }
}

// A transform with keyed channels, a translation layer chain (3, then 8)
// and a time warp on the rotation.
VFCurveNode* LayeredTransform(VFCurveNode* warp)
{
    VFCurveNode* transform = VFCurveNodeCreate("Transform", static_cast<VDataType*>(nullptr));
    VFCurveNode* t = Vector("Lcl Translation", VDataTypeLclTranslation::DataType, VFCL_ADD, 1, 2, 3);
    VFCurveNode* r = Vector("Lcl Rotation", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 4, 5, 6);
    VFCurveNode* s = Vector("Lcl Scaling", VDataTypeLclScaling::DataType, VFCL_MULT, 7, 8, 9);
    transform->Add(t);
    transform->Add(r);
    transform->Add(s);
    AddKeys(t, 1);
    AddKeys(r, 20);
    t->CreateLayerAt(3);
    t->CreateLayerAt(8);
    AddKeys(t->LayerGet(3), 100);
    // This layer has a value but no keys, so the value of a keyless curve is covered by the round
    // trip too.
    t->LayerGet(8)->Get(1)->FCurveGet()->SetValue(0.5f);
    r->TimeWarpSet(warp);
    return transform;
}

void ExpectSameCurve(VFCurve* a, VFCurve* b, const std::string& where)
{
    // Once both are known to be null or both set, testing a alone is enough below.
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (a == nullptr)
        return;
    EXPECT_EQ(a->GetValue(), b->GetValue()) << where;
    // The counts must agree before the loop, which indexes both curves by a's count.
    ASSERT_EQ(a->KeyGetCount(), b->KeyGetCount()) << where;
    for (int i = 0; i < a->KeyGetCount(); ++i) {
        EXPECT_EQ(a->KeyGetTime(i), b->KeyGetTime(i)) << where;
        EXPECT_EQ(a->KeyGetValue(i), b->KeyGetValue(i)) << where;
    }
}

// Compares a node, then its children, then the next layer, so the whole chain is covered link by
// link. The path grows on the way down, for example /Transform/Lcl Translation, and appears in
// each failure message.
void ExpectSameTree(VFCurveNode* a, VFCurveNode* b, const std::string& where)
{
    ASSERT_NE(a, nullptr) << where;
    ASSERT_NE(b, nullptr) << where;
    const std::string here = where + "/" + a->GetName();
    EXPECT_STREQ(a->GetName(), b->GetName()) << here;
    EXPECT_EQ(a->GetLayerID(), b->GetLayerID()) << here;
    EXPECT_EQ(a->GetLayerType(), b->GetLayerType()) << here;
    // Compared as pointers: both trees must refer to the very same warp, not to equal copies.
    EXPECT_EQ(a->TimeWarpGet(), b->TimeWarpGet()) << here;
    ExpectSameCurve(a->FCurveGet(), b->FCurveGet(), here);
    ASSERT_EQ(a->GetCount(), b->GetCount()) << here;
    for (int i = 0; i < a->GetCount(); ++i)
        ExpectSameTree(a->Get(i), b->Get(i), here);
    ASSERT_EQ(a->LayerGet() == nullptr, b->LayerGet() == nullptr) << here;
    if (a->LayerGet() != nullptr)
        ExpectSameTree(a->LayerGet(), b->LayerGet(), here + "+layer");
}

class VFCurveNodeRecord : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        mWarp = Scalar("Warp", 0, 1.0f);
        // The fixture's own reference keeps the warp alive while the trees of a test come and go.
        mWarp->ReferenceAdd();
        mSet.Add(5, reinterpret_cast<VSet::ValueType>(mWarp));
        VFCurve_SetTWSet(&mSet);
    }
    void TearDown() override
    {
        // Cleared first, so that the global lookup never refers to a released warp or to the set
        // that dies with the fixture.
        VFCurve_SetTWSet(nullptr);
        mWarp->ReferenceRelease();
    }
    VFCurveNode* mWarp = nullptr;
    VSet mSet;
};
} // namespace

TEST_P(VFCurveNodeRecord, TreeWithLayersAndTimeWarpReadsBackEqual)
{
    SceneFile scene(GetParam());
    NodePtr written(LayeredTransform(mWarp));
    scene.Write([&](VQmt& file) { written->QmtStore(&file, false, false, true, "Channel", true, false); });
    NodePtr read;
    // The tree outlives the file object and is compared only after the project has been closed.
    scene.Read([&](VQmt& file) { read.reset(VFCurveNodeCreate(&file, false, true)); });
    ASSERT_NE(read, nullptr);
    ExpectSameTree(written.get(), read.get(), "");

    // Layer children are tied to the base tree they mirror.
    VFCurveNode* baseY = read->Get(0)->Get(1);
    VFCurveNode* layerY = read->Get(0)->LayerGet(3)->Get(1);
    EXPECT_EQ(layerY->ObjectLayerGet(), baseY);
    EXPECT_EQ(layerY->GetNameInfo(), baseY->GetNameInfo());
}

TEST_P(VFCurveNodeRecord, ShortNamesReadIntoAnExistingTree)
{
    SceneFile scene(GetParam());
    NodePtr written(LayeredTransform(mWarp));
    // Stored with the default arguments, unlike the test above, and read into a tree that already
    // has channels of the same names.
    scene.Write([&](VQmt& file) { written->QmtStore(&file); });

    NodePtr target(VFCurveNodeCreate("Root", static_cast<VDataType*>(nullptr)));
    VFCurveNode* transform = VFCurveNodeCreate("Transform", static_cast<VDataType*>(nullptr));
    target->Add(transform);
    transform->Add(Vector("Lcl Translation", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0));
    transform->Add(Vector("Lcl Rotation", VDataTypeLclRotation::DataType, VFCL_EULER_XYZ, 0, 0, 0));
    transform->Add(Vector("Lcl Scaling", VDataTypeLclScaling::DataType, VFCL_MULT, 0, 0, 0));
    // The call returns the matching child of target instead of a new node, so target still owns it
    // and no NodePtr may take it.
    scene.Read([&](VQmt& file) { EXPECT_EQ(VFCurveNodeCreate(&file, target.get(), false, false, true), transform); });
    ExpectSameTree(written.get(), transform, "");
    // The match was filled in place; no second Transform was added.
    EXPECT_EQ(target->GetCount(), 1);
}

TEST_P(VFCurveNodeRecord, NameMatchingAndCorrections)
{
    SceneFile scene(GetParam());
    // Writes one named channel field with a nested block. The body runs between the block's begin
    // and end, so calling channel again inside it produces child channels.
    auto channel = [](VQmt& file, const char* name, const std::function<void()>& body) {
        file.FieldWriteBegin("Channel");
        file.FieldWriteC(name);
        file.FieldWriteBlockBegin();
        body();
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    };
    auto leaf = [&](VQmt& file, const char* name, float value) {
        channel(file, name, [&] {
            VFCurve curve;
            curve.SetValue(value);
            curve.QmtStore(&file);
        });
    };
    scene.Write([&](VQmt& file) {
        // The file's name carries a suffix that the node in the tree lacks, yet the two must
        // match.
        channel(file, "Lcl Rotation (1)", [&] {
            leaf(file, "X", 1);
            leaf(file, "Y", 2);
            leaf(file, "Z", 3);
            leaf(file, "W", 4);
            file.FieldWriteI("LayerType", 2);
            channel(file, "Nowhere", [] {});
        });
        channel(file, "Unknown", [] {});
        // The id is written inside X, and 5 is the number under which the fixture registered its
        // warp.
        channel(file, "Lcl Translation", [&] { channel(file, "X", [&] { file.FieldWriteI("TimeWarpID", 5); }); });
    });

    NodePtr root(VFCurveNodeCreate("Root", static_cast<VDataType*>(nullptr)));
    VFCurveNode* rotation = VFCurveNodeCreate("Lcl Rotation", VDataTypeLclRotation::DataType);
    root->Add(rotation);
    // All four children must exist beforehand, because this kind of reading does not add what it
    // cannot match.
    for (const char* name : {"X", "Y", "Z", "W"})
        rotation->FindOrCreate(name, true);
    VFCurveNode* translation = Vector("Lcl Translation", VDataTypeLclTranslation::DataType, VFCL_ADD, 0, 0, 0);
    root->Add(translation);
    scene.Read([&](VQmt& file) {
        // The calls move through the file in order, each stopping at the next channel that has a
        // match, and null marks the end.
        EXPECT_EQ(VFCurveNodeCreate(&file, root.get(), false, false, true), rotation);
        // "Unknown" matches nothing and is skipped.
        EXPECT_EQ(VFCurveNodeCreate(&file, root.get(), false, false, true), translation);
        EXPECT_EQ(VFCurveNodeCreate(&file, root.get(), false, false, true), nullptr);
    });
    // Still four children: the nested "Nowhere" was not added, and W was kept and filled with 4.
    ASSERT_EQ(rotation->GetCount(), 4);
    // The node ends with no layer type, although the file holds a LayerType field for it.
    EXPECT_EQ(rotation->GetLayerType(), VFCL_NONE);
    EXPECT_EQ(rotation->Get(3)->FCurveGet()->GetValue(), 4.0f);
    EXPECT_EQ(root->GetCount(), 2);
    // The time warp read in "X" goes to the channel above it.
    EXPECT_EQ(translation->TimeWarpGet(), mWarp);
    EXPECT_EQ(translation->Get(0)->TimeWarpGet(), nullptr);
}

TEST_P(VFCurveNodeRecord, UserNameIsWrittenOnlyWhenItDiffers)
{
    SceneFile scene(GetParam());
    NodePtr same(Scalar("Intensity", VFCL_ADD, 1.0f));
    NodePtr renamed(Scalar("Intensity", VFCL_ADD, 2.0f));
    // Only this node gets a user name that differs from its channel name. The first falls back to
    // "Intensity" when read.
    renamed->SetTimeWarpName("Brightness");
    scene.Write([&](VQmt& file) {
        same->QmtStore(&file, false, false, false, "Channel", true, false);
        renamed->QmtStore(&file, false, false, false, "Channel", true, false);
    });
    scene.Read([&](VQmt& file) {
        // The two reads must follow the order of the writes, since both channels carry the same
        // name.
        NodePtr a(VFCurveNodeCreate(&file, false, true));
        NodePtr b(VFCurveNodeCreate(&file, false, true));
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(a->GetTimeWarpName(), "Intensity");
        EXPECT_STREQ(b->GetTimeWarpName(), "Brightness");
        EXPECT_EQ(b->FCurveGet()->GetValue(), 2.0f);
    });
}

// The parameter is passed to SceneFile, so true runs every test in binary and false in ASCII.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, VFCurveNodeRecord, ::testing::Values(true, false));
