/*
 * Translates between release levels and the numbers stored in three places of a database: the
 * M3D_VERSION chunk, the MESH_VERSION chunk and the revision in the keyframer header KFHDR. The
 * getters give ReleaseNot3ds when a chunk or its payload is absent or its number is unknown, while
 * the putters create the chunks they need. The two database-wide functions choose among these by
 * file type. They are not symmetric: for a mesh file the getter looks at M3D_VERSION alone, but
 * the putter sets all three places.
 */
#include "vqmtio/3ds/toolkit/Release3ds.h"

#include "vqmtio/3ds/toolkit/Chunk3ds.h"
#include "vqmtio/3ds/toolkit/ChunkData3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/ErrList3ds.h"

namespace {
releaselevel3ds LevelOfVersion3ds(int32_t version)
{
    switch (version) {
    case 1:
        return Release1_3ds;
    case 2:
        return Release2_3ds;
    case 3:
        return Release3_3ds;
    default:
        return ReleaseNot3ds;
    }
}

// Revisions differ from versions at the third level, which is stored as 5; a 3 or 4 found in a
// file therefore counts as ReleaseNot3ds.
releaselevel3ds LevelOfRevision3ds(int32_t revision)
{
    switch (revision) {
    case 1:
        return Release1_3ds;
    case 2:
        return Release2_3ds;
    case 5:
        return Release3_3ds;
    default:
        return ReleaseNot3ds;
    }
}

// The version written for a level; false for a level outside 0 to 3.
bool VersionOfLevel3ds(releaselevel3ds level, int32_t* version)
{
    // Indexed by the level, so the entries must stay in the order of the enumerators and remain
    // the inverse of LevelOfVersion3ds. Release3_3ds gives 3, while ReleaseNot3ds gives 4, which
    // reads back through that function's default case.
    static const int32_t kVersions[] = {1, 2, 3, 4};
    if (level > ReleaseNot3ds)
        return false;
    *version = kVersions[level];
    return true;
}

bool RevisionOfLevel3ds(releaselevel3ds level, int16_t* revision)
{
    // The inverse of LevelOfRevision3ds: Release3_3ds is written as 5 and ReleaseNot3ds as 6,
    // which no case there matches.
    static const int16_t kRevisions[] = {1, 2, 5, 6};
    if (level > ReleaseNot3ds)
        return false;
    *revision = kRevisions[level];
    return true;
}

// The tests of the getters; false (the caller gives 3) after a push.
bool CheckGetDb3ds(database3ds* db)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return false;
    }
    return true;
}

releaselevel3ds VersionBelow3ds(chunk3ds* root, chunktag3ds tag)
{
    chunk3ds* chunk = nullptr;
    FindChunk3ds(root, tag, &chunk);
    if (chunk == nullptr)
        return ReleaseNot3ds;
    const LongData3ds* data = static_cast<const LongData3ds*>(ReadChunkData3ds(chunk));
    return data != nullptr ? LevelOfVersion3ds(data->value) : ReleaseNot3ds;
}

bool IsMeshOrProject3ds(chunk3ds* root)
{
    return root->tag == M3DMAGIC || root->tag == CMAGIC;
}

// Replaces or adds the version chunk of tag under parent and sets it.
void PutVersion3ds(chunk3ds* parent, chunktag3ds tag, releaselevel3ds level)
{
    chunk3ds* chunk = nullptr;
    ReplaceOrAddChild3ds(parent, tag, &chunk);
    if (chunk == nullptr || FtkStop3ds())
        return;
    LongData3ds* data = static_cast<LongData3ds*>(InitChunkData3ds(chunk));
    if (data == nullptr || FtkStop3ds())
        return;
    // By now any earlier version chunk has been replaced, so a level out of range leaves the value
    // that InitChunkData3ds gave, not the former one.
    int32_t version = 0;
    if (VersionOfLevel3ds(level, &version))
        data->value = version;
}

// The chunk of tag found depth-first below parent, or a new one inserted
// under it in order.
chunk3ds* FindOrAdd3ds(chunk3ds* parent, chunktag3ds tag, bool* made)
{
    // The search goes to any depth, but a new chunk becomes a direct child of parent. It is true
    // in *made only for a chunk inserted here, which tells the caller to fill its payload or mark
    // lists dirty.
    chunk3ds* chunk = nullptr;
    FindChunk3ds(parent, tag, &chunk);
    *made = false;
    if (chunk != nullptr)
        return chunk;
    InitChunkAs3ds(&chunk, tag);
    if (chunk == nullptr)
        return nullptr;
    AddChildOrdered3ds(parent, chunk);
    *made = true;
    return chunk;
}
} // namespace

releaselevel3ds GetM3dMagicRelease3ds(database3ds* db)
{
    if (!CheckGetDb3ds(db) || db->root->tag != M3DMAGIC)
        return ReleaseNot3ds;
    return VersionBelow3ds(db->root, M3D_VERSION);
}

