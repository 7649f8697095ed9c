// The database: files of every kind, release levels, the keyframer node
// hierarchy between ids and parent names, the indexed lists against their
// rebuilds, sources closed before the database, deleting and copying named
// objects and nodes, and the keyframer utilities.

#include "Database3dsFixture.h"

#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/Hierarchy3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/Release3ds.h"

using namespace tds;

namespace {
std::string Node(uint16_t tag, const std::string& name, int16_t id, int16_t parent, const std::string& instance = "")
{
    std::vector<std::string> children = {Chunk(NODE_ID, U16(uint16_t(id))),
                                         Chunk(NODE_HDR, Z(name) + U16(0) + U16(0) + U16(uint16_t(parent)))};
    if (!instance.empty())
        children.push_back(Chunk(INSTANCE_NAME, Z(instance)));
    return Chunk(tag, "", children);
}

std::string Mesh(const std::string& name, float x)
{
    return Chunk(NAMED_OBJECT, Z(name),
                 {Chunk(N_TRI_OBJECT, "", {Chunk(POINT_ARRAY, U16(1) + F32(x) + F32(0) + F32(0))})});
}

std::string File(const std::vector<std::string>& objects, const std::vector<std::string>& nodes = {})
{
    std::vector<std::string> mdata = {Chunk(MESH_VERSION, U32(3))};
    mdata.insert(mdata.end(), objects.begin(), objects.end());
    std::vector<std::string> kf = {Chunk(KFHDR, U16(5) + Z("") + U32(30))};
    kf.insert(kf.end(), nodes.begin(), nodes.end());
    return Chunk(M3DMAGIC, "", {Chunk(M3D_VERSION, U32(3)), Chunk(MDATA, "", mdata), Chunk(KFDATA, "", kf)});
}

const char* ParentNameOf(chunk3ds* node)
{
    chunk3ds* parent = Find(Find(node, NODE_HDR), PARENT_NAME);
    return parent != nullptr && parent->data != nullptr ? static_cast<StringData3ds*>(parent->data)->name : nullptr;
}

int16_t ParentIdOf(chunk3ds* node)
{
    return static_cast<NodeHdrData3ds*>(ReadChunkData3ds(Find(node, NODE_HDR)))->parentIndex;
}

std::vector<std::string> ListNames(const chunklist3ds* list)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; list != nullptr && i < list->count; ++i)
        names.push_back(list->list[i].name != nullptr ? list->list[i].name : "<none>");
    return names;
}
} // namespace

TEST_F(Database3dsTest, ANewDatabaseIsStampedWithItsReleaseAndReportsIt)
{
    database3ds* db = NewDb(MeshFile3ds);
    EXPECT_EQ(ChildTags(db->root), (std::vector<chunktag3ds>{M3D_VERSION, MDATA, KFDATA}));
    EXPECT_EQ(static_cast<LongData3ds*>(Find(db->root, M3D_VERSION)->data)->value, 3);
    EXPECT_EQ(static_cast<LongData3ds*>(Find(db->root, MESH_VERSION)->data)->value, 3);
    const KfHdrData3ds* header = static_cast<KfHdrData3ds*>(Find(db->root, KFHDR)->data);
    EXPECT_EQ(header->revision, 5);
    EXPECT_STREQ(header->fileName, "");
    EXPECT_EQ(header->animLength, 30);
    EXPECT_EQ(GetDatabaseRelease3ds(db), Release3_3ds);
    EXPECT_EQ(GetKfRelease3ds(db), Release3_3ds);

    PutDatabaseRelease3ds(db, ReleaseNot3ds);
    EXPECT_EQ(static_cast<LongData3ds*>(Find(db->root, M3D_VERSION)->data)->value, 4);
    EXPECT_EQ(static_cast<KfHdrData3ds*>(Find(db->root, KFHDR)->data)->revision, 6);
    EXPECT_EQ(GetDatabaseRelease3ds(db), ReleaseNot3ds);
    PutDatabaseRelease3ds(db, Release1_3ds);
    EXPECT_EQ(GetDatabaseRelease3ds(db), Release1_3ds);
    EXPECT_EQ(ChildTags(db->root), (std::vector<chunktag3ds>{M3D_VERSION, MDATA, KFDATA}));

    // A project file reports its mesh version, a library always release 3.
    database3ds* project = NewDb(ProjectFile3ds);
    PutMeshRelease3ds(project, Release2_3ds);
    EXPECT_EQ(GetDatabaseRelease3ds(project), Release2_3ds);
    EXPECT_EQ(GetDatabaseRelease3ds(NewDb(MaterialFile3ds)), Release3_3ds);

    // Revision 3 or 4 of a file is no release the toolkit knows.
    database3ds* file = LoadBytes(Chunk(M3DMAGIC, "", {Chunk(KFDATA, "", {Chunk(KFHDR, U16(3) + Z("x") + U32(9))})}));
    EXPECT_EQ(GetKfRelease3ds(file), ReleaseNot3ds);
    EXPECT_EQ(GetM3dMagicRelease3ds(file), ReleaseNot3ds);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, FilesOfEveryKindLoadAndOtherRootsStayAlone)
{
    struct Case
    {
        uint16_t root;
        dbtype3ds type;
        size_t children;
    };
    for (const Case& c : {Case{M3DMAGIC, MeshFile3ds, 1}, Case{CMAGIC, ProjectFile3ds, 1},
                          Case{MLIBMAGIC, MaterialFile3ds, 1}, Case{0x1234, UnknownDb3ds, 0}}) {
        SCOPED_TRACE(c.root);
        database3ds* db = LoadBytes(Chunk(c.root, "", {Chunk(MDATA, "")}), "kind" + std::to_string(c.root));
        ASSERT_NE(db->root, nullptr);
        EXPECT_EQ(GetDatabaseType3ds(db), c.type);
        EXPECT_EQ(ChildTags(db->root).size(), c.children);
    }
}

