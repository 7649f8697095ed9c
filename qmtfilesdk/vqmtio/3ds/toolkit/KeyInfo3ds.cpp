#include "vqmtio/3ds/toolkit/KeyInfo3ds.h"

#include <initializer_list>

#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/KfUtils3ds.h"
#include "vqmtio/3ds/toolkit/ObjectUtil3ds.h"

using namespace obj3ds;

namespace {
chunk3ds* KeyInfoKfData3ds(database3ds* db)
{
    if (db == nullptr || db->root == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return nullptr;
    }
    chunk3ds* kfdata = nullptr;
    kfGetKfSeg(db->root, &kfdata);
    return FtkStop3ds() ? nullptr : kfdata;
}

bool KeyInfoDb3ds(database3ds* db, const void* record)
{
    if (db == nullptr || record == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return false;
    }
    return CheckRoots(db);
}

} // namespace

void InitKeyInfo3ds(kfkeyinfo3ds* info)
{
    if (info == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    info->length = 30;
    info->currentFrame = 0;
}

void InitKfSegment3ds(kfsegment3ds* segment)
{
    if (segment == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    segment->use = 0;
    segment->begin = 0;
    segment->end = 30;
}

void InitKfSets3ds(kfsets3ds** sets)
{
    if (sets == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (*sets == nullptr) {
        *sets = static_cast<kfsets3ds*>(sm_calloc(__FILE__, __LINE__, 1, sizeof(kfsets3ds)));
        if (*sets == nullptr) {
            PushErrList3ds(ERR_NO_MEM);
            return;
        }
    }
    InitKeyInfo3ds(&(*sets)->keyInfo);
    InitKfSegment3ds(&(*sets)->segment);
}

void ReleaseKfSets3ds(kfsets3ds** sets)
{
    if (sets == nullptr)
        return;
    sm_free(*sets);
    *sets = nullptr;
}

void GetKeyInfo3ds(database3ds* db, kfkeyinfo3ds* info)
{
    chunk3ds* kfdata = KeyInfoKfData3ds(db);
    if (kfdata == nullptr || info == nullptr)
        return;
    ReadAndDrop<KfHdrData3ds>(Child(kfdata, KFHDR), [&](const KfHdrData3ds& d) { info->length = d.animLength; });
    ReadAndDrop<LongData3ds>(Child(kfdata, KFCURTIME), [&](const LongData3ds& d) { info->currentFrame = d.value; });
}

void PutKeyInfo3ds(database3ds* db, kfkeyinfo3ds* info)
{
    chunk3ds* kfdata = KeyInfoKfData3ds(db);
    if (kfdata == nullptr || info == nullptr)
        return;
    chunk3ds* header = Below(kfdata, KFHDR);
    KfHdrData3ds* hdr = header != nullptr ? static_cast<KfHdrData3ds*>(ReadChunkData3ds(header)) : nullptr;
    if (hdr == nullptr) {
        if (header != nullptr)
            DeleteChunk3ds(header);
        hdr = static_cast<KfHdrData3ds*>(AddNew(kfdata, KFHDR));
        if (hdr == nullptr || FtkStop3ds())
            return;
        hdr->revision = 5;
        hdr->fileName = strdup3ds("");
    }
    hdr->animLength = info->length;
    chunk3ds* current = Below(kfdata, KFCURTIME);
    LongData3ds* frame = current != nullptr ? static_cast<LongData3ds*>(ReadChunkData3ds(current)) : nullptr;
    if (frame == nullptr) {
        if (current != nullptr)
            DeleteChunk3ds(current);
        frame = static_cast<LongData3ds*>(AddNew(kfdata, KFCURTIME));
        if (frame == nullptr || FtkStop3ds())
            return;
    }
    frame->value = info->currentFrame;
}

void GetKfSegment3ds(database3ds* db, kfsegment3ds* segment)
{
    chunk3ds* kfdata = KeyInfoKfData3ds(db);
    if (kfdata == nullptr || segment == nullptr)
        return;
    ReadAndDrop<KfSegData3ds>(Child(kfdata, KFSEG), [&](const KfSegData3ds& d) {
        segment->use = 1;
        segment->begin = d.first;
        segment->end = d.last;
    });
}

void PutKfSegment3ds(database3ds* db, kfsegment3ds* segment)
{
    chunk3ds* kfdata = KeyInfoKfData3ds(db);
    if (kfdata == nullptr || segment == nullptr)
        return;
    if (segment->use == 0) {
        if (chunk3ds* old = Child(kfdata, KFSEG))
            DeleteChunk3ds(old);
        return;
    }
    chunk3ds* chunk = nullptr;
    ReplaceOrAddChild3ds(kfdata, KFSEG, &chunk);
    if (chunk == nullptr || FtkStop3ds())
        return;
    if (KfSegData3ds* data = static_cast<KfSegData3ds*>(InitChunkData3ds(chunk))) {
        data->first = segment->begin;
        data->last = segment->end;
    }
}

void PutKfSets3ds(database3ds* db, kfsets3ds* sets)
{
    if (!KeyInfoDb3ds(db, sets))
        return;
    PutKeyInfo3ds(db, &sets->keyInfo);
    if (!FtkStop3ds())
        PutKfSegment3ds(db, &sets->segment);
}

void GetKfSets3ds(database3ds* db, kfsets3ds** sets)
{
    if (!KeyInfoDb3ds(db, sets))
        return;
    InitKfSets3ds(sets);
    if (*sets == nullptr || FtkStop3ds())
        return;
    GetKeyInfo3ds(db, &(*sets)->keyInfo);
    if (!FtkStop3ds())
        GetKfSegment3ds(db, &(*sets)->segment);
}

void CopyKfSets3ds(database3ds* destination, database3ds* source)
{
    if (destination == nullptr || source == nullptr) {
        PushErrList3ds(ERR_INVALID_ARG);
        return;
    }
    if (!CheckRoots(source) || !CheckRoots(destination))
        return;
    chunk3ds* from = Child(source->root, KFDATA);
    if (from == nullptr)
        return;
    chunk3ds* to = nullptr;
    kfGetKfSeg(destination->root, &to);
    if (to == nullptr || FtkStop3ds())
        return;
    for (chunktag3ds tag : {KFHDR, KFCURTIME, KFSEG}) {
        chunk3ds* chunk = Child(from, tag);
        if (chunk == nullptr)
            continue;
        if (chunk3ds* old = Child(to, tag))
            DeleteChunk3ds(old);
        chunk3ds* copy = nullptr;
        CopyChunk3ds(chunk, &copy);
        if (copy == nullptr || FtkStop3ds()) {
            ReleaseChunk3ds(&copy);
            return;
        }
        AddChildOrdered3ds(to, copy);
    }
}
