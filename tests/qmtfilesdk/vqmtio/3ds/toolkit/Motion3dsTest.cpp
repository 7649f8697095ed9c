// The keyframer records: the animation settings and segment, and camera,
// object, omni light and spot light motion put into a database, written,
// loaded back and got again.

#include "Database3dsFixture.h"

#include "vqmtio/3ds/toolkit/CameraMotion3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/KeyInfo3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/LightMotion3ds.h"
#include "vqmtio/3ds/toolkit/ObjectMotion3ds.h"

using namespace tds;

namespace {
// Keys with distinct times and flags (bit 0: tension, bit 2: bias).
void FillKeys(keyheader3ds* keys, uint32_t count)
{
    // Key 0 gets time 0 and tension 0.5, key 1 time 10 and bias -0.25, key 2 time 20 and tension
    // again. Each key sets the value its flag bit names and leaves the other at 0. Starting from
    // DefKeyHeader3ds gives the remaining fields a known value, which the bytewise comparison in
    // SameTrack relies on.
    for (uint32_t i = 0; i < count; ++i) {
        keys[i] = DefKeyHeader3ds;
        keys[i].time = 10 * i;
        keys[i].rflags = i % 2 == 0 ? 0x0001 : 0x0004;
        keys[i].tension = i % 2 == 0 ? 0.5f : 0.0f;
        keys[i].bias = i % 2 == 0 ? 0.0f : -0.25f;
    }
}

// Compares two tracks byte for byte, so the floats have to come back exactly. The count is taken
// as valid for both sides; the lengths themselves are not compared here. A count of 0 matches
// without looking at the pointers, since an empty track has null arrays. A null valuesA limits the
// comparison to the keys, for tracks that carry no values.
template <class V>
bool SameTrack(uint32_t count, const keyheader3ds* keysA, const V* valuesA, const keyheader3ds* keysB,
               const V* valuesB)
{
    if (count == 0)
        return true;
    if (keysA == nullptr || keysB == nullptr)
        return false;
    if (std::memcmp(keysA, keysB, count * sizeof(keyheader3ds)) != 0)
        return false;
    return valuesA == nullptr || std::memcmp(valuesA, valuesB, count * sizeof(V)) == 0;
}
} // namespace

