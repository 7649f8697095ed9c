// Fuzz target for the scene-file record parser: every input is parsed both
// as a binary block (straight and through the read buffer) and as an ASCII
// block, and everything parsed is read back,
// entering nested blocks a few levels deep.

#include "vqmtio/fieldstream/VBufferedReadFile.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// The top list has depth 0 and recursion needs a depth below 4, so at most five levels are walked,
// even if blocks nest deeper or refer back to themselves.
void Walk(VQmtFieldList& list, int depth)
{
    for (int i = 0; i < list.GetFieldCount(); ++i) {
        VQmtField* field = list.GetField(i);
        for (int k = 0; k < field->GetInstanceCount(); ++k) {
            VQmtFieldInstance* instance = field->GetInstance(k);
            const bool swap = list.IsSwapped();
            // The bound is inclusive: with 3 values v runs from 0 to 3, so each getter is also
            // asked for the index past the end, and an instance without values is still asked for
            // index 0.
            for (int v = 0; v <= instance->GetValueCount(); ++v) {
                int size = 0;
                instance->GetValueC(v, swap);
                instance->GetValueD(v, swap);
                instance->GetValueF(v, swap);
                instance->GetValueLL(v, swap);
                instance->GetValueR(v, swap, &size);
                instance->GetValueArrayD(v, swap, &list);
                instance->GetValueArrayI(v, swap, &list);
                instance->GetValueArrayB(v, swap, &list);
            }
            if (depth < 4 && instance->GetExtensionPosition() > 0) {
                VQmtFieldList* child = list.CreateChildFieldList(instance->GetExtensionPosition());
                if (child && child->Parse())
                    Walk(*child, depth + 1);
                // The child belongs to the list and is deleted only after the recursion has
                // finished with it, also when its parse failed.
                list.DeleteChildFieldList();
            }
        }
    }
}

void ParseAs(const uint8_t* data, size_t size, bool binary, bool swap, bool buffered)
{
    // Open takes a writable pointer while the input is const, hence the copy. Being declared
    // first, it is destroyed last and outlives the files and lists that work on it.
    std::vector<uint8_t> copy(data, data + size);
    VChainedFile storage;
    if (!storage.Open(static_cast<void*>(copy.data()), static_cast<unsigned long>(copy.size()), false))
        return;
    // Binary files are read through a read buffer.
    VBufferedReadFile reader(&storage, false);
    VChainedFile& file = buffered ? static_cast<VChainedFile&>(reader) : storage;
    VQmtFieldList list(&file, 0, binary, swap, nullptr);
    if (list.Parse())
        Walk(list, 0);
    int after = 0;
    // A second list starts again at position 0 and is parsed from inside the first "Header" block;
    // without such a block this pass is skipped.
    VQmtFieldList entered(&file, 0, binary, swap, nullptr);
    if (entered.SetPositionToFirstBlock("Header", after) && entered.Parse())
        Walk(entered, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    // The flags are binary, swap and buffered, so swapped bytes are tried only through the buffer
    // and ASCII only without it.
    ParseAs(data, size, true, false, false);
    ParseAs(data, size, true, false, true);
    ParseAs(data, size, true, true, true);
    ParseAs(data, size, false, false, false);
    return 0;
}
