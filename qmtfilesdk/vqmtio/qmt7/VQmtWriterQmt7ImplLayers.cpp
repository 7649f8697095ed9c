// The layer element records of a geometry and the "Layer" records that
// list them. Each element's arrays go into the file as single array values
// straight from the element's storage, under a read lock.
//
// Records of one name are numbered in the order they are written, as the
// reader numbers them: an element the writer leaves out (a material in
// direct reference, a colour by index, ...) takes no number, so that it
// never shifts the numbers of the records after it. A "Layer" entry of an
// element without a record carries the number after the last record of
// its name, which names no record (for materials and textures without any
// record that is 0, which gives the reader's default element).
#include "vqmtio/qmt7/VQmtWriterQmt7Impl.h"

#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerContainer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/graph/VQmtNode.h"
#include "vqmtio/qmt6/Qmt6GeometryRecords.h"
#include "vqmtio/qmt7/Qmt7ArrayRecords.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Stores a geometry's layer data in two stages: first the records of the elements that are kept,
// then the "Layer" records that refer to them by number. One LayerRecords object, made afresh for
// each geometry, is passed through all the writers: Qmt7BeginElement enters an element's number in
// it and WriteVQmtLayers looks the number up again. The layer stage therefore has to come last. An
// element writer tests the reference mode where it matters, opens the record, writes the value and
// index arrays, and closes the record.
static_assert(sizeof(VQmtVector2) == 2 * sizeof(double), "UVs are two packed doubles");
// Qmt7WriteItems views arrays of these types as plain doubles and steps through them by sizeof(T).
// A member added to either type, or a change to float, would make it write wrong numbers, so the
// build stops here instead.
static_assert(sizeof(VQmtColor) == 4 * sizeof(double), "colours are four packed doubles");

// Elements are keyed by address, so they must stay in place until WriteVQmtLayers has run. Counts
// are keyed by the text of the name, so equal names from different tables share one counter.
struct VQmtWriterQmt7Impl::LayerRecords
{
    // The number of the record written for each element.
    std::unordered_map<const VQmtLayerElement*, int> mNumbers;
    // The records written so far, per record name.
    std::map<std::string, int> mCounts;

    // The number of the next record of that name, now the element's.
    int Add(const char* recordName, const VQmtLayerElement* element)
    {
        // The count before the increment is the number. A new name starts at 0, so three records
        // of one name get 0, 1 and 2 and leave the count at 3.
        const int number = mCounts[recordName]++;
        // An element added a second time keeps the later number.
        mNumbers[element] = number;
        return number;
    }
    // The element's record number; for an element without a record, the
    // number after the last record of the name.
    int NumberOf(const char* recordName, const VQmtLayerElement* element) const
    {
        // The lookup goes by address alone; the record name matters only for the fallback below.
        const auto found = mNumbers.find(element);
        if (found != mNumbers.end())
            return found->second;
        // With two records written (0 and 1), an element that was left out gets 2. Using find
        // rather than operator[] keeps this method const and adds no entry for a name that was
        // never counted.
        const auto count = mCounts.find(recordName);
        return count != mCounts.end() ? count->second : 0;
    }
};

