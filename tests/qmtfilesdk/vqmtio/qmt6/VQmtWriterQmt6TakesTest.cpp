/*
 * Checks the "Takes" section of written files: take names, spans, layers, time warps, thumbnails
 * and the animation channels of objects. The tests key properties of nodes and attributes for
 * named takes, write the scene to a real file, and let ReadTakes turn the section into plain
 * TakeRecord values to compare. Where that summary is too coarse, as for key values and thumbnail
 * bytes, a test goes back to the start of the file and reads the records itself. Frames supplies
 * the times on both sides, so expected spans and written keys share one scale.
 */
#include "Qmt6WriterFixture.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "object/VQmtTakeInfo.h"
#include "base/containers/VSet.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/assets/VQmtThumbnail.h"
#include "scene/attributes/VQmtNull.h"

#include <memory>
#include <string>
#include <vector>

namespace {
// Counts 30 frames to the second whatever the scene's own frame rate is, so Frames(30) is one
// second. Negative frames give times before zero.
VTime Frames(int frames)
{
    VTime time;
    time.SetSecondDouble(frames / 30.0);
    return time;
}

// Keys on every child channel of the curve node (or on its own curve), one
// per frame given, with values that tell channel and key apart.
void AddKeys(VFCurveNode* node, std::initializer_list<int> frames, float base)
{
    ASSERT_NE(node, nullptr);
    // A node with children, such as a translation, gets keys on each child's curve; a node without
    // children gets them on its own curve, which must exist.
    const int children = node->GetCount();
    for (int c = 0; c < (children > 0 ? children : 1); ++c) {
        VFCurve* curve = children > 0 ? node->Get(c)->FCurveGet() : node->FCurveGet();
        ASSERT_NE(curve, nullptr);
        // Channels start 10 apart and each key adds 1. With base 1 and two frames, the first
        // channel holds 1 and 2, the second 11 and 12, the third 21 and 22, so swapped channels or
        // keys are noticed. Ten keys or more would run into the next channel's values.
        float value = base + 10.0f * c;
        for (int frame : frames) {
            const int index = curve->KeyAdd(Frames(frame));
            curve->KeySetValue(index, value);
            value += 1.0f;
        }
    }
}

struct CurveNodeDeleter
{
    // A curve node is released through its own Destroy, so a unique_ptr needs this deleter in
    // place of plain delete.
    void operator()(VFCurveNode* node) const { node->Destroy(); }
};
using CurveNodePtr = std::unique_ptr<VFCurveNode, CurveNodeDeleter>;

// Keys of every curve of the tree, by path, as "time:value" texts.
void CollectKeys(VFCurveNode* node, const std::string& path, std::vector<std::string>& keys)
{
    // Every path begins with a slash and the root node's name, so a key on a child reads like
    // "/root/child@time=value". The time is the raw tick count, which makes the comparison of
    // times exact.
    const std::string here = path + "/" + node->GetName();
    if (VFCurve* curve = node->FCurveGet()) {
        for (int i = 0; i < curve->KeyGetCount(); ++i)
            keys.push_back(here + "@" + std::to_string(curve->KeyGetTime(i).Get()) + "=" +
                           std::to_string(curve->KeyGetValue(i)));
    }
    for (int i = 0; i < node->GetCount(); ++i)
        CollectKeys(node->Get(i), here, keys);
}

std::vector<std::string> Keys(VFCurveNode* node)
{
    std::vector<std::string> keys;
    // A null node gives an empty list, so a missing curve node and one without keys look the same
    // to the caller.
    if (node != nullptr)
        CollectKeys(node, "", keys);
    return keys;
}

// One "Take" block as read back.
struct TakeRecord
{
    std::string mName;
    std::string mFileName;
    // A span whose record is missing stays as a default VTimeSpan, since ReadSpan does not report
    // the difference.
    VTimeSpan mLocal;
    VTimeSpan mReference;
    std::string mComments;
    // "LN" records as "id:name", then the current layer; empty without
    // "LayerNames".
    std::vector<std::string> mLayers;
    // "TW" ids with the key count of the curve node each holds.
    std::vector<std::pair<int, int>> mTimeWarps;
    // "TimeWarpID" values met in the channels of the objects.
    std::vector<int> mTimeWarpIds;
    // Object record name and object name, in file order.
    std::vector<std::pair<std::string, std::string>> mObjects;
    // Per object, the channel records in its block ("Transform/T", "Bend").
    std::vector<std::vector<std::string>> mChannels;
};

VTimeSpan ReadSpan(VQmt& file, const char* name)
{
    VTimeSpan span;
    if (file.FieldReadBegin(name)) {
        span = file.FieldReadTS();
        file.FieldReadEnd();
    }
    return span;
}

// Reads the channels of an object block (or of a "Transform" block).
void ReadChannels(VQmt& file, const std::string& prefix, std::vector<std::string>& channels,
                  std::vector<int>& timeWarpIds)
{
    while (file.FieldReadBegin("Channel")) {
        const std::string name = file.FieldReadC();
        // A "Transform" channel at the top level is not listed itself. Its inner channels are read
        // by a recursive call and get the prefix, giving names such as "Transform/T". The prefix
        // test keeps the recursion to one level.
        if (name == "Transform" && prefix.empty()) {
            if (file.FieldReadBlockBegin()) {
                ReadChannels(file, "Transform/", channels, timeWarpIds);
                file.FieldReadBlockEnd();
            }
            file.FieldReadEnd();
            continue;
        }
        channels.push_back(prefix + name);
        if (file.FieldReadBlockBegin()) {
            // An id of 0 stands for no time warp here, so a warp stored under id 0 would not be
            // collected.
            const int id = file.FieldReadI("TimeWarpID", 0);
            if (id != 0)
                timeWarpIds.push_back(id);
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
    }
}

std::vector<TakeRecord> ReadTakes(VQmt& file, std::string* current)
{
    std::vector<TakeRecord> takes;
    // Starts again from the top of the file, so the result does not depend on what was read
    // before. If the section cannot be opened, the list is empty and the current name is left
    // untouched.
    file.FieldReadResetPosition();
    if (!file.FieldReadBegin("Takes") || !file.FieldReadBlockBegin())
        return takes;
    // Callers that do not need the current take's name pass null.
    if (current != nullptr)
        *current = file.FieldReadC("Current", "?");
    while (file.FieldReadBegin("Take")) {
        TakeRecord take;
        take.mName = file.FieldReadC();
        if (file.FieldReadBlockBegin()) {
            take.mFileName = file.FieldReadC("FileName", "");
            take.mLocal = ReadSpan(file, "LocalTime");
            take.mReference = ReadSpan(file, "ReferenceTime");
            take.mComments = file.FieldReadC("Comments", "");
            if (file.FieldReadBegin("LayerNames") && file.FieldReadBlockBegin()) {
                while (file.FieldReadBegin("LN")) {
                    const int id = file.FieldReadI();
                    take.mLayers.push_back(std::to_string(id) + ":" + file.FieldReadC());
                    file.FieldReadEnd();
                }
                // The current layer goes in as the last entry, without a name. Layers 2 and 5 with
                // 5 current give "2:Breath", "5:Sway", "5"; a missing record would show up as
                // "-99".
                take.mLayers.push_back(std::to_string(file.FieldReadI("CurrentLayer", -99)));
                file.FieldReadBlockEnd();
                file.FieldReadEnd();
            }
            if (file.FieldReadBegin("TimeWarps") && file.FieldReadBlockBegin()) {
                while (file.FieldReadBegin("TW")) {
                    const int id = file.FieldReadI();
                    // The count stays at -1 if the block or the curve node cannot be read, which
                    // keeps a failed read apart from a warp with no keys.
                    int keys = -1;
                    if (file.FieldReadBlockBegin()) {
                        // The curve node read here is needed for its key count alone and is
                        // destroyed when the block ends.
                        CurveNodePtr read(VFCurveNodeCreate(&file, false, false));
                        keys = read != nullptr ? static_cast<int>(Keys(read.get()).size()) : -1;
                        file.FieldReadBlockEnd();
                    }
                    take.mTimeWarps.emplace_back(id, keys);
                    file.FieldReadEnd();
                }
                file.FieldReadBlockEnd();
                file.FieldReadEnd();
            }
            // The kinds are read one after another, so the list is grouped in this order and
            // follows the file just within a kind. Objects under other record names are not
            // collected.
            for (const char* record : {"Model", "GenericNode", "Texture", "Material", "Constraint"}) {
                while (file.FieldReadBegin(record)) {
                    take.mObjects.emplace_back(record, file.FieldReadC());
                    // Added before the block is opened, so that mChannels and mObjects keep
                    // matching indices even for an object without a block.
                    take.mChannels.emplace_back();
                    if (file.FieldReadBlockBegin()) {
                        EXPECT_DOUBLE_EQ(file.FieldReadD("Version", 0.0), 1.1);
                        ReadChannels(file, "", take.mChannels.back(), take.mTimeWarpIds);
                        file.FieldReadBlockEnd();
                    }
                    file.FieldReadEnd();
                }
            }
            file.FieldReadBlockEnd();
        }
        file.FieldReadEnd();
        takes.push_back(take);
    }
    file.FieldReadBlockEnd();
    file.FieldReadEnd();
    return takes;
}

struct ModeCase
{
    VQmtWriterQmt6::EExportMode mMode;
    const char* mFile;
};

class WriterQmt6TakesTest : public Qmt6WriterFixture
{
protected:
    void CreateTake(const char* name)
    {
        // The scene takes the name as a pointer to writable characters, so the text is copied into
        // a string first.
        std::string copy(name);
        ASSERT_TRUE(scene->CreateTake(&copy[0]));
    }
};
} // namespace

TEST_F(WriterQmt6TakesTest, TakesHoldTheirOwnAnimationAndSpansInEveryMode)
{
    VQmtNode* hips = AddNode("Hips");
    VQmtNode* arm = AddNode("Arm", hips);
    // This node is never keyed and must be absent from the object lists of both takes.
    AddNode("Still", hips);
    VQmtProperty bend = VQmtProperty::Create(arm, "Bend", DTDouble, "Bend");
    bend.ModifyFlag(QmtPropertyFlags::eUser, true);
    bend.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    // The space and the tab are there for the file name: both must turn into underscores, giving
    // "Walk_Cycle_2.tak", while the take's own name keeps them.
    const char* const walk = "Walk Cycle\t2";
    CreateTake(walk);
    CreateTake("Run");
    // Hips is keyed from 0 to 10 and Arm from 2 to 8, so the walk's interval is 0 to 10. Run is
    // keyed from 100 to 110, well apart, so that an interval carried over from the other take
    // would be seen.
    AddKeys(hips->LclTranslation.GetVFCurveNode(true, walk), {0, 10}, 1.0f);
    AddKeys(arm->LclRotation.GetVFCurveNode(true, walk), {2, 5, 8}, 5.0f);
    AddKeys(bend.GetVFCurveNode(true, "Run"), {100, 110}, 0.5f);
    VQmtTakeInfo run;
    run.mName = "Run";
    run.mDescription = "fast";
    // Just the local span is set. It is deliberately different from the keys at 100 to 110, so the
    // written local span must come from here and the reference span from the keys.
    run.mLocalTimeSpan = VTimeSpan(Frames(-5), Frames(50));
    run.AddLayer("Breath", 2);
    run.AddLayer("Sway", 5);
    run.mCurrentLayer = 5;
    ASSERT_TRUE(scene->SetTakeInfo(run));
    // A time warp of the walk, used by the arm's rotation.
    VSet* warps = scene->AddTakeTimeWarpSet(walk);
    ASSERT_NE(warps, nullptr);
    VFCurveNode* warp = VFCurveNodeCreate("Warp", static_cast<VDataType*>(nullptr));
    warp->FCurveSet(VFCurveCreate(), true);
    // The warp has no children, so both keys go on the curve set just before. These are the 2 keys
    // expected with id 3 in the "TimeWarps" list.
    AddKeys(warp, {0, 30}, 0.0f);
    warp->ReferenceAdd(); // the set's own hold
    // The set stores plain values, so the pointer is cast to its value type. The key 3 is the id
    // that must appear both in the warp list and in the rotation's channel.
    warps->Add(3, reinterpret_cast<VSet::ValueType>(warp));
    arm->LclRotation.GetVFCurveNode(false, walk)->TimeWarpSet(warp);
    std::string current(walk);
    ASSERT_TRUE(scene->SetCurrentTake(&current[0]));

    // Taken from the scene before any write, as the reference for the keys read back in all three
    // modes.
    const std::vector<std::string> walkKeys = Keys(hips->LclTranslation.GetVFCurveNode(false, walk));
    for (const ModeCase& mode :
         {ModeCase{VQmtWriterQmt6::eBINARY, "binary.qmt"}, ModeCase{VQmtWriterQmt6::eASCII, "ascii.qmt"},
          ModeCase{VQmtWriterQmt6::eENCRYPTED, "encrypted.qmt"}}) {
        SCOPED_TRACE(mode.mFile);
        const std::string path = Path(mode.mFile);
        ASSERT_TRUE(WriteFile(scene, path, mode.mMode));
        VQmt file;
        ASSERT_TRUE(Open(file, path)) << file.GetLastErrorString();
        std::string currentRead;
        const std::vector<TakeRecord> takes = ReadTakes(file, &currentRead);
        EXPECT_EQ(currentRead, walk);
        ASSERT_EQ(takes.size(), 2u) << "\"Default\" is never written";
        // The takes may come in either order, so they are picked by the name of the first one. If
        // that is neither name, both pointers land on the second take and the check below stops
        // the test.
        const TakeRecord* walkTake = takes[0].mName == walk ? &takes[0] : &takes[1];
        const TakeRecord* runTake = takes[0].mName == "Run" ? &takes[0] : &takes[1];
        ASSERT_NE(walkTake, runTake);

        EXPECT_EQ(walkTake->mFileName, "Walk_Cycle_2.tak");
        EXPECT_EQ(runTake->mFileName, "Run.tak");
        // A take without spans gets its own keys' interval; a stored span
        // is written as it is, the missing one from the take's keys.
        EXPECT_EQ(walkTake->mLocal, VTimeSpan(Frames(0), Frames(10)));
        EXPECT_EQ(walkTake->mReference, VTimeSpan(Frames(0), Frames(10)));
        EXPECT_EQ(runTake->mLocal, VTimeSpan(Frames(-5), Frames(50)));
        EXPECT_EQ(runTake->mReference, VTimeSpan(Frames(100), Frames(110)))
            << "the interval of an earlier take does not carry over";
        EXPECT_EQ(runTake->mComments, "fast");
        EXPECT_EQ(walkTake->mComments, "");
        EXPECT_EQ(runTake->mLayers, (std::vector<std::string>{"2:Breath", "5:Sway", "5"}));
        EXPECT_TRUE(walkTake->mLayers.empty());
        EXPECT_EQ(walkTake->mTimeWarps, (std::vector<std::pair<int, int>>{{3, 2}}));
        EXPECT_EQ(walkTake->mTimeWarpIds, std::vector<int>{3}) << "the rotation names its warp";
        EXPECT_TRUE(runTake->mTimeWarps.empty());

        using Objects = std::vector<std::pair<std::string, std::string>>;
        EXPECT_EQ(walkTake->mObjects, (Objects{{"Model", "Model::Hips"}, {"Model", "Model::Arm"}}));
        EXPECT_EQ(runTake->mObjects, (Objects{{"Model", "Model::Arm"}}));
        ASSERT_EQ(walkTake->mChannels.size(), 2u);
        EXPECT_EQ(walkTake->mChannels[0], (std::vector<std::string>{"Transform/T"}));
        EXPECT_EQ(walkTake->mChannels[1], (std::vector<std::string>{"Transform/R"}));
        ASSERT_EQ(runTake->mChannels.size(), 1u);
        EXPECT_EQ(runTake->mChannels[0], (std::vector<std::string>{"Bend"}));

        // The curve library reads the translation back key for key.
        file.FieldReadResetPosition();
        ASSERT_TRUE(file.FieldReadBegin("Takes") && file.FieldReadBlockBegin());
        bool found = false;
        while (!found && file.FieldReadBegin("Take")) {
            if (walk == std::string(file.FieldReadC()) && file.FieldReadBlockBegin()) {
                ASSERT_TRUE(file.FieldReadBegin("Model") && file.FieldReadBlockBegin());
                ASSERT_TRUE(file.FieldReadBegin("Channel") && file.FieldReadBlockBegin());
                CurveNodePtr read(VFCurveNodeCreate(&file, false, true));
                ASSERT_NE(read, nullptr);
                // Two keys on each of the three translation channels make six.
                EXPECT_EQ(Keys(read.get()).size(), 6u);
                std::vector<std::string> expected;
                // Cuts off the root node's name, so "/root/child@0=1" is compared as "/child@0=1"
                // and the root may be named differently in the file. Each key must sit on a
                // child's curve: without a second slash, substr would throw.
                for (const std::string& key : walkKeys)
                    expected.push_back(key.substr(key.find('/', 1)));
                std::vector<std::string> got;
                for (const std::string& key : Keys(read.get()))
                    got.push_back(key.substr(key.find('/', 1)));
                EXPECT_EQ(got, expected);
                found = true;
            }
        }
        EXPECT_TRUE(found);
        file.ProjectClose();
    }
    // Writing leaves the scene's takes as they were.
    EXPECT_EQ(scene->GetTakeInfo(VString(walk)), nullptr);
    // The reference span computed from the keys goes to the file only; the take's stored info must
    // still have it unset.
    EXPECT_EQ(scene->GetTakeInfo(VString("Run"))->mReferenceTimeSpan, VTimeSpan());
    EXPECT_STREQ(scene->GetCurrentTakeName(), walk);
    EXPECT_STREQ(hips->GetCurrentTakeNodeName(), walk);
    // The scene frees its time-warp sets before its curves let go of them.
    arm->LclRotation.GetVFCurveNode(false, walk)->TimeWarpSet(nullptr);
}

// Covers three cases in one file: a take whose curve node has no keys, a take that carries a
// thumbnail, and a take marked as not selected, which must be missing from the result.
TEST_F(WriterQmt6TakesTest, TakesWithoutKeysSpanOneSecondAndUnselectedTakesAreLeftOut)
{
    VQmtNode* node = AddNode("Node");
    CreateTake("Empty");
    CreateTake("Hidden");
    // Curve nodes without keys do not make a block.
    ASSERT_NE(node->LclTranslation.GetVFCurveNode(true, "Empty"), nullptr);
    // The empty take's thumbnail travels byte for byte.
    VQmtThumbnail* thumbnail = VQmtThumbnail::Create(manager, "");
    thumbnail->SetDataFormat(VQmtThumbnail::eRGB_24);
    thumbnail->SetSize(VQmtThumbnail::e64x64);
    std::vector<unsigned char> image(thumbnail->GetSizeInBytes());
    // The bytes step by 7 and wrap at 256, so byte 36 is 252 and byte 37 is 3. Neighbouring bytes
    // always differ, which makes a lost or shifted byte visible.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(thumbnail->SetThumbnailImage(image.data()));
    VQmtTakeInfo empty;
    empty.mName = "Empty";
    empty.SetTakeThumbnail(thumbnail);
    ASSERT_TRUE(scene->SetTakeInfo(empty));
    VQmtTakeInfo hidden;
    hidden.mName = "Hidden";
    // This flag is what keeps the take out of the file; it exists in the scene like the other one.
    hidden.mSelect = false;
    ASSERT_TRUE(scene->SetTakeInfo(hidden));

    const std::string path = Path("empty.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    const std::vector<TakeRecord> takes = ReadTakes(file, nullptr);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].mName, "Empty");
    // Without keys or stored spans, both spans run from 0 to one second, which is 46186158000
    // ticks.
    EXPECT_EQ(takes[0].mLocal, VTimeSpan(VTime(0), VTime(46186158000LL)));
    EXPECT_EQ(takes[0].mReference, takes[0].mLocal);
    EXPECT_TRUE(takes[0].mObjects.empty());

    // ReadTakes does not collect thumbnails, so the file is read a second time from the top, down
    // to the thumbnail of its single take.
    file.FieldReadResetPosition();
    ASSERT_TRUE(file.FieldReadBegin("Takes") && file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Take") && file.FieldReadBlockBegin());
    ASSERT_TRUE(file.FieldReadBegin("Thumbnail") && file.FieldReadBlockBegin());
    EXPECT_EQ(file.FieldReadI("Version", 0), 100);
    EXPECT_EQ(file.FieldReadI("Format", -1), 0);
    EXPECT_EQ(file.FieldReadI("Size", -1), 64);
    EXPECT_EQ(file.FieldReadI("ImageEncoding", -1), 0);
    ASSERT_TRUE(file.FieldReadBegin("ImageData"));
    std::vector<unsigned char> read;
    // The image is stored as a list of integers, one per byte. The count is read once before the
    // loop, and each FieldReadI moves on to the next value.
    for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i)
        read.push_back(static_cast<unsigned char>(file.FieldReadI()));
    EXPECT_EQ(read, image);
    file.ProjectClose();
    // The thumbnail was created on the manager, and the test destroys it itself after the last
    // comparison.
    thumbnail->Destroy();
}

TEST_F(WriterQmt6TakesTest, SceneWithOnlyTheDefaultTakeWritesTheCurrentNameAlone)
{
    AddNode("Node");
    const std::string path = Path("default.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eASCII));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    file.FieldReadResetPosition();
    ASSERT_TRUE(file.FieldReadBegin("Takes") && file.FieldReadBlockBegin());
    // Leaving the record again puts the reader back in the "Takes" block, where the search for a
    // "Take" must then fail.
    EXPECT_TRUE(file.FieldReadBegin("Current"));
    file.FieldReadEnd();
    EXPECT_FALSE(file.FieldReadBegin("Take"));
    file.ProjectClose();
}

// Keys on the attribute alone are enough to give the node a block, and once there is one, the
// node's own curve nodes are written too, even without keys. A node with nothing but a keyless
// curve node gets no block, as the test of the empty take shows.
TEST_F(WriterQmt6TakesTest, NodeBlockFollowsItsAttributesKeysWithTheNodesOwnCurvesFirst)
{
    VQmtNode* node = AddNode("Marker");
    VQmtNull* null = VQmtNull::Create(manager, "");
    node->SetNodeAttribute(null);
    CreateTake("Grow");
    // The node's translation has a curve node without keys; the attribute's
    // size is keyed.
    ASSERT_NE(node->LclTranslation.GetVFCurveNode(true, "Grow"), nullptr);
    VQmtProperty size = null->FindProperty("Size");
    ASSERT_TRUE(size.IsValid());
    size.ModifyFlag(QmtPropertyFlags::eAnimatable, true);
    // The attribute's keys at 0 and 20 are the only ones in this take, so they also decide its
    // spans.
    AddKeys(size.GetVFCurveNode(true, "Grow"), {0, 20}, 100.0f);

    const std::string path = Path("attribute.qmt");
    ASSERT_TRUE(WriteFile(scene, path, VQmtWriterQmt6::eBINARY));
    VQmt file;
    ASSERT_TRUE(Open(file, path));
    const std::vector<TakeRecord> takes = ReadTakes(file, nullptr);
    ASSERT_EQ(takes.size(), 1u);
    using Objects = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(takes[0].mObjects, (Objects{{"Model", "Model::Marker"}}));
    ASSERT_EQ(takes[0].mChannels.size(), 1u);
    // The attribute's "Size" stands in the node's own block, outside "Transform" and after the
    // node's translation.
    EXPECT_EQ(takes[0].mChannels[0], (std::vector<std::string>{"Transform/T", "Size"}));
    EXPECT_EQ(takes[0].mLocal, VTimeSpan(Frames(0), Frames(20)));
    file.ProjectClose();
}

// A one-frame take at time 0 that a file gave (a pose, whose still channels
// hold no keys) keeps its span [0, 0], in binary and ASCII files alike; the
// same span that no file gave still stands for spans not set.
TEST_F(WriterQmt6TakesTest, AOneFrameTakeAFileGaveKeepsItsSpan)
{
    AddNode("Node");
    CreateTake("Pose");
    CreateTake("Unset");
    VQmtTakeInfo pose;
    pose.mName = "Pose";
    // Neither take sets a span, so their stored spans are equal and this flag is the one thing
    // that separates them: "Pose" must be written as 0 to 0, "Unset" as 0 to one second.
    pose.mSpansGiven = true;
    ASSERT_TRUE(scene->SetTakeInfo(pose));
    VQmtTakeInfo unset;
    unset.mName = "Unset";
    ASSERT_TRUE(scene->SetTakeInfo(unset));
    for (const auto format : {VQmtWriterQmt6::eBINARY, VQmtWriterQmt6::eASCII}) {
        const std::string path = Path(format == VQmtWriterQmt6::eBINARY ? "pose.qmt" : "pose-ascii.qmt");
        ASSERT_TRUE(WriteFile(scene, path, format));
        VQmt file;
        ASSERT_TRUE(Open(file, path));
        const std::vector<TakeRecord> takes = ReadTakes(file, nullptr);
        // Both takes must be present before the loop, which would otherwise check nothing for a
        // missing one.
        ASSERT_EQ(takes.size(), 2u);
        for (const TakeRecord& take : takes) {
            SCOPED_TRACE(take.mName);
            const VTimeSpan expected(VTime(0), VTime(take.mName == "Pose" ? 0 : 46186158000LL));
            EXPECT_EQ(take.mLocal, expected);
            EXPECT_EQ(take.mReference, expected);
        }
    }
}
