#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "vqmtio/dxf/VDxfModel.h"
#include "vqmtio/dxf/VDxfPairReader.h"

// Reads a DXF file into a VDxfModel in one pass: the LAYER table of the
// TABLES section, the BLOCKS section and the ENTITIES section, keeping the
// entities that carry surfaces (POLYLINE meshes with their VERTEX entities,
// 3DFACE) or place blocks (INSERT). Every other section, table, entity and
// group is read past; the other entities of the ENTITIES section and of
// the blocks, 2D and 3D POLYLINEs among them, are counted by kind
// (VDxfModel::mSkippedKinds, VDxfBlock::mSkippedKinds), for the reader to
// say what it left out.
//
// Keywords are the values of group 0 pairs (and of the group 2 pair after
// SECTION), compared whole and with case. "EOF" ends the file only as a
// group 0 pair between sections; as any other value it is data. The file
// must be well formed up to the end of its ENTITIES section: a malformed
// pair, a number that is not one, or an end of the file inside a section
// is an error naming the line. What follows the ENTITIES section is read
// only as far as it is well formed (a BLOCKS section may come late); damage
// there does not matter, as no geometry is taken from it.
class VDxfParser
{
public:
    explicit VDxfParser(VDxfModel& model);

    VDxfParser(const VDxfParser&) = delete;
    VDxfParser& operator=(const VDxfParser&) = delete;

    // Reads the file from its position; false with the reason in GetError.
    bool Parse(FILE* file);
    const std::string& GetError() const { return mError; }
    // Whether Parse failed because the file is a binary DXF, a form of its
    // own (typed group codes and values, not lines), which is not read.
    bool IsBinary() const { return mBinary; }
    // The bytes that open a binary DXF file end in kBinaryEnd: a sentinel
    // line of kBinarySentinelSize bytes closed by CR LF, SUB and NUL.
    static const size_t kBinarySentinelSize = 22;
    static const char kBinaryEnd[];

private:
    typedef VDxfPairReader::Pair Pair;

    bool ParseSections();
    bool SkipSection(const Pair& section);
    bool ParseTables(const Pair& section);
    bool ParseLayerTable(const Pair& table);
    bool ParseBlocks(const Pair& section);
    // What entities are read into: the list, and the counts of the kinds
    // not imported with the index of their names.
    struct Target
    {
        VDxfEntities& mEntities;
        std::vector<VDxfSkippedKind>& mSkippedKinds;
        long& mOtherSkipped;
        std::unordered_map<std::string, size_t>& mSkippedIndex;
    };
    // Reads entities up to a (0, "ENDSEC") or, in a block, (0, "ENDBLK");
    // the keyword that ended them in end.
    bool ParseEntities(const Pair& start, const char* where, bool inBlock, const Target& target, std::string& end);
    bool ParsePolyline(const Pair& start, VDxfEntity& entity);
    // Whether a POLYLINE is a polygon or polyface mesh, which the reader
    // imports, rather than a 2D or 3D polyline.
    static bool IsMesh(const VDxfEntity& polyline);
    bool ParseVertex(const Pair& start, VDxfVertex& vertex);
    // The index of a VERTEX's layer name in mModel.mVertexLayers.
    int VertexLayer(const std::string& name);
    bool ParseFace(const Pair& start, VDxfEntity& entity);
    bool ParseInsert(const Pair& start, VDxfEntity& entity);
    // Counts an entity that is not read.
    static void CountSkipped(const Pair& entity, const Target& target);
    // Reads the pairs of an entity or table entry up to the next group 0
    // pair, which is put back; false at the end of the file.
    template <class Handler>
    bool ReadGroups(const Pair& start, const char* what, Handler handler);
    // The next pair; at the end of the file, an error saying that the file
    // ends inside what was opened at start.
    bool NextInside(Pair& pair, const Pair& start, const char* what);
    bool Fail(const std::string& text);

    VDxfModel& mModel;
    VDxfPairReader* mReader = nullptr;
    std::string mError;
    bool mBinary = false;
    // The names of mModel.mSkippedKinds to their index, and those of the
    // block being read.
    std::unordered_map<std::string, size_t> mSkippedIndex;
    std::unordered_map<std::string, size_t> mBlockSkippedIndex;
    // The names of mModel.mVertexLayers to their index, and the last one.
    std::unordered_map<std::string, int> mVertexLayerIndex;
    int mLastVertexLayer = -1;
};