namespace {
typedef VQmtLayerElement Q7lE;

// The "Version" of element records; smoothing records carry integers
// from 102 on.
const int kQmt7ElementVersion = 101;
// Passed by the smoothing writer in place of the default version of Qmt7BeginElement.
const int kQmt7SmoothingVersion = 102;

// Numbers the element and opens its record with the common head.
void Qmt7BeginElement(VQmt* file, const char* recordName, VQmtLayerElement& element,
                      VQmtWriterQmt7Impl::LayerRecords& records, int version = kQmt7ElementVersion)
{
    // The number is taken here, so a caller must decide to skip an element before this call.
    // Skipping afterwards would use up a number and leave the block open. Qmt7EndElement closes
    // what is opened here.
    const int number = records.Add(recordName, &element);
    file->FieldWriteBegin(recordName);
    file->FieldWriteI(number);
    file->FieldWriteBlockBegin();
    file->FieldWriteI("Version", version);
    file->FieldWriteC("Name", element.GetName());
    file->FieldWriteC("MappingInformationType", qmt6::MappingToken(element.GetMappingMode()));
    file->FieldWriteC("ReferenceInformationType", qmt6::ReferenceToken(element.GetReferenceMode()));
}

// Closes in the reverse order of Qmt7BeginElement, block first and then field. Whatever is written
// between the two calls lies inside the element's block.
void Qmt7EndElement(VQmt* file)
{
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
}

// The records of the items of a direct array of packed doubles (normals
// three of four, UVs two, colours four).
template <class T>
void Qmt7WriteItems(VQmt* file, const char* name, VQmtLayerElementArrayTemplate<T>& direct, int size)
{
    // The array stays locked while the record is written, because the pointer leads straight into
    // the element's storage.
    qmt7::WithLockedItems(direct, [&](int count, const T* items) {
        // The size is how many doubles of an item are written, and sizeof(T) is the distance in
        // bytes to the next item. Two UVs give four doubles with a step of 16 bytes; for normals
        // the size is smaller than the item, so the step jumps over w.
        qmt7::WriteDoubleArrayRecord(file, name, count, reinterpret_cast<const double*>(items), size,
                                     static_cast<int>(sizeof(T)));
    });
}

// The values of a user-data column of value type T.
template <class T, class Write>
void Qmt7WriteColumn(VQmt* file, VQmtLayerElementUserData& element, int column, Write write)
{
    // T has to be the value type the column reports, which the switch in
    // WriteVQmtLayerElementUserData sees to. A column without an array gets no "UserData" field,
    // while its surrounding record is still closed by the caller.
    VQmtLayerElementArrayTemplate<T>* values = element.GetColumn<T>(column);
    if (values == nullptr)
        return;
    qmt7::WithLockedItems(*values, [&](int count, const T* items) {
        file->FieldWriteBegin("UserData");
        // The callback supplies the array call for T, so that the locking and the field around the
        // values are written once for all four value types.
        write(count, items);
        file->FieldWriteEnd();
    });
}
} // namespace

