/*
 * Turns the stream of group pairs of a DXF text file into the layers, blocks and entities of a
 * model, in one forward pass. Parse sets up the pair reader, ParseSections picks a method per
 * section, and these hand each entity or table entry to ReadGroups with a handler that stores the
 * groups it knows. The levels meet at group 0 pairs: a level that meets a keyword it does not own
 * puts it back, and the level above reads it again. The first error recorded is kept while false
 * travels up, and damage after the entities is forgiven in ParseSections.
 */
#include "vqmtio/dxf/VDxfParser.h"

#include <cstring>

namespace {
// Code and value must both match, so a layer or block that is named ENDSEC does not end a section.
bool DxfIs(const VDxfPairReader::Pair& pair, int code, const char* value)
{
    return pair.mCode == code && pair.mValue == value;
}
} // namespace

VDxfParser::VDxfParser(VDxfModel& model) : mModel(model) {}

// Keeps the first message, which comes from the level nearest the damage; callers further up may
// call it again without hiding that one. It returns false so that a caller can record and leave in
// one statement.
bool VDxfParser::Fail(const std::string& text)
{
    if (mError.empty())
        mError = text;
    return false;
}

// Must stand before Parse: the header declares the array without a size, and Parse takes its
// sizeof.
const char VDxfParser::kBinaryEnd[] = "Binary DXF\r\n\x1a";

bool VDxfParser::Parse(FILE* file)
{
    // A binary DXF is told by its sentinel before any line is read: read as
    // text, its first "group code" would be called no number.
    const long start = std::ftell(file);
    char head[kBinarySentinelSize];
    const size_t got = std::fread(head, 1, sizeof(head), file);
    const size_t endSize = sizeof(kBinaryEnd); // with the NUL that ends the sentinel
    // Compares the tail of the sentinel: the ending is 13 characters and the NUL, 14 bytes, so the
    // comparison starts at byte 22 - 14 = 8. A file shorter than 22 bytes fails the first test and
    // goes on as text.
    if (got == sizeof(head) && std::memcmp(head + sizeof(head) - endSize, kBinaryEnd, endSize) == 0) {
        mBinary = true;
        mError = "the file is a binary DXF (its first " + std::to_string(kBinarySentinelSize) +
                 " bytes are the sentinel of that form), which this reader does not read: it reads DXF text files";
        return false;
    }
    // The bytes read for the test belong to the first lines, so the text reader has to start over
    // from the same position. On a stream without positions ftell gives -1 and this fails. The
    // seek also clears the end-of-file mark that a short file has just set.
    if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) {
        mError = "the file could not be read from its start again";
        return false;
    }
    VDxfPairReader reader(file);
    mReader = &reader;
    const bool parsed = ParseSections();
    if (!parsed && mError.empty())
        mError = reader.GetError();
    // The reader is local to this call, so the pointer must not outlive it.
    mReader = nullptr;
    return parsed;
}

// Inside a section, table or entity the end of the file is an error, unlike between sections. The
// message names both the last line read and the line of start, where the unfinished part opened.
bool VDxfParser::NextInside(Pair& pair, const Pair& start, const char* what)
{
    if (mReader->Next(pair))
        return true;
    if (mReader->Failed())
        return Fail(mReader->GetError());
    return Fail("line " + std::to_string(mReader->GetLineNumber()) + ": the file ends inside the " + what +
                " that starts on line " + std::to_string(start.mLine));
}