TEST_F(Database3dsTest, AnimationSettingsAndSegmentsArePutAndGot)
{
    database3ds* db = NewDb();
    // A new database has M3D_VERSION, MDATA and KFDATA below its root, so two steps along the
    // siblings reach KFDATA. The address of the link itself is passed, not that of a local copy.
    ReleaseChunk3ds(&db->root->children->sibling->sibling); // no KFDATA
    kfsets3ds* sets = nullptr;
    GetKfSets3ds(db, &sets);
    ASSERT_NE(sets, nullptr);
    EXPECT_EQ(sets->keyInfo.length, 30);
    EXPECT_EQ(sets->keyInfo.currentFrame, 0);
    EXPECT_EQ(sets->segment.use, 0);
    // Asking for the settings has put the section back, so this get changes the database and does
    // not merely fill in defaults.
    EXPECT_NE(Find(db->root, KFDATA), nullptr);

    sets->keyInfo.length = 120;
    sets->keyInfo.currentFrame = 7;
    sets->segment = kfsegment3ds{1, 10, 20};
    PutKfSets3ds(db, sets);
    // The second put must replace the first one's chunks: KFHDR, KFSEG and KFCURTIME may each
    // appear once below KFDATA.
    PutKfSets3ds(db, sets);
    chunk3ds* kfdata = Find(db->root, KFDATA);
    EXPECT_EQ(ChildTags(kfdata), (std::vector<chunktag3ds>{KFHDR, KFSEG, KFCURTIME}));
    EXPECT_EQ(static_cast<KfHdrData3ds*>(Find(kfdata, KFHDR)->data)->revision, 5);

    database3ds* back = RoundTrip(db);
    kfsets3ds* got = nullptr;
    GetKfSets3ds(back, &got);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->keyInfo.length, 120);
    EXPECT_EQ(got->keyInfo.currentFrame, 7);
    EXPECT_EQ(got->segment.use, 1);
    EXPECT_EQ(got->segment.begin, 10);
    EXPECT_EQ(got->segment.end, 20);

    // No segment in use removes it; a copy carries the settings over.
    sets->segment.use = 0;
    PutKfSets3ds(db, sets);
    kfsegment3ds segment = {};
    InitKfSegment3ds(&segment);
    GetKfSegment3ds(db, &segment);
    EXPECT_EQ(segment.use, 0);
    database3ds* copy = NewDb();
    // The source is the loaded database, which still has its segment of 10 to 20. Switching the
    // segment off above touched only db.
    CopyKfSets3ds(copy, back);
    kfsets3ds* copied = nullptr;
    GetKfSets3ds(copy, &copied);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->keyInfo.length, 120);
    EXPECT_EQ(copied->segment.end, 20);
    ReleaseKfSets3ds(&sets);
    ReleaseKfSets3ds(&got);
    ReleaseKfSets3ds(&copied);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, CameraMotionPutWrittenAndGotCompareEqual)
{
    kfcamera3ds* camera = nullptr;
    InitCameraMotion3ds(&camera, 2, 0, 0, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->posValues[1].x, 0.0f);
    EXPECT_EQ(camera->fovValues, nullptr);
    // Initialising an existing record again adds to it. The 0 keeps the two position keys made
    // before, while 3, 2 and 2 create the field of view, roll and target tracks with their default
    // values.
    InitCameraMotion3ds(&camera, 0, 3, 2, 2);
    EXPECT_EQ(camera->posCount, 2u);
    EXPECT_EQ(camera->fovValues[2], 60.0f);
    std::strcpy(camera->name, "cam");
    std::strcpy(camera->parent, "box");
    camera->flags1 = 0x4000;
    camera->posFlags = 2;
    FillKeys(camera->posKeys, 2);
    FillKeys(camera->fovKeys, 3);
    FillKeys(camera->rollKeys, 2);
    FillKeys(camera->targetKeys, 2);
    camera->posValues[1] = point3ds{1, 2, 3};
    camera->fovValues[1] = 45.0f;
    camera->rollValues[1] = 0.5f;
    camera->targetValues[0] = point3ds{4, 5, 6};
    camera->targetFlags1 = 0x0800;

    database3ds* db = NewDb();
    PutCameraMotion3ds(db, camera);
    PutCameraMotion3ds(db, camera); // replaces the nodes of that name
    // A camera is stored as two nodes of the same name, one for the camera and one for its target.
    // The second put has to replace both, or one of these counts would be 2.
    EXPECT_EQ(GetCameraNodeCount3ds(db), 1u);
    EXPECT_EQ(kfGetGenericNodeCount(db, TARGET_NODE_TAG), 1u);
    database3ds* back = RoundTrip(db);
    kfcamera3ds* got = nullptr;
    GetCameraMotionByName3ds(back, "cam", &got);
    ASSERT_NE(got, nullptr) << ErrorTexts();
    EXPECT_STREQ(got->name, "cam");
    EXPECT_STREQ(got->parent, ""); // no node named box: the parent id is -1
    EXPECT_EQ(got->flags1, 0x4000);
    EXPECT_EQ(got->posFlags, 2);
    EXPECT_EQ(got->targetFlags1, 0x0800);
    EXPECT_TRUE(SameTrack(2, camera->posKeys, camera->posValues, got->posKeys, got->posValues));
    EXPECT_TRUE(SameTrack(3, camera->fovKeys, camera->fovValues, got->fovKeys, got->fovValues));
    EXPECT_TRUE(SameTrack(2, camera->rollKeys, camera->rollValues, got->rollKeys, got->rollValues));
    ASSERT_EQ(got->targetCount, 2u);
    EXPECT_TRUE(SameTrack(2, camera->targetKeys, camera->targetValues, got->targetKeys, got->targetValues));

    // An index past the last camera leaves the record as it was; a project
    // file takes no camera motion.
    GetCameraMotionByIndex3ds(back, 1, &got);
    EXPECT_STREQ(got->name, "cam");
    PutCameraMotion3ds(NewDb(ProjectFile3ds), camera);
    EXPECT_TRUE(HasError(ERR_INVALID_DATA));
    // The refused put was expected. Without this the final check of ftkerr3ds would fail on it.
    ClearErrList3ds();

    // A camera without a target node.
    DeleteNodeTagByNameAndType3ds(back, "cam", TARGET_NODE_TAG);
    kfcamera3ds* alone = nullptr;
    GetCameraMotionByIndex3ds(back, 0, &alone);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->targetCount, 0u);
    EXPECT_EQ(alone->targetKeys, nullptr);
    EXPECT_STREQ(alone->targetParent, "");
    ReleaseCameraMotion3ds(&camera);
    ReleaseCameraMotion3ds(&got);
    ReleaseCameraMotion3ds(&alone);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, ObjectMotionPutWrittenAndGotCompareEqual)
{
    kfmesh3ds* dummy = nullptr;
    // The counts stand for position, rotation, scale, morph and hide keys, in that order. The
    // checks below pin the defaults: scale 1, a rotation axis along z, a smoothing angle of 24 and
    // a morph name of one space.
    InitObjectMotion3ds(&dummy, 2, 2, 1, 2, 3);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->morphSmoothAngle, 24.0f);
    EXPECT_EQ(dummy->scaleValues[0].y, 1.0f);
    EXPECT_EQ(dummy->rotValues[0].z, 1.0f);
    EXPECT_STREQ(dummy->morphValues[1].name, " ");
    std::strcpy(dummy->name, DummyName3ds);
    // With an instance name the node is known as name.instance, here $$$DUMMY.box. Lookups, name
    // lists and the parent names of other nodes use that joined form.
    std::strcpy(dummy->instance, "box");
    dummy->boundMin = point3ds{-0.5f, -0.5f, -0.5f};
    dummy->boundMax = point3ds{0.5f, 0.5f, 0.5f};
    dummy->pivot = point3ds{1, 0, 0};
    dummy->flags2 = 1;
    dummy->morphSmoothAngle = 30.0f;
    FillKeys(dummy->posKeys, 2);
    FillKeys(dummy->rotKeys, 2);
    FillKeys(dummy->scaleKeys, 1);
    FillKeys(dummy->morphKeys, 2);
    FillKeys(dummy->hideKeys, 3);
    dummy->rotValues[1] = kfrotkey3ds{1.5f, 0, 1, 0};
    std::strcpy(dummy->morphValues[0].name, "target");

    kfmesh3ds* plain = nullptr;
    InitObjectMotion3ds(&plain, 1, 0, 0, 0, 0);
    std::strcpy(plain->name, "mesh");
    std::strcpy(plain->parent, "$$$DUMMY.box");
    // Bounds belong to dummy nodes only. This one is set on an ordinary object to show that no
    // BOUNDBOX chunk is written for it.
    plain->boundMax = point3ds{9, 9, 9};

    database3ds* db = NewDb();
    PutObjectMotion3ds(db, dummy);
    PutObjectMotion3ds(db, plain);
    chunk3ds* node = FindNodeTagByNameAndType3ds(db, "$$$DUMMY.box", OBJECT_NODE_TAG);
    ASSERT_NE(node, nullptr);
    // The order counts as well as the content: the id, header and other node settings come first,
    // then the tracks.
    EXPECT_EQ(ChildTags(node),
              (std::vector<chunktag3ds>{NODE_ID, NODE_HDR, INSTANCE_NAME, BOUNDBOX, MORPH_SMOOTH, PIVOT, POS_TRACK_TAG,
                                        ROT_TRACK_TAG, SCL_TRACK_TAG, MORPH_TRACK_TAG, HIDE_TRACK_TAG}));
    EXPECT_EQ(Find(FindNodeTagByNameAndType3ds(db, "mesh", OBJECT_NODE_TAG), BOUNDBOX), nullptr);
    namelist3ds* names = nullptr;
    GetObjectNodeNameList3ds(db, &names);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->count, 2u);
    EXPECT_STREQ(names->list[0], "$$$DUMMY.box");
    ReleaseNameList3ds(&names);

    database3ds* back = RoundTrip(db);
    kfmesh3ds* got = nullptr;
    GetObjectMotionByName3ds(back, "$$$DUMMY.box", &got);
    ASSERT_NE(got, nullptr) << ErrorTexts();
    EXPECT_STREQ(got->name, DummyName3ds);
    EXPECT_STREQ(got->instance, "box");
    EXPECT_EQ(got->flags2, 1);
    EXPECT_EQ(got->morphSmoothAngle, 30.0f);
    EXPECT_EQ(0, std::memcmp(&got->pivot, &dummy->pivot, sizeof(point3ds)));
    EXPECT_EQ(0, std::memcmp(&got->boundMax, &dummy->boundMax, sizeof(point3ds)));
    EXPECT_TRUE(SameTrack(2, dummy->posKeys, dummy->posValues, got->posKeys, got->posValues));
    EXPECT_TRUE(SameTrack(2, dummy->rotKeys, dummy->rotValues, got->rotKeys, got->rotValues));
    EXPECT_TRUE(SameTrack(1, dummy->scaleKeys, dummy->scaleValues, got->scaleKeys, got->scaleValues));
    ASSERT_EQ(got->morphCount, 2u);
    EXPECT_STREQ(got->morphValues[0].name, "target");
    ASSERT_EQ(got->hideCount, 3u);
    // Hide keys have no values; the key itself is the whole record. The type has to be spelled out
    // because V cannot be deduced from nullptr.
    EXPECT_TRUE(SameTrack<float>(3, dummy->hideKeys, nullptr, got->hideKeys, nullptr));

    // The child's parent is the instanced dummy; without MORPH_SMOOTH the
    // angle reads 0; a camera node is no object node.
    GetObjectMotionByIndex3ds(back, 1, &got);
    EXPECT_STREQ(got->name, "mesh");
    EXPECT_STREQ(got->parent, "$$$DUMMY.box");
    EXPECT_EQ(got->morphSmoothAngle, 0.0f);
    EXPECT_EQ(got->rotCount, 0u);
    chunk3ds* kfdata = Find(back->root, KFDATA);
    chunk3ds* camera = kfPutGenericNode(CAMERA_NODE_TAG, kfdata);
    // The wrong node kind is refused before the record is touched, so it still describes "mesh"
    // afterwards.
    GetObjectMotion3ds(camera, &got);
    EXPECT_TRUE(HasError(ERR_WRONG_OBJECT));
    EXPECT_STREQ(got->name, "mesh");
    ClearErrList3ds();
    ReleaseObjectMotion3ds(&dummy);
    ReleaseObjectMotion3ds(&plain);
    ReleaseObjectMotion3ds(&got);
}