// ---- Elements ------------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteLayerElementsAndLayers(VQmtGeometry& geometry)
{
    // Local to this call, so the numbers of each geometry start at 0 again.
    LayerRecords records;
    // For other geometry types only materials and textures get records. A layer entry of another
    // kind would then find no count and carry 0.
    if (geometry.GetAttributeType() == VQmtNodeAttribute::eMesh) {
        WriteVQmtLayerElementNormals(geometry, records);
        WriteVQmtLayerElementPolygonGroups(geometry, records);
        WriteVQmtLayerElementVertexColors(geometry, records);
        WriteVQmtLayerElementUVs(geometry, records);
        WriteVQmtLayerElementSmoothing(geometry, records);
        WriteVQmtLayerElementUserData(geometry, records);
        WriteVQmtLayerElementVisibility(geometry, records);
    }
    WriteVQmtLayerElementMaterials(geometry, records);
    WriteVQmtLayerElementTextures(geometry, records);
    // Must follow all the element writers. Run earlier, it would find no numbers for elements
    // still to be written and give them the fallback. The order among the element writers does not
    // affect the numbers, since each record name has its own counter.
    WriteVQmtLayers(geometry, records);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementNormals(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eNormal); ++i) {
        VQmtLayerElementNormal* element = container.GetLayer(i, Q7lE::eNormal)->GetNormals();
        Qmt7BeginElement(file, "LayerElementNormal", *element, records);
        // x, y and z of each normal; w is not kept.
        Qmt7WriteItems(file, "Normals", element->GetDirectArray(), 3);
        // No reference mode is skipped for normals, so every mode but direct gets its index array
        // beside the values.
        if (element->GetReferenceMode() != Q7lE::eDirect)
            qmt7::WriteIndexArrayRecord(file, "NormalsIndex", element->GetIndexArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementMaterials(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eMaterial); ++i) {
        VQmtLayerElementMaterial* element = container.GetLayer(i, Q7lE::eMaterial)->GetMaterials();
        // Only the index array is written for materials, and direct reference does not use one.
        // The test stands before Qmt7BeginElement so that no number is taken: of three elements
        // with the second direct, the first and third become records 0 and 1, and the second's
        // layer entry carries 2.
        if (element->GetReferenceMode() == Q7lE::eDirect)
            continue;
        Qmt7BeginElement(file, "LayerElementMaterial", *element, records);
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        // One material for everything: the first index alone (no record
        // when there is none).
        if (element->GetMappingMode() == Q7lE::eAllSame)
            qmt7::WithLockedItems(indices, [&](int, const int* items) {
                // The count is fixed at 1 whatever the array holds, so {4, 4, 4} goes out as the
                // single value 4. This relies on the callback not being run for an empty array.
                qmt7::WriteIntArrayRecord(file, "Materials", 1, items);
            });
        else
            qmt7::WriteIndexArrayRecord(file, "Materials", indices);
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementTextures(VQmtLayerContainer& container, LayerRecords& records)
{
    // The table gives each channel its own record names for textures and UVs; the UV writer below
    // walks the same table. The result of a single channel is not passed on.
    for (const qmt6::ChannelRecords& channel : qmt6::kChannelRecords)
        WriteVQmtLayerElementTexturesChannel(container, channel.mChannel, channel.mTexture, records);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementTexturesChannel(VQmtLayerContainer& container, int channel,
                                                              const char* recordName, LayerRecords& records)
{
    // Texture indices name textures connected to the node.
    VQmtNode* node = container.GetNode();
    // The positions written below are worked out from the node's connections. Without a node the
    // channel gets no records, and a layer entry for its textures falls back to 0.
    if (node == nullptr)
        return false;
    VQmt* file = File();
    const Q7lE::ELayerElementType type = static_cast<Q7lE::ELayerElementType>(channel);
    for (int i = 0; i < container.GetLayerCount(type); ++i) {
        VQmtLayerElementTexture* element = container.GetLayer(i, type)->GetTextures(type);
        // Both cases are passed over before a number is taken.
        if (element == nullptr || element->GetReferenceMode() == Q7lE::eDirect)
            continue;
        Qmt7BeginElement(file, recordName, *element, records);
        file->FieldWriteC("BlendMode", qmt6::BlendToken(element->GetBlendMode()));
        file->FieldWriteBegin("TextureAlpha");
        file->FieldWriteD(element->GetAlpha());
        file->FieldWriteEnd();
        VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
        if (element->GetReferenceMode() == Q7lE::eIndexToDirect) {
            // Each index becomes the position of its texture among the
            // textures connected to the node.
            std::vector<int> positions(static_cast<size_t>(indices.GetCount() > 0 ? indices.GetCount() : 0));
            // For the indices {3, -1, 3} three positions are written: the middle one stays -1 and
            // the outer two are looked up. A negative count was turned into 0 above, as it would
            // otherwise become a huge size.
            for (size_t p = 0; p < positions.size(); ++p) {
                const int index = indices.GetAt(static_cast<int>(p));
                // The lookup is given p, the place in the index array, and not the index value
                // itself. An index of -1 is kept as it is and never looked up.
                positions[p] =
                    index == -1 ? -1 : MapLayeredTextureIndexToConnectionIndex(node, element, static_cast<int>(p));
            }
            qmt7::WriteIntArrayRecord(file, "TextureId", static_cast<int>(positions.size()), positions.data());
        } else {
            // Without index-to-direct reference the stored indices are written unchanged.
            qmt7::WriteIndexArrayRecord(file, "TextureId", indices);
        }
        Qmt7EndElement(file);
    }
    return true;
}

int VQmtWriterQmt7Impl::MapLayeredTextureIndexToConnectionIndex(VQmtNode* node, VQmtLayerElementTexture* element,
                                                                int position)
{
    // The position is a place in the element's index array, as passed by the texture writer above.
    return qmt6::TextureConnectionIndex(node, element, position);
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementPolygonGroups(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::ePolygonGroup); ++i) {
        VQmtLayerElementPolygonGroup* element = container.GetLayer(i, Q7lE::ePolygonGroup)->GetPolygonGroups();
        // As with materials, only indices are written, so a direct element is left out and takes
        // no number.
        if (element->GetReferenceMode() == Q7lE::eDirect)
            continue;
        Qmt7BeginElement(file, "LayerElementPolygonGroup", *element, records);
        qmt7::WriteIndexArrayRecord(file, "PolygonGroup", element->GetIndexArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementVertexColors(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eVertexColor); ++i) {
        VQmtLayerElementVertexColor* element = container.GetLayer(i, Q7lE::eVertexColor)->GetVertexColors();
        // The reverse of the material test: here the direct values are what gets written, so an
        // element holding indices alone is left out.
        if (element->GetReferenceMode() == Q7lE::eIndex)
            continue;
        Qmt7BeginElement(file, "LayerElementColor", *element, records);
        Qmt7WriteItems(file, "Colors", element->GetDirectArray(), 4);
        // Two colours used by four corners as {0, 1, 1, 0} give eight doubles in "Colors" and four
        // integers in "ColorIndex". A direct element has "Colors" alone.
        if (element->GetReferenceMode() == Q7lE::eIndexToDirect)
            qmt7::WriteIndexArrayRecord(file, "ColorIndex", element->GetIndexArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementUVs(VQmtLayerContainer& container, LayerRecords& records)
{
    for (const qmt6::ChannelRecords& channel : qmt6::kChannelRecords)
        WriteVQmtLayerElementUVsChannel(container, channel.mChannel, channel.mUV, records);
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementUVsChannel(VQmtLayerContainer& container, int channel,
                                                         const char* recordName, LayerRecords& records)
{
    VQmt* file = File();
    const Q7lE::ELayerElementType type = static_cast<Q7lE::ELayerElementType>(channel);
    // This goes through all layers rather than those counted for one type, so the null test below
    // is what passes over layers without UVs in this channel. With UVs in layers 0 and 2 of three,
    // the records are numbered 0 and 1.
    for (int i = 0; i < container.GetLayerCount(); ++i) {
        VQmtLayerElementUV* element = container.GetLayer(i)->GetUVs(type);
        if (element == nullptr || element->GetReferenceMode() == Q7lE::eIndex)
            continue;
        Qmt7BeginElement(file, recordName, *element, records);
        Qmt7WriteItems(file, "UV", element->GetDirectArray(), 2);
        if (element->GetReferenceMode() == Q7lE::eIndexToDirect)
            qmt7::WriteIndexArrayRecord(file, "UVIndex", element->GetIndexArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementSmoothing(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eSmoothing); ++i) {
        VQmtLayerElementSmoothing* element = container.GetLayer(i, Q7lE::eSmoothing)->GetSmoothing();
        // Smoothing is read back as direct values: an element of another
        // reference mode has no record.
        if (element->GetReferenceMode() != Q7lE::eDirect)
            continue;
        Qmt7BeginElement(file, "LayerElementSmoothing", *element, records, kQmt7SmoothingVersion);
        // The direct values go through the writer used elsewhere for index arrays, since they are
        // written as integers, matching the version passed above.
        qmt7::WriteIndexArrayRecord(file, "Smoothing", element->GetDirectArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementUserData(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eUserData); ++i) {
        VQmtLayerElementUserData* element = container.GetLayer(i, Q7lE::eUserData)->GetUserData();
        Qmt7BeginElement(file, "LayerElementUserData", *element, records);
        file->FieldWriteI("UserDataId", element->GetId());
        for (int column = 0; column < element->GetColumnCount(); ++column) {
            const VQmtDataType type = element->GetDataType(column);
            // Opens the column's record, which the two closing calls at the end of the loop body
            // finish. Each path through the switch has to reach them.
            qmt6::BeginUserDataColumn(file, *element, column);
            // Every value of the column, of its own value type.
            switch (type.GetType()) {
            case eQmtBool:
                Qmt7WriteColumn<bool>(file, *element, column,
                                      [&](int count, const bool* items) { file->FieldWriteArrayB(count, items); });
                break;
            case eQmtInteger:
                Qmt7WriteColumn<int>(file, *element, column,
                                     [&](int count, const int* items) { file->FieldWriteArrayI(count, items); });
                break;
            case eQmtFloat:
                Qmt7WriteColumn<float>(file, *element, column,
                                       [&](int count, const float* items) { file->FieldWriteArrayF(count, items); });
                break;
            case eQmtDouble:
                Qmt7WriteColumn<double>(file, *element, column,
                                        [&](int count, const double* items) { file->FieldWriteArrayD(count, items); });
                break;
            // A column of any other type keeps its record, but without values.
            default:
                break;
            }
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        }
        // One index array serves all the columns, so it is written once, after them.
        if (element->GetReferenceMode() == Q7lE::eIndexToDirect)
            qmt7::WriteIndexArrayRecord(file, "UserDataIndex", element->GetIndexArray());
        Qmt7EndElement(file);
    }
    return true;
}

bool VQmtWriterQmt7Impl::WriteVQmtLayerElementVisibility(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    for (int i = 0; i < container.GetLayerCount(Q7lE::eVisibility); ++i) {
        VQmtLayerElementVisibility* element = container.GetLayer(i, Q7lE::eVisibility)->GetVisibility();
        // Visibility elements are not tested for their reference mode, so each one takes a number;
        // only the direct values are written.
        Qmt7BeginElement(file, "LayerElementVisibility", *element, records);
        qmt7::WithLockedItems(element->GetDirectArray(), [&](int count, const bool* items) {
            file->FieldWriteBegin("Visibility");
            file->FieldWriteArrayB(count, items);
            file->FieldWriteEnd();
        });
        Qmt7EndElement(file);
    }
    return true;
}

// ---- Layers --------------------------------------------------------------------------------

bool VQmtWriterQmt7Impl::WriteVQmtLayers(VQmtLayerContainer& container, LayerRecords& records)
{
    VQmt* file = File();
    // Counts the layers written, not those visited. With layer 1 of three empty, layers 0 and 2
    // become "Layer" 0 and 1.
    int written = 0;
    for (int i = 0; i < container.GetLayerCount(); ++i) {
        const VQmtLayer* layer = container.GetLayer(i);
        if (layer == nullptr || !qmt6::HoldsAnyElement(*layer))
            continue;
        file->FieldWriteBegin("Layer");
        file->FieldWriteI(written++);
        file->FieldWriteBlockBegin();
        file->FieldWriteI("Version", 100);
        qmt6::ForEachLayerEntry(*layer, [&](const char* recordName, const VQmtLayerElement& element) {
            file->FieldWriteBegin("LayerElement");
            file->FieldWriteBlockBegin();
            file->FieldWriteC("Type", recordName);
            // For an element that was left out, the count is looked up by this name, so it has to
            // be the name given to Qmt7BeginElement for that kind. A different spelling would give
            // 0 instead of the number after the last record.
            file->FieldWriteI("TypedIndex", records.NumberOf(recordName, &element));
            file->FieldWriteBlockEnd();
            file->FieldWriteEnd();
        });
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}