void PutM3dMagicRelease3ds(database3ds* db, releaselevel3ds level)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATA);
        return;
    }
    // Any other root is passed over without an error.
    if (db->root->tag == M3DMAGIC)
        PutVersion3ds(db->root, M3D_VERSION, level);
}

releaselevel3ds GetMeshRelease3ds(database3ds* db)
{
    if (!CheckGetDb3ds(db) || !IsMeshOrProject3ds(db->root))
        return ReleaseNot3ds;
    return VersionBelow3ds(db->root, MESH_VERSION);
}

void PutMeshRelease3ds(database3ds* db, releaselevel3ds level)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATA);
        return;
    }
    if (!IsMeshOrProject3ds(db->root))
        return;
    bool made = false;
    chunk3ds* mdata = FindOrAdd3ds(db->root, MDATA, &made);
    if (mdata == nullptr || FtkStop3ds())
        return;
    // Lists gathered earlier cannot know a new MDATA, so both are marked for rebuilding; an MDATA
    // that was already there leaves them valid.
    if (made) {
        MakeNamedObjectListDirty3ds(db);
        MakeMatEntryListDirty3ds(db);
    }
    PutVersion3ds(mdata, MESH_VERSION, level);
}

releaselevel3ds GetKfRelease3ds(database3ds* db)
{
    if (!CheckGetDb3ds(db) || !IsMeshOrProject3ds(db->root))
        return ReleaseNot3ds;
    // KFDATA only has to exist; the header itself is then searched for from the root.
    chunk3ds* kfdata = nullptr;
    FindChunk3ds(db->root, KFDATA, &kfdata);
    if (kfdata == nullptr)
        return ReleaseNot3ds;
    chunk3ds* header = nullptr;
    FindChunk3ds(db->root, KFHDR, &header);
    if (header == nullptr)
        return ReleaseNot3ds;
    const KfHdrData3ds* data = static_cast<const KfHdrData3ds*>(ReadChunkData3ds(header));
    return data != nullptr ? LevelOfRevision3ds(data->revision) : ReleaseNot3ds;
}

void PutKfRelease3ds(database3ds* db, releaselevel3ds level)
{
    if (db == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_DATABASE);
        return;
    }
    if (!IsMeshOrProject3ds(db->root))
        return;
    bool made = false;
    chunk3ds* kfdata = FindOrAdd3ds(db->root, KFDATA, &made);
    if (kfdata == nullptr || FtkStop3ds())
        return;
    if (made)
        MakeNodeTagListDirty3ds(db);
    // Reuses the flag, which from here on speaks of the header only, so the node list had to be
    // marked dirty before this call.
    chunk3ds* header = FindOrAdd3ds(kfdata, KFHDR, &made);
    if (header == nullptr || FtkStop3ds())
        return;
    KfHdrData3ds* data = nullptr;
    // A new header needs a complete payload, hence the empty file name and a length of 30. An
    // existing one keeps its name and length, and only its revision changes.
    if (made) {
        data = static_cast<KfHdrData3ds*>(InitChunkData3ds(header));
        if (data == nullptr || FtkStop3ds())
            return;
        data->fileName = strdup3ds("");
        data->animLength = 30;
    } else {
        data = static_cast<KfHdrData3ds*>(ReadChunkData3ds(header));
        // A header without a payload is filled like a new one.
        if (data == nullptr) {
            data = static_cast<KfHdrData3ds*>(InitChunkData3ds(header));
            if (data == nullptr)
                return;
            data->fileName = strdup3ds("");
            data->animLength = 30;
        }
        if (FtkStop3ds())
            return;
    }
    int16_t revision = 0;
    // With a level out of range the present revision stays.
    if (RevisionOfLevel3ds(level, &revision))
        data->revision = revision;
}

releaselevel3ds GetDatabaseRelease3ds(database3ds* db)
{
    switch (GetDatabaseType3ds(db)) {
    case MeshFile3ds:
        return GetM3dMagicRelease3ds(db);
    // A project root is not M3DMAGIC, so GetM3dMagicRelease3ds would always give ReleaseNot3ds
    // here; the mesh version stands for the whole file.
    case ProjectFile3ds:
        return GetMeshRelease3ds(db);
    case MaterialFile3ds:
        return Release3_3ds;
    default:
        return ReleaseNot3ds;
    }
}

// Adds MDATA, KFDATA and their version chunks where they are absent, so setting a release can
// enlarge a database. A stop between the steps leaves the earlier ones done, and types other than
// mesh and project files are left unchanged.
void PutDatabaseRelease3ds(database3ds* db, releaselevel3ds level)
{
    switch (GetDatabaseType3ds(db)) {
    case MeshFile3ds:
        PutM3dMagicRelease3ds(db, level);
        if (FtkStop3ds())
            return;
        PutMeshRelease3ds(db, level);
        if (FtkStop3ds())
            return;
        PutKfRelease3ds(db, level);
        break;
    case ProjectFile3ds:
        PutMeshRelease3ds(db, level);
        if (FtkStop3ds())
            return;
        PutKfRelease3ds(db, level);
        break;
    default:
        break;
    }
}
