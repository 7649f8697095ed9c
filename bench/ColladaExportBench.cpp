// OBJ to Collada as a user meets it: a grid OBJ of side x side vertices
// (positions and quads only, no normals nor texture coordinates; side 1000
// by default, 1M vertices) converted by qmtconvert, one conversion a
// process, beside `assimp export` of the same file. Both programs run as
// child processes on the processors this program may use (pin it to one
// with taskset): their CPU time (user and system) and their peak resident
// memory. Beside them, the peak of the scene read alone (the OBJ read into
// a scene in a child process of this program), which the conversion's peak
// is held against. Every rep is shown, then the medians.
//
//   bench_collada_export [side] [--reps N] [--keep] [--qmtconvert PATH]
// --keep leaves the files in their temporary folder and prints its name;
// --qmtconvert runs another build of the program (an earlier one, to
// compare with) instead of the one built beside this one.

#include "BenchConversion.h"

int main(int argc, char** argv)
{
    return bench::RunConversionBench(argc, argv, "dae", "Collada", 1000, QMT_CONVERT_PROGRAM);
}
