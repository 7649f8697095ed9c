/*
 * Holds what layer elements have in common: their tie to an owning container, and the reading and
 * writing of their content record. SetOwner and Destroy keep the container's element list in step
 * with the owner pointer. The record is built from small stream helpers that pass a failed or
 * short transfer upwards as false, and ContentReadFrom must take the fields in the order
 * ContentWriteTo put them. Object references are stored as numbers and matched again with live
 * objects through the owner's SDK manager, so an owner must be set before they are resolved.
 */
#include "scene/geometry/VQmtLayerElement.h"

#include <climits>
#include <cstring>
#include <vector>

#include <cstdint>
#include <unordered_map>

#include "object/VQmtObject.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtStream.h"
#include "scene/geometry/VQmtLayerContainer.h"

namespace {
// Bytes moved per stream call, so a large block never needs one huge call.
const size_t kStreamChunk = 1 << 20;
} // namespace

VQmtLayerElement::VQmtLayerElement()
    : mMappingMode(eNoMappingInformation), mReferenceMode(eDirect), mName(""), mOwner(nullptr)
{
}

VQmtLayerElement::~VQmtLayerElement() {}

// Leaves the list before the deletion, because the container's destructor deletes whatever is
// still listed. The pointer must not be used after this call.
void VQmtLayerElement::Destroy()
{
    if (mOwner != nullptr)
        mOwner->RemoveFromLayerElementsList(this);
    mOwner = nullptr;
    delete this;
}

// Setting the same owner again moves the element to the end of the list. With null it ends up in
// no list, and no container will delete it.
void VQmtLayerElement::SetOwner(VQmtLayerContainer* owner)
{
    if (mOwner != nullptr)
        mOwner->RemoveFromLayerElementsList(this);
    mOwner = owner;
    if (mOwner != nullptr)
        mOwner->AddToLayerElementsList(this);
}

void VQmtLayerElement::SetName(const char* name)
{
    mName = name != nullptr ? name : "";
}

int VQmtLayerElement::MemorySize() const
{
    return 0;
}

// Moves the data in parts of at most 1048576 bytes, which also keeps the casts to int in range. A
// block of 2.5 times that size takes three calls. Size 0 succeeds without touching the stream;
// after a failure, the earlier parts have already been written.
bool VQmtLayerElement::WriteBytes(VQmtStream& stream, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const size_t part = size < kStreamChunk ? size : kStreamChunk;
        if (stream.Write(bytes, static_cast<int>(part)) != static_cast<int>(part))
            return false;
        bytes += part;
        size -= part;
    }
    return true;
}

bool VQmtLayerElement::ReadBytes(const VQmtStream& stream, void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const size_t part = size < kStreamChunk ? size : kStreamChunk;
        if (stream.Read(bytes, static_cast<int>(part)) != static_cast<int>(part))
            return false;
        bytes += part;
        size -= part;
    }
    return true;
}

// The value goes out as its bytes in memory, so the record follows the byte order of the machine
// that writes it.
bool VQmtLayerElement::WriteInt(VQmtStream& stream, int value)
{
    return WriteBytes(stream, &value, sizeof(value));
}

bool VQmtLayerElement::ReadInt(const VQmtStream& stream, int& value)
{
    return ReadBytes(stream, &value, sizeof(value));
}

bool VQmtLayerElement::ReadBlock(const VQmtStream& stream, size_t size, std::vector<char>& block)
{
    // The block grows with what the stream really delivers, so a corrupt
    // size never allocates more than the data that is there.
    block.clear();
    while (block.size() < size) {
        const size_t remaining = size - block.size();
        const size_t part = remaining < kStreamChunk ? remaining : kStreamChunk;
        const size_t used = block.size();
        // Grows by one part at a time, and data() is fetched anew after each resize since the
        // buffer may have moved. After a failure the block still has the enlarged size, so its
        // content must not be used.
        block.resize(used + part);
        if (!ReadBytes(stream, block.data() + used, part))
            return false;
    }
    return true;
}

bool VQmtLayerElement::ContentWriteTo(VQmtStream& stream) const
{
    const int length = static_cast<int>(mName.GetLen());
    // The order is mapping mode, reference mode, name length and then the name's bytes without a
    // closing zero.
    if (!WriteInt(stream, mMappingMode) || !WriteInt(stream, mReferenceMode) || !WriteInt(stream, length))
        return false;
    return length <= 0 || WriteBytes(stream, mName.Buffer(), static_cast<size_t>(length));
}

bool VQmtLayerElement::ContentReadFrom(const VQmtStream& stream)
{
    int mapping = 0;
    int reference = 0;
    int length = 0;
    if (!ReadInt(stream, mapping) || !ReadInt(stream, reference) || !ReadInt(stream, length))
        return false;
    // Both numbers are checked before the casts, so a value outside the enums never reaches the
    // members.
    if (mapping < eNoMappingInformation || mapping > eAllSame || reference < eDirect || reference > eIndexToDirect)
        return false;
    mMappingMode = static_cast<EMappingMode>(mapping);
    mReferenceMode = static_cast<EReferenceMode>(reference);
    if (length <= 0)
        return true;
    std::vector<char> text;
    if (!ReadBlock(stream, static_cast<size_t>(length), text))
        return false;
    // Like a C string, the name ends at its first zero byte.
    text.push_back('\0');
    mName = text.data();
    return true;
}

// Adding one keeps 0 free to mean no object. Id 0 is stored as 1, and the largest 32-bit id,
// 4294967295, as 4294967296; the sum is made in 64 bits so that it cannot wrap round to 0.
bool VQmtLayerElement::WriteObjectIdentities(VQmtStream& stream, const VQmtObject* const* objects, int count)
{
    std::vector<uint64_t> identities(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        const VQmtObject* object = objects[i];
        identities[static_cast<size_t>(i)] =
            object != nullptr ? static_cast<uint64_t>(static_cast<unsigned int>(object->GetUniqueID())) + 1 : 0;
    }
    return identities.empty() || WriteBytes(stream, identities.data(), identities.size() * sizeof(uint64_t));
}

// Builds a table of the manager's objects of the class once, then looks up each stored number,
// instead of walking the manager for each reference. The block must hold count numbers of 8 bytes,
// and objects must have room for count pointers.
void VQmtLayerElement::ResolveObjectIdentities(const char* block, int count, const kQmtClassId& classId,
                                               VQmtObject** objects) const
{
    std::unordered_map<uint64_t, VQmtObject*> known;
    VQmtSdkManager* manager = mOwner != nullptr ? mOwner->GetQmtSdkManager() : nullptr;
    if (manager != nullptr) {
        const int total = manager->GetObjectCount();
        for (int i = 0; i < total; ++i) {
            VQmtObject* object = manager->GetObject(i);
            if (object != nullptr && object->Is(classId))
                known[static_cast<uint64_t>(static_cast<unsigned int>(object->GetUniqueID())) + 1] = object;
        }
    }
    for (int i = 0; i < count; ++i) {
        uint64_t identity = 0;
        // Copied out byte by byte because a char block need not be aligned for a 64-bit number.
        memcpy(&identity, block + static_cast<size_t>(i) * sizeof(uint64_t), sizeof(uint64_t));
        const auto found = identity != 0 ? known.find(identity) : known.end();
        objects[i] = found != known.end() ? found->second : nullptr;
    }
}