TEST_F(Database3dsTest, LightMotionPutWrittenAndGotCompareEqual)
{
    kfomni3ds* omni = nullptr;
    InitOmnilightMotion3ds(&omni, 0, 2);
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(omni->posKeys, nullptr);
    EXPECT_EQ(omni->colorValues[1].g, 1.0f);
    // The second call adds one position key and leaves the two colour keys alone, as the 0 asks
    // for no new colour track.
    InitOmnilightMotion3ds(&omni, 1, 0);
    std::strcpy(omni->name, "omni");
    FillKeys(omni->posKeys, 1);
    FillKeys(omni->colorKeys, 2);
    omni->colorValues[0] = fcolor3ds{1, 0, 0};

    kfspot3ds* spot = nullptr;
    InitSpotlightMotion3ds(&spot, 1, 1, 1, 1, 1, 1);
    ASSERT_NE(spot, nullptr);
    // Spot light colours start at black, whereas omni light colours start at 1.
    EXPECT_EQ(spot->colorValues[0].r, 0.0f);
    EXPECT_EQ(spot->hotValues[0], 90.0f);
    EXPECT_EQ(spot->fallValues[0], 90.0f);
    std::strcpy(spot->name, "spot");
    // The omni node is in the same database, so this parent survives the trip through ids in the
    // file. The camera test names a parent that does not exist and gets an empty name back.
    std::strcpy(spot->parent, "omni");
    for (keyheader3ds* keys : {spot->posKeys, spot->colorKeys, spot->hotKeys, spot->fallKeys, spot->rollKeys,
                               spot->targetKeys})
        FillKeys(keys, 1);
    spot->hotValues[0] = 30.0f;
    spot->targetValues[0] = point3ds{0, 0, -10};

    database3ds* db = NewDb();
    PutOmnilightMotion3ds(db, omni);
    PutSpotlightMotion3ds(db, spot);
    database3ds* back = RoundTrip(db);
    kfomni3ds* omniBack = nullptr;
    GetOmnilightMotionByIndex3ds(back, 0, &omniBack);
    ASSERT_NE(omniBack, nullptr);
    EXPECT_STREQ(omniBack->name, "omni");
    EXPECT_TRUE(SameTrack(1, omni->posKeys, omni->posValues, omniBack->posKeys, omniBack->posValues));
    EXPECT_TRUE(SameTrack(2, omni->colorKeys, omni->colorValues, omniBack->colorKeys, omniBack->colorValues));
    kfspot3ds* spotBack = nullptr;
    GetSpotlightMotionByName3ds(back, "spot", &spotBack);
    ASSERT_NE(spotBack, nullptr);
    EXPECT_STREQ(spotBack->parent, "omni");
    EXPECT_TRUE(SameTrack(1, spot->hotKeys, spot->hotValues, spotBack->hotKeys, spotBack->hotValues));
    EXPECT_TRUE(SameTrack(1, spot->fallKeys, spot->fallValues, spotBack->fallKeys, spotBack->fallValues));
    EXPECT_TRUE(SameTrack(1, spot->rollKeys, spot->rollValues, spotBack->rollKeys, spotBack->rollValues));
    EXPECT_TRUE(SameTrack(1, spot->colorKeys, spot->colorValues, spotBack->colorKeys, spotBack->colorValues));
    EXPECT_TRUE(SameTrack(1, spot->targetKeys, spot->targetValues, spotBack->targetKeys, spotBack->targetValues));

    // Without its target a spot light reads by name, not by index.
    DeleteNodeTagByNameAndType3ds(back, "spot", L_TARGET_NODE_TAG);
    kfspot3ds* byName = nullptr;
    GetSpotlightMotionByName3ds(back, "spot", &byName);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->targetCount, 0u);
    kfspot3ds* byIndex = nullptr;
    GetSpotlightMotionByIndex3ds(back, 0, &byIndex);
    // Nothing was allocated for the failed get, so byIndex has no release below.
    EXPECT_EQ(byIndex, nullptr);
    ReleaseOmnilightMotion3ds(&omni);
    ReleaseOmnilightMotion3ds(&omniBack);
    ReleaseSpotlightMotion3ds(&spot);
    ReleaseSpotlightMotion3ds(&spotBack);
    ReleaseSpotlightMotion3ds(&byName);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, TheNodeListKeptByMotionPutsEqualsItsRebuild)
{
    database3ds* db = NewDb();
    kfmesh3ds* object = nullptr;
    InitObjectMotion3ds(&object, 1, 0, 0, 0, 0);
    kfomni3ds* omni = nullptr;
    InitOmnilightMotion3ds(&omni, 1, 0);
    kfcamera3ds* camera = nullptr;
    InitCameraMotion3ds(&camera, 1, 0, 0, 1);
    // Compares the list as the puts have kept it with one built from scratch. Names and tags are
    // copied out first, because marking the list dirty and updating it replaces the entries they
    // come from. The ASSERT on the count ends the lambda early, so the loop does not run past a
    // shorter list.
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        UpdateNodeTagList3ds(db);
        std::vector<std::pair<std::string, chunktag3ds>> kept;
        for (uint32_t i = 0; i < db->nodeTagList->count; ++i)
            kept.emplace_back(db->nodeTagList->list[i].name, db->nodeTagList->list[i].chunk->tag);
        MakeNodeTagListDirty3ds(db);
        UpdateNodeTagList3ds(db);
        ASSERT_EQ(db->nodeTagList->count, kept.size());
        for (uint32_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].first, db->nodeTagList->list[i].name);
            EXPECT_EQ(kept[i].second, db->nodeTagList->list[i].chunk->tag);
        }
    };
    for (int i = 0; i < 20; ++i) {
        std::snprintf(object->name, sizeof(object->name), "o%d", i);
        // Every third object gets an instance, so the list mixes joined names such as o3.inst with
        // plain ones such as o1.
        std::strcpy(object->instance, i % 3 == 0 ? "inst" : "");
        PutObjectMotion3ds(db, object);
    }
    same("objects");
    std::strcpy(omni->name, "omni");
    PutOmnilightMotion3ds(db, omni);
    std::strcpy(camera->name, "cam"); // a node of higher rank than the light before it
    PutCameraMotion3ds(db, camera);
    same("camera after a light");
    std::strcpy(object->name, "o1");
    // Object o1 was put without an instance, so the name must be plain here too. As o1.inst it
    // would be a different node, and the count below would become 21 instead of staying at 20.
    object->instance[0] = '\0';
    PutObjectMotion3ds(db, object); // replaces o1
    same("replaced");
    EXPECT_EQ(GetObjectNodeCount3ds(db), 20u);
    EXPECT_NE(FindNodeTagByNameAndType3ds(db, "o3.inst", OBJECT_NODE_TAG), nullptr);
    ReleaseObjectMotion3ds(&object);
    ReleaseOmnilightMotion3ds(&omni);
    ReleaseCameraMotion3ds(&camera);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, NodesGotByIndexAreTheRightOnesInAnyOrderOfAsking)
{
    // Object nodes with light and camera nodes between them, so that the
    // index of one kind is not the node's place among all nodes.
    database3ds* db = NewDb();
    kfmesh3ds* object = nullptr;
    InitObjectMotion3ds(&object, 1, 0, 0, 0, 0);
    kfomni3ds* omni = nullptr;
    InitOmnilightMotion3ds(&omni, 1, 0);
    for (int i = 0; i < 12; ++i) {
        std::snprintf(object->name, sizeof(object->name), "o%d", i);
        PutObjectMotion3ds(db, object);
        // Holds for i = 1, 5 and 9, which puts the lights l0, l1 and l2 right after o1, o5 and o9.
        if (i % 4 == 1) {
            std::snprintf(omni->name, sizeof(omni->name), "l%d", i / 4);
            PutOmnilightMotion3ds(db, omni);
        }
    }
    ReleaseObjectMotion3ds(&object);
    ReleaseOmnilightMotion3ds(&omni);
    ASSERT_EQ(GetObjectNodeCount3ds(db), 12u);

    // The object node got at `index`, or "" when there is none.
    auto objectAt = [&](uint32_t index) {
        // Starting from null on each ask makes a miss visible: a get that finds nothing leaves the
        // pointer null. The name is copied into a string before the record that holds it is
        // released.
        kfmesh3ds* got = nullptr;
        GetObjectMotionByIndex3ds(db, index, &got);
        const std::string name = got != nullptr ? got->name : "";
        ReleaseObjectMotion3ds(&got);
        return name;
    };
    auto lightAt = [&](uint32_t index) {
        kfomni3ds* got = nullptr;
        GetOmnilightMotionByIndex3ds(db, index, &got);
        const std::string name = got != nullptr ? got->name : "";
        ReleaseOmnilightMotion3ds(&got);
        return name;
    };
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(objectAt(i), "o" + std::to_string(i)) << "in order";
    // The test is made before the decrement takes effect in the body, so i runs from 11 down to 0
    // without the unsigned counter wrapping inside the loop.
    for (uint32_t i = 12; i-- > 0;)
        EXPECT_EQ(objectAt(i), "o" + std::to_string(i)) << "backwards";
    // The order covers a repeat, a jump ahead, a jump back, the last node and an index one past
    // it. The two asks after that miss must still find their nodes, so a failed search may not
    // spoil later ones.
    const std::pair<uint32_t, const char*> asked[] = {{5, "o5"}, {5, "o5"}, {9, "o9"}, {2, "o2"}, {11, "o11"},
                                                      {12, ""},  {7, "o7"},  {0, "o0"}};
    for (const auto& [index, name] : asked)
        EXPECT_EQ(objectAt(index), name) << "object " << index;
    // Asking for another kind between two asks of one kind.
    EXPECT_EQ(objectAt(6), "o6");
    EXPECT_EQ(lightAt(2), "l2");
    EXPECT_EQ(objectAt(7), "o7");
    EXPECT_EQ(lightAt(0), "l0");
    // There are three lights, so index 3 is past the end even though there are far more nodes in
    // all.
    EXPECT_EQ(lightAt(3), "");

    // A node deleted after asking shifts the indexes of the nodes behind it.
    EXPECT_EQ(objectAt(8), "o8");
    // Removes o3 after index 8 has just been asked for, so a position remembered from that ask
    // would be off by one. Index 8 now means o9 and index 3 means o4, while index 2 in front of
    // the gap is still o2. The last valid index drops from 11 to 10.
    DeleteObjectMotionByIndex3ds(db, 3);
    EXPECT_EQ(GetObjectNodeCount3ds(db), 11u);
    EXPECT_EQ(objectAt(8), "o9");
    EXPECT_EQ(objectAt(3), "o4");
    EXPECT_EQ(objectAt(2), "o2");
    EXPECT_EQ(objectAt(10), "o11");
    EXPECT_EQ(objectAt(11), "");
    ClearErrList3ds();
}