// Once mHasEntities is set, the result is true whatever follows: a broken pair or a missing EOF no
// longer matters. Before that, either one fails the parse.
bool VDxfParser::ParseSections()
{
    Pair pair;
    for (;;) {
        if (!mReader->Next(pair)) {
            if (mReader->Failed())
                return mModel.mHasEntities || Fail(mReader->GetError());
            if (mModel.mHasEntities)
                return true;
            return Fail("line " + std::to_string(mReader->GetLineNumber()) +
                        ": the file ends without an ENTITIES section and without EOF");
        }
        // An explicit EOF is accepted even when no ENTITIES section came before it; the model then
        // just has no entities.
        if (DxfIs(pair, 0, "EOF"))
            return true;
        if (!DxfIs(pair, 0, "SECTION"))
            continue;
        const Pair section = pair;
        Pair name;
        if (!NextInside(name, section, "section"))
            return mModel.mHasEntities;
        if (name.mCode != 2) {
            // The pair may itself be a group 0 keyword, such as EOF or the next SECTION, which the
            // loop has to see.
            mReader->PutBack(name);
            continue;
        }
        bool read = true;
        // A second ENTITIES section falls through to SkipSection, so the entities come from the
        // first one alone.
        if (name.mValue == "TABLES")
            read = ParseTables(name);
        else if (name.mValue == "BLOCKS")
            read = ParseBlocks(name);
        else if (name.mValue == "ENTITIES" && !mModel.mHasEntities) {
            std::string end;
            read = ParseEntities(name, "ENTITIES section", false,
                                 {mModel.mEntities, mModel.mSkippedKinds, mModel.mOtherSkipped, mSkippedIndex}, end);
            // Set only after the whole section was read: damage within the entities themselves
            // must still fail the parse below.
            if (read)
                mModel.mHasEntities = true;
        } else
            read = SkipSection(name);
        if (!read) {
            // Past the entities nothing more is needed: what was read stays.
            if (mModel.mHasEntities) {
                // Parse is about to report success, so the message of the forgiven damage must not
                // stay in GetError.
                mError.clear();
                return true;
            }
            return false;
        }
    }
}

bool VDxfParser::SkipSection(const Pair& section)
{
    Pair pair;
    for (;;) {
        if (!NextInside(pair, section, ("section " + section.mValue).c_str()))
            return false;
        if (DxfIs(pair, 0, "ENDSEC"))
            return true;
        if (DxfIs(pair, 0, "EOF"))
            return Fail("line " + std::to_string(pair.mLine) + ": EOF inside the section " + section.mValue +
                        " that starts on line " + std::to_string(section.mLine));
    }
}

// Gives the handler each pair after start up to the next group 0 pair, which is put back for the
// caller. A handler returns false only when a number did not parse, and the reader then holds the
// message. An entity that runs into the end of the file fails here, as no group 0 pair closes it.
template <class Handler>
bool VDxfParser::ReadGroups(const Pair& start, const char* what, Handler handler)
{
    Pair pair;
    for (;;) {
        if (!NextInside(pair, start, what))
            return false;
        if (pair.mCode == 0) {
            mReader->PutBack(pair);
            return true;
        }
        if (!handler(pair))
            return Fail(mReader->GetError());
    }
}

bool VDxfParser::ParseTables(const Pair& section)
{
    Pair pair;
    for (;;) {
        if (!NextInside(pair, section, "section TABLES"))
            return false;
        if (DxfIs(pair, 0, "ENDSEC"))
            return true;
        if (DxfIs(pair, 0, "EOF"))
            return Fail("line " + std::to_string(pair.mLine) + ": EOF inside the section TABLES");
        if (!DxfIs(pair, 0, "TABLE"))
            continue;
        const Pair table = pair;
        if (!NextInside(pair, table, "table"))
            return false;
        if (DxfIs(pair, 2, "LAYER")) {
            // ParseLayerTable consumes the ENDTAB as well, so the loop goes on with what follows
            // the table.
            if (!ParseLayerTable(table))
                return false;
            continue;
        }
        // A table without a name may have its ENDTAB here; put back, it is found by the loop
        // below.
        mReader->PutBack(pair);
        for (;;) {
            if (!NextInside(pair, table, "table"))
                return false;
            if (DxfIs(pair, 0, "ENDTAB"))
                break;
            if (pair.mCode == 0 && (pair.mValue == "ENDSEC" || pair.mValue == "EOF"))
                return Fail("line " + std::to_string(pair.mLine) + ": " + pair.mValue +
                            " inside the table that starts on line " + std::to_string(table.mLine));
        }
    }
}