TEST_F(Database3dsTest, ParentIdsBecomeNamesWhenReadAndIdsAgainWhenWritten)
{
    // A, B below A, and two object nodes named box told apart by their
    // instance names; C names box.b as its parent, D the plain box.
    const std::string bytes =
        File({}, {Node(OBJECT_NODE_TAG, "A", 0, -1), Node(OBJECT_NODE_TAG, "B", 1, 0),
                  Node(OBJECT_NODE_TAG, "box", 2, -1), Node(OBJECT_NODE_TAG, "box", 3, -1, "a"),
                  Node(OBJECT_NODE_TAG, "box", 4, -1, "b"), Node(OBJECT_NODE_TAG, "C", 5, 4),
                  Node(OBJECT_NODE_TAG, "D", 6, 2), Node(OBJECT_NODE_TAG, "E", 7, 99)});
    database3ds* db = LoadBytes(bytes);
    chunk3ds* kfdata = Find(db->root, KFDATA);
    std::vector<chunk3ds*> nodes;
    for (chunk3ds* child = kfdata->children; child != nullptr; child = child->sibling)
        if (child->tag == OBJECT_NODE_TAG)
            nodes.push_back(child);
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(ParentNameOf(nodes[0]), nullptr);
    EXPECT_STREQ(ParentNameOf(nodes[1]), "A");
    EXPECT_STREQ(ParentNameOf(nodes[5]), "box.b");
    EXPECT_STREQ(ParentNameOf(nodes[6]), "box");
    EXPECT_EQ(ParentNameOf(nodes[7]), nullptr);
    EXPECT_EQ(nodeList, nullptr);

    // The node list names instanced nodes name.instance: box finds the
    // plain one only.
    UpdateNodeTagList3ds(db);
    EXPECT_EQ(ListNames(db->nodeTagList),
              (std::vector<std::string>{"A", "B", "box", "box.a", "box.b", "C", "D", "E"}));
    EXPECT_EQ(FindNodeTagByNameAndType3ds(db, "box", OBJECT_NODE_TAG), nodes[2]);
    EXPECT_EQ(FindNodeTagByNameAndType3ds(db, "box.b", OBJECT_NODE_TAG), nodes[4]);
    EXPECT_EQ(FindNodeTagByIndexAndType3ds(db, 5, OBJECT_NODE_TAG), nodes[5]);

    // Written: ids numbered afresh, parents resolved by name, no
    // PARENT_NAME in the file.
    SaveDb(db, "out.3ds");
    database3ds* back = LoadDb("out.3ds");
    EXPECT_EQ(ReadWhole(Path("out.3ds")).find(std::string("\xF0\x80", 2)), std::string::npos);
    chunk3ds* node = Find(back->root, KFDATA)->children;
    std::vector<int16_t> parents;
    for (; node != nullptr; node = node->sibling)
        if (node->tag == OBJECT_NODE_TAG)
            parents.push_back(ParentIdOf(node));
    EXPECT_EQ(parents, (std::vector<int16_t>{-1, 0, -1, -1, -1, 4, 2, -1}));
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, TheIndexedListsEqualTheirRebuildsAfterEveryPut)
{
    // A file with a chunk of low rank between its objects: a new object's
    // ordered place is then before that chunk, not after the last object.
    database3ds* db = LoadBytes(File({Mesh("a", 1), Chunk(HI_SHADOW_BIAS, F32(1)), Mesh("b", 2)}));
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, 1, 0, 0);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        UpdateNamedObjectList3ds(db);
        const std::vector<std::string> kept = ListNames(db->namedObjectList);
        MakeNamedObjectListDirty3ds(db);
        UpdateNamedObjectList3ds(db);
        EXPECT_EQ(kept, ListNames(db->namedObjectList));
        for (const std::string& name : kept) {
            chunk3ds* found = nullptr;
            FindNamedObject3ds(db, name.c_str(), &found);
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(static_cast<StringData3ds*>(ReadChunkData3ds(found))->name, name.c_str());
        }
    };
    for (const char* name : {"c", "d", "a", "e"}) {
        std::strcpy(mesh->name, name);
        PutMesh3ds(db, mesh);
        check(name);
    }
    // Objects stand where ordered insertion puts them; a replaced one keeps
    // its place.
    EXPECT_EQ(ListNames(db->namedObjectList), (std::vector<std::string>{"a", "c", "d", "e", "b"}));

    // A new database: every put goes behind the last object.
    database3ds* fresh = NewDb();
    for (int i = 0; i < 50; ++i) {
        std::snprintf(mesh->name, sizeof(mesh->name), "m%d", i);
        PutMesh3ds(fresh, mesh);
    }
    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "m7");
    PutCamera3ds(fresh, camera);
    ReleaseCamera3ds(&camera);
    EXPECT_EQ(GetMeshCount3ds(fresh), 49u);
    EXPECT_EQ(GetCameraCount3ds(fresh), 1u);
    mesh3ds* got = nullptr;
    GetMeshByIndex3ds(fresh, 7, &got);
    ASSERT_NE(got, nullptr);
    EXPECT_STREQ(got->name, "m8");
    RelMeshObj3ds(&got);
    RelMeshObj3ds(&mesh);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

