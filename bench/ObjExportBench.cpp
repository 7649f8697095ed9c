// OBJ to OBJ as a user meets it: a grid OBJ of side x side positions and
// its quads, no normals nor texture coordinates (side 1001 by default: 1M
// positions, 1M quads), converted by qmtconvert, one conversion a process,
// beside `assimp export` of the same file. Both programs run as child
// processes: the size of the file each writes, their CPU time (user and
// system) and their peak resident memory; beside them the peak of the OBJ
// read alone into a scene in a child process, which the conversion's peak
// is held against. Every rep is shown, then the medians.
//
//   bench_obj_export [side] [--reps N] [--keep] [--qmtconvert PATH]
// --keep leaves the files in their temporary folder and prints its name;
// --qmtconvert runs another build of the program (an earlier one, to
// compare with) instead of the one built beside this one.

#include "BenchConversion.h"

int main(int argc, char** argv)
{
    return bench::RunConversionBench(argc, argv, "obj", "OBJ", 1001, QMT_CONVERT_PROGRAM);
}