bool VDxfParser::ParseLayerTable(const Pair& table)
{
    Pair pair;
    for (;;) {
        if (!NextInside(pair, table, "LAYER table"))
            return false;
        if (DxfIs(pair, 0, "ENDTAB"))
            return true;
        if (pair.mCode == 0 && (pair.mValue == "ENDSEC" || pair.mValue == "EOF"))
            return Fail("line " + std::to_string(pair.mLine) + ": " + pair.mValue +
                        " inside the LAYER table that starts on line " + std::to_string(table.mLine));
        // Passes over the table's own groups that precede the first entry.
        if (!DxfIs(pair, 0, "LAYER"))
            continue;
        VDxfLayer layer;
        bool named = false;
        const bool read = ReadGroups(pair, "LAYER entry", [&](const Pair& group) {
            // The first group 2 is the name, even an empty one; later ones are ignored.
            if (group.mCode == 2 && !named) {
                layer.mName = group.mValue;
                named = true;
            } else if (group.mCode == 62) {
                // The sign is kept: the scene builder takes the absolute value as the colour and
                // hides the layer's node when it is negative, so -3 is colour 3, hidden.
                return mReader->ToInt(group, layer.mColor);
            }
            return true;
        });
        if (!read)
            return false;
        if (!layer.mName.empty())
            mModel.mLayers.push_back(layer);
    }
}

bool VDxfParser::ParseBlocks(const Pair& section)
{
    Pair pair;
    for (;;) {
        if (!NextInside(pair, section, "section BLOCKS"))
            return false;
        if (DxfIs(pair, 0, "ENDSEC"))
            return true;
        if (DxfIs(pair, 0, "EOF"))
            return Fail("line " + std::to_string(pair.mLine) + ": EOF inside the section BLOCKS");
        if (!DxfIs(pair, 0, "BLOCK"))
            continue;
        VDxfBlock block;
        block.mLine = pair.mLine;
        bool named = false;
        // Stops at the first entity or at ENDBLK and puts it back, so ParseEntities starts with
        // it.
        const bool header = ReadGroups(pair, "BLOCK", [&](const Pair& group) {
            if (group.mCode == 2 && !named) {
                block.mName = group.mValue;
                named = true;
            } else if (group.mCode >= 10 && group.mCode <= 30 && group.mCode % 10 == 0) {
                // Groups 10, 20 and 30 go to indices 0, 1 and 2: 20 / 10 - 1 = 1, the y of the
                // base point.
                return mReader->ToDouble(group, block.mBase[group.mCode / 10 - 1]);
            }
            return true;
        });
        std::string end;
        // The index holds positions in the skipped kinds of one block. Left from the block before,
        // it would point past the end of the new block's empty list.
        mBlockSkippedIndex.clear();
        if (!header ||
            !ParseEntities(pair, "BLOCK", true,
                           {block.mEntities, block.mSkippedKinds, block.mOtherSkipped, mBlockSkippedIndex}, end))
            return false;
        // INSERTs find blocks by name, so a block without one is dropped, and of two with the same
        // name the first stays.
        if (!block.mName.empty() && mModel.mBlockIndex.find(block.mName) == mModel.mBlockIndex.end()) {
            // The size before the push is the position the block is about to take.
            mModel.mBlockIndex[block.mName] = mModel.mBlocks.size();
            mModel.mBlocks.push_back(std::move(block));
        }
        // The block had no ENDBLK and ran into the end of the section. That ENDSEC is already
        // consumed, so waiting for another would swallow the next section.
        if (end == "ENDSEC")
            return true;
    }
}

bool VDxfParser::ParseEntities(const Pair& start, const char* where, bool inBlock, const Target& target,
                               std::string& end)
{
    VDxfEntities& entities = target.mEntities;
    Pair pair;
    for (;;) {
        if (!NextInside(pair, start, where))
            return false;
        // These are the groups of an entity that was passed over, or of a SEQEND.
        if (pair.mCode != 0)
            continue;
        if (pair.mValue == "ENDSEC" || (inBlock && pair.mValue == "ENDBLK")) {
            end = pair.mValue;
            return true;
        }
        if (pair.mValue == "EOF")
            return Fail("line " + std::to_string(pair.mLine) + ": EOF inside the " + where + " that starts on line " +
                        std::to_string(start.mLine));
        const bool polyline = pair.mValue == "POLYLINE";
        const bool face = pair.mValue == "3DFACE";
        if (!polyline && !face && pair.mValue != "INSERT") {
            // SEQEND closes the vertices of a POLYLINE or the attributes of
            // an INSERT: it is no entity of its own.
            if (pair.mValue != "SEQEND")
                CountSkipped(pair, target);
            continue;
        }
        // Read in place: an entity is never copied or moved.
        entities.emplace_back();
        // The reference is good until the list changes; the parse methods below fill this entity
        // and add no other.
        VDxfEntity& entity = entities.back();
        entity.mLine = pair.mLine;
        // Each of the three leaves the next group 0 pair put back, so the loop goes on with the
        // following entity.
        const bool read = polyline ? ParsePolyline(pair, entity)
                          : face   ? ParseFace(pair, entity)
                                   : ParseInsert(pair, entity);
        if (!read) {
            // Takes the half-read entity out again, so the list holds complete ones.
            entities.pop_back();
            return false;
        }
        // Can be decided only now, since IsMesh may need the vertices as well as the flags.
        if (polyline && !IsMesh(entity)) {
            // A 2D or 3D polyline is a line, which the reader leaves out
            // like LINE: it is counted by that name, and no layer, block
            // or node is made for it.
            Pair kind = pair;
            kind.mValue = (entity.Detail().mFlags & 8) != 0 ? "3D POLYLINE" : "2D POLYLINE";
            CountSkipped(kind, target);
            entities.pop_back();
        }
    }
}

