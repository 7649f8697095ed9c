#pragma once

#include "vqmtio/obj/VObjOutputFile.h"

// What a process killed at each moment of an OBJ pair's commit leaves, as
// the pair's rule says: the generation of the OBJ file and of the library
// in place (the former pair is generation 1, the write killed generation
// 2), and whether the new library is left whole under its hidden name.
// The library's kill test and the host's read the same table.
struct ObjPairCommitCase
{
    VObjOutputFile::CommitPoint point;
    int obj;
    int mtl;
    bool hiddenLibrary;
};

inline const ObjPairCommitCase (&ObjPairCommitCases())[4]
{
    static const ObjPairCommitCase cases[4] = {
        {VObjOutputFile::eBothOnDisk, 1, 1, true},
        {VObjOutputFile::eFormerObjKept, 1, 1, true},
        {VObjOutputFile::eObjInPlace, 2, 1, true},
        {VObjOutputFile::eBothInPlace, 2, 2, false},
    };
    return cases;
}
