#pragma once

#include <string>
#include <unordered_map>

#include "vqmtio/motion/acclaim/VAcclaimTextFile.h"

class VQmtAsfNode;
class VQmtAsfScene;

// An Acclaim ASF skeleton file: read into a VQmtAsfScene and written out of
// one. Sections may come in any order as long as ":root" precedes
// ":bonedata" and ":bonedata" precedes ":hierarchy"; unknown sections are
// skipped with a warning. A hierarchy that would make a bone its own
// ancestor, or chains deeper than VQmtAsfScene::kMaxDepth, fail the read.
class VQmtFileAcclaimAsf : public VAcclaimTextFile
{
public:
    explicit VQmtFileAcclaimAsf(bool messages);
    ~VQmtFileAcclaimAsf() override;

    // Reads the open file into the empty skeleton. On failure the skeleton
    // holds what was read so far; its owner releases it.
    bool Read(VQmtAsfScene* scene, bool removeDummies, bool baseTInOffset, bool baseRInPreRotation);
    // Writes the skeleton; the result of the last print (negative when it failed).
    int Write(VQmtAsfScene* scene);
    // The skeleton of the regular file at path, read as it stands: bones
    // without DOFs kept, base values in the bones. Null when nothing
    // readable stands there; the file is looked at first, so that a FIFO
    // never keeps the caller waiting.
    static VQmtAsfScene* ReadSkeleton(const char* path);

private:
    bool ReadVersion();
    bool ReadName();
    bool ReadUnits();
    bool ReadDocumentation();
    bool ReadRoot();
    bool ReadBoneData();
    bool ReadBone();
    bool ReadHierarchy();
    bool ReadSkin();
    // The bone of a hierarchy name: the root or the first bone so named.
    VQmtAsfNode* FindBone(const char* name);
    // The axis order token at the read position as an order code, or -1.
    int ReadAxisOrder();

    int WriteRoot();
    int WriteBone(VQmtAsfNode* node, int& id);
    int WriteHierarchy();
    int WriteFamily(VQmtAsfNode* node);

    VQmtAsfScene* mScene = nullptr;
    // The bones read, by name.
    std::unordered_map<std::string, VQmtAsfNode*> mBones;
};