bool VDxfParser::IsMesh(const VDxfEntity& polyline)
{
    // A polygon mesh or a polyface mesh by its flags, or vertices of a
    // polyface mesh under a POLYLINE that does not say so.
    if ((polyline.Detail().mFlags & (16 | 64)) != 0)
        return true;
    for (const VDxfVertex& vertex : polyline.Detail().mVertices) {
        // Whole values, not bits: 192 (128 + 64) is a point and 128 alone a face, the same tests
        // by which the scene builder picks them.
        if (vertex.mFlags == 192 || vertex.mFlags == 128)
            return true;
    }
    return false;
}

void VDxfParser::CountSkipped(const Pair& pair, const Target& target)
{
    // The name goes into messages.
    const std::string name = VDxfModel::Printable(pair.mValue);
    // Looked up before the limit is tested, so a kind already listed goes on being counted when
    // the list is full.
    const auto found = target.mSkippedIndex.find(name);
    if (found != target.mSkippedIndex.end()) {
        ++target.mSkippedKinds[found->second].mCount;
        return;
    }
    if (target.mSkippedKinds.size() == VDxfModel::kMaxSkippedKinds) {
        ++target.mOtherSkipped;
        return;
    }
    // The index and the list must grow together: the size before the push is the new kind's
    // position.
    target.mSkippedIndex.emplace(name, target.mSkippedKinds.size());
    VDxfSkippedKind kind;
    kind.mName = name;
    kind.mCount = 1;
    kind.mFirstLine = pair.mLine;
    target.mSkippedKinds.push_back(kind);
}

bool VDxfParser::ParsePolyline(const Pair& start, VDxfEntity& entity)
{
    entity.mKind = VDxfEntity::ePolyline;
    const bool header = ReadGroups(start, "POLYLINE", [&](const Pair& group) {
        switch (group.mCode) {
        case 8:
            entity.mLayer = group.mValue;
            return true;
        case 62:
            return mReader->ToInt(group, entity.mColor);
        case 70:
            return mReader->ToInt(group, entity.Detail().mFlags);
        case 71:
        case 72:
            // Groups 71 and 72 go to indices 0 and 1, the M and N counts of a polygon mesh's grid.
            return mReader->ToInt(group, entity.Detail().mCounts[group.mCode - 71]);
        default:
            return true;
        }
    });
    if (!header)
        return false;
    // The VERTEX entities that follow; whatever comes next (SEQEND, or
    // another entity when a writer left the vertices out) is the caller's.
    Pair pair;
    for (;;) {
        if (!NextInside(pair, start, "POLYLINE"))
            return false;
        if (!DxfIs(pair, 0, "VERTEX")) {
            mReader->PutBack(pair);
            return true;
        }
        VDxfVertex vertex;
        if (!ParseVertex(pair, vertex))
            return false;
        entity.Detail().mVertices.push_back(std::move(vertex));
    }
}