// New keyframer nodes stand where ordered insertion puts them (KFDATA's
// children rank KFHDR, then the nodes of cameras, objects, targets and
// spots, then ambient nodes, then the rest), whatever ranks the last node
// listed, and the node list equals its rebuild after every put. The file
// holds a chunk of low rank between its nodes and one after them.
TEST_F(Database3dsTest, NewNodesTakeTheirOrderedPlaceAndTheNodeListEqualsItsRebuild)
{
    database3ds* db = LoadBytes(File({}, {Node(OBJECT_NODE_TAG, "a", 0, -1), Chunk(LIGHT_NODE_TAG, ""),
                                          Node(OBJECT_NODE_TAG, "b", 1, -1), Chunk(HI_SHADOW_BIAS, F32(1))}));
    chunk3ds* kfdata = Find(db->root, KFDATA);
    ASSERT_NE(kfdata, nullptr);
    // KFDATA's children by tag and node name (what the node list rebuilds
    // from), and the list against its rebuild.
    auto children = [&] {
        std::vector<std::string> names;
        for (chunk3ds* child = kfdata->children; child != nullptr; child = child->sibling) {
            char name[kObjectNameLength3ds + 1] = "";
            chunk3ds* header = Find(child, NODE_HDR);
            if (header != nullptr && ReadChunkData3ds(header) != nullptr)
                std::snprintf(name, sizeof(name), "%s", static_cast<NodeHdrData3ds*>(header->data)->objName);
            char text[32];
            std::snprintf(text, sizeof(text), "%04X %s", static_cast<unsigned>(child->tag), name);
            names.push_back(text);
        }
        return names;
    };
    auto listEqualsRebuild = [&](const char* when) {
        SCOPED_TRACE(when);
        UpdateNodeTagList3ds(db);
        const std::vector<std::string> kept = ListNames(db->nodeTagList);
        MakeNodeTagListDirty3ds(db);
        UpdateNodeTagList3ds(db);
        EXPECT_EQ(kept, ListNames(db->nodeTagList));
    };
    struct Put
    {
        chunktag3ds tag;
        const char* name;
    };
    auto putAll = [&](const std::vector<Put>& puts) {
        for (const Put& put : puts) {
            UpdateNodeTagList3ds(db);
            chunk3ds* node = kfPutListedNode(db, put.tag, kfdata, put.name);
            ASSERT_NE(node, nullptr);
            kfPutNodeHeader(put.name, 0, 0, nullptr, node);
            listEqualsRebuild(put.name);
        }
    };
    // Before the light chunk of no rank that the file holds after its
    // first node (its last node b stands behind it), the ambient node
    // included; a node of no rank last; nodes of high rank before the
    // ambient node again.
    putAll({{OBJECT_NODE_TAG, "c"},
            {CAMERA_NODE_TAG, "d"},
            {AMBIENT_NODE_TAG, "amb"},
            {LIGHT_NODE_TAG, "l"},
            {OBJECT_NODE_TAG, "e"},
            {SPOTLIGHT_NODE_TAG, "f"}});
    EXPECT_EQ(children(), (std::vector<std::string>{"B00A ", "B002 a", "B002 c", "B003 d", "B002 e", "B007 f",
                                                    "B001 amb", "B005 ", "B002 b", "1410 ", "B005 l"}));

    // A new database: each node behind the last while none before ranks
    // lower, else in its ordered place.
    db = NewDb();
    kfGetKfSeg(db->root, &kfdata);
    ASSERT_NE(kfdata, nullptr);
    putAll({{OBJECT_NODE_TAG, "p"},
            {OBJECT_NODE_TAG, "q"},
            {AMBIENT_NODE_TAG, "r"},
            {OBJECT_NODE_TAG, "s"},
            {LIGHT_NODE_TAG, "t"},
            {OBJECT_NODE_TAG, "u"}});
    EXPECT_EQ(children(),
              (std::vector<std::string>{"B00A ", "B002 p", "B002 q", "B002 s", "B002 u", "B001 r", "B005 t"}));
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, ClosingTheSourceFirstLoadsWhatTheDatabaseStillNeeds)
{
    database3ds* db = LoadBytes(File({Mesh("first", 1), Mesh("second", 2)}), "first.3ds");
    // Closed before the database is done with it; another file takes the
    // freed slot.
    CloseAllFiles3ds();
    WriteWhole(Path("other.3ds"), File({Mesh("other", 9)}));
    file3ds* other = OpenFile3ds(Path("other.3ds").c_str(), "rb");
    ASSERT_NE(other, nullptr);
    mesh3ds* mesh = nullptr;
    GetMeshByName3ds(db, "second", &mesh);
    ASSERT_NE(mesh, nullptr) << ErrorTexts();
    ASSERT_EQ(mesh->vertexCount, 1u);
    EXPECT_EQ(mesh->vertices[0].x, 2.0f);
    RelMeshObj3ds(&mesh);
    EXPECT_EQ(GetMeshCount3ds(db), 2u);
    // The database writes whole without its source.
    database3ds* back = RoundTrip(db, "again.3ds");
    EXPECT_EQ(GetMeshCount3ds(back), 2u);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, NamedObjectsAndNodesAreDeletedAndCopiedByNameAndIndex)
{
    database3ds* source =
        LoadBytes(File({Mesh("box", 1),
                        Chunk(NAMED_OBJECT, Z("spot"),
                              {Chunk(N_DIRECT_LIGHT, F32(0) + F32(0) + F32(0),
                                     {Chunk(DL_SPOTLIGHT, F32(0) + F32(0) + F32(0) + F32(1) + F32(2))})}),
                        Chunk(NAMED_OBJECT, Z("omni"), {Chunk(N_DIRECT_LIGHT, F32(0) + F32(0) + F32(0))})},
                       {Node(CAMERA_NODE_TAG, "cam", 0, -1), Node(TARGET_NODE_TAG, "cam", 1, -1)}),
                  "source.3ds");
    // Lights count spot lights too; spot lights alone by DL_SPOTLIGHT.
    EXPECT_STREQ(static_cast<StringData3ds*>(FindNamedObjectByIndex3ds(source, N_DIRECT_LIGHT, 0)->data)->name,
                 "spot");
    EXPECT_STREQ(static_cast<StringData3ds*>(FindNamedObjectByIndex3ds(source, N_DIRECT_LIGHT, 1)->data)->name,
                 "omni");
    EXPECT_EQ(FindNamedObjectByIndex3ds(source, DL_SPOTLIGHT, 1), nullptr);

    database3ds* destination = LoadBytes(
        File({Mesh("box", 5)}, {Node(CAMERA_NODE_TAG, "cam", 0, -1), Node(TARGET_NODE_TAG, "cam", 1, -1)}),
        "destination.3ds");
    CopyNodeTagByIndexAndType3ds(destination, source, 0, CAMERA_NODE_TAG);
    CopyNamedObjectByName3ds(destination, source, "box");
    CopyNamedObjectByIndex3ds(destination, source, DL_SPOTLIGHT, 0);
    ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts();
    EXPECT_EQ(kfGetGenericNodeCount(destination, CAMERA_NODE_TAG), 1u);
    EXPECT_EQ(kfGetGenericNodeCount(destination, TARGET_NODE_TAG), 1u);
    mesh3ds* mesh = nullptr;
    GetMeshByName3ds(destination, "box", &mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices[0].x, 1.0f);
    RelMeshObj3ds(&mesh);
    UpdateNamedObjectList3ds(destination);
    EXPECT_EQ(ListNames(destination->namedObjectList), (std::vector<std::string>{"box", "spot"}));

    // Deleted chunks are gone from the lists and from the written file.
    DeleteNamedObjectByName3ds(destination, "box");
    DeleteNodeTagByNameAndType3ds(destination, "cam", CAMERA_NODE_TAG);
    chunk3ds* found = nullptr;
    FindNamedObject3ds(destination, "box", &found);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(kfGetGenericNodeCount(destination, TARGET_NODE_TAG), 0u);
    database3ds* back = RoundTrip(destination, "deleted.3ds");
    UpdateNamedObjectList3ds(back);
    EXPECT_EQ(ListNames(back->namedObjectList), (std::vector<std::string>{"spot"}));
    EXPECT_EQ(kfGetGenericNodeCount(back, CAMERA_NODE_TAG), 0u);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

TEST_F(Database3dsTest, KeyframerNodesAreMadeFoundAndListed)
{
    database3ds* db = NewDb();
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    chunk3ds* again = nullptr;
    kfGetKfSeg(db->root, &again);
    EXPECT_EQ(kfdata, again);

    const keyheader3ds keys[2] = {{0, 0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0, 0}};
    const point3ds points[2] = {{1, 2, 3}, {4, 5, 6}};
    chunk3ds* node = kfPutGenericNode(CAMERA_NODE_TAG, kfdata);
    kfPutNodeId(node);
    kfPutNodeHeader("cam", 0x4000, 0, nullptr, node);
    kfPutPosTrack(0, 0, keys, points, node);
    EXPECT_EQ(Find(node, POS_TRACK_TAG), nullptr);
    kfPutPosTrack(2, 0, keys, points, node);
    const TrackData3ds* track = static_cast<TrackData3ds*>(Find(node, POS_TRACK_TAG)->data);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->header.keycount, 2u);
    EXPECT_EQ(static_cast<point3ds*>(track->values)[1].y, 5.0f);
    chunk3ds* target = kfPutTargetTrack(db, "", 2, 0, keys, points, "cam", 0, 0, CameraTarget3ds, kfdata);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->tag, TARGET_NODE_TAG);
    char parent[kParentNameSize3ds] = "junk";
    kfGetParentName(Find(node, NODE_HDR), parent);
    EXPECT_STREQ(parent, "");
    kfGetParentName(Find(target, NODE_HDR), parent);
    EXPECT_STREQ(parent, "");
    kfAddParentName(Find(node, NODE_HDR), "a_parent_name_longer_than_its_buffer");
    kfGetParentName(Find(node, NODE_HDR), parent);
    EXPECT_EQ(std::string(parent), std::string("a_parent_name_longer_than_its_buffer").substr(0, kParentNameSize3ds - 1));
    MakeNodeTagListDirty3ds(db);

    chunk3ds* byName = nullptr;
    kfFindNamedAndTaggedChunk(db, "cam", TARGET_NODE_TAG, &byName);
    EXPECT_EQ(byName, target);
    namelist3ds* names = nullptr;
    kfGetGenericNodeNameList(db, CAMERA_NODE_TAG, &names);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->count, 1u);
    EXPECT_STREQ(names->list[0], "cam");
    ReleaseNameList3ds(&names);

    // Replacing a node carries its extra data.
    InitChunkAs3ds(&byName, XDATA_SECTION);
    AddChild3ds(node, byName);
    chunk3ds* xdata = nullptr;
    kfExtractXdata(db, "cam", CAMERA_NODE_TAG, &xdata);
    ASSERT_NE(xdata, nullptr);
    EXPECT_EQ(xdata->tag, XDATA_SECTION);
    EXPECT_EQ(node->tag, NULL_CHUNK);
    EXPECT_EQ(kfGetGenericNodeCount(db, CAMERA_NODE_TAG), 0u);
    ReleaseChunk3ds(&xdata);

    // Ids are given when the database is written; the ambient node gets -1.
    kfPutNodeId(kfPutGenericNode(AMBIENT_NODE_TAG, kfdata));
    ComputeNodeIds(db);
    EXPECT_EQ(static_cast<ShortData3ds*>(Find(target, NODE_ID)->data)->value, 0);
    EXPECT_EQ(static_cast<ShortData3ds*>(Find(Find(kfdata, AMBIENT_NODE_TAG), NODE_ID)->data)->value, -1);
    EXPECT_EQ(nodeList, nullptr);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}