// Vertices hold a small number instead of a string each. -1 makes the scene builder use the
// polyline's layer. Names are told apart by case here; the builder ignores case when it looks up a
// colour.
int VDxfParser::VertexLayer(const std::string& name)
{
    // An empty name is none: the vertex takes its polyline's layer.
    if (name.empty())
        return -1;
    // The vertices of a polyline mostly name one layer: the last name
    // comes first.
    if (mLastVertexLayer >= 0 && mModel.mVertexLayers[static_cast<size_t>(mLastVertexLayer)] == name)
        return mLastVertexLayer;
    // For a known name emplace changes nothing and gives the stored index. A new one gets the
    // current size, so the third distinct name gets 2, the place the push fills.
    const auto found = mVertexLayerIndex.emplace(name, static_cast<int>(mModel.mVertexLayers.size()));
    if (found.second)
        mModel.mVertexLayers.push_back(name);
    mLastVertexLayer = found.first->second;
    return mLastVertexLayer;
}

bool VDxfParser::ParseVertex(const Pair& start, VDxfVertex& vertex)
{
    return ReadGroups(start, "VERTEX", [&](const Pair& group) {
        switch (group.mCode) {
        case 8:
            vertex.mLayer = VertexLayer(group.mValue);
            return true;
        case 10:
        case 20:
        case 30:
            return mReader->ToDouble(group, vertex.mPosition[group.mCode / 10 - 1]);
        case 62:
            return mReader->ToInt(group, vertex.mColor);
        case 70:
            return mReader->ToInt(group, vertex.mFlags);
        case 71:
        case 72:
        case 73:
        case 74:
            // Groups 71 to 74 go to corners 0 to 3. Signs are kept: a negative number names the
            // same point, and the scene builder takes its absolute value.
            return mReader->ToInt(group, vertex.mCorners[group.mCode - 71]);
        default:
            return true;
        }
    });
}

bool VDxfParser::ParseFace(const Pair& start, VDxfEntity& entity)
{
    entity.mKind = VDxfEntity::eFace;
    return ReadGroups(start, "3DFACE", [&](const Pair& group) {
        const int code = group.mCode;
        if (code == 8) {
            entity.mLayer = group.mValue;
            return true;
        }
        if (code == 62)
            return mReader->ToInt(group, entity.mColor);
        // The last digit is the corner and the first the axis: 23 is corner 3, index 23 / 10 - 1 =
        // 1, its y. The test on the last digit keeps out codes such as 14 or 29, which would index
        // past the four corners.
        if (code >= 10 && code <= 33 && code % 10 <= 3) {
            // One coordinate is enough to mark a corner as given: group 12 sets bit 2. The scene
            // builder replaces an unmarked corner by the one before it, which makes a face of
            // three corners a triangle.
            entity.mCornersGiven = static_cast<unsigned char>(entity.mCornersGiven | (1u << (code % 10)));
            return mReader->ToDouble(group, entity.mCorners[code % 10][code / 10 - 1]);
        }
        return true;
    });
}

bool VDxfParser::ParseInsert(const Pair& start, VDxfEntity& entity)
{
    entity.mKind = VDxfEntity::eInsert;
    return ReadGroups(start, "INSERT", [&](const Pair& group) {
        switch (group.mCode) {
        case 2:
            // Just the name is stored and it is looked up after parsing, so the BLOCKS section may
            // come after the INSERT.
            entity.Detail().mBlock = group.mValue;
            return true;
        case 8:
            entity.mLayer = group.mValue;
            return true;
        case 62:
            return mReader->ToInt(group, entity.mColor);
        case 10:
        case 20:
        case 30:
            return mReader->ToDouble(group, entity.Detail().mPoint[group.mCode / 10 - 1]);
        case 41:
        case 42:
        case 43:
            // Groups 41, 42 and 43 are the x, y and z scales, at indices 0 to 2.
            return mReader->ToDouble(group, entity.Detail().mScale[group.mCode - 41]);
        case 50:
            return mReader->ToDouble(group, entity.Detail().mRotation);
        case 70:
            // Group 70 is the number of columns here, not flags as in a POLYLINE, and 71 the
            // number of rows.
            return mReader->ToInt(group, entity.Detail().mColumns);
        case 71:
            return mReader->ToInt(group, entity.Detail().mRows);
        case 44:
        case 45:
            // Group 44 is the distance between columns, index 0, and 45 that between rows, index
            // 1.
            return mReader->ToDouble(group, entity.Detail().mSpacing[group.mCode - 44]);
        default:
            return true;
        }
    });
}
