#pragma once

#include <string>

class VQmtIOPluginRegistry;

// Whether writing a file would land on a file that was read: the same
// device and inode, whatever name, hard link, symbolic link or "./" leads
// there. A conversion or an export refuses to write over the file its scene
// came from, whatever the format.
class VQmtOutputTarget
{
public:
    // The name under which the writer of writerId would write output (output
    // itself, or the name a QMT writer makes of it by adding ".qmt") that is
    // the existing file input; empty when writing touches no such file (also
    // when input is not there). writerId -1 (no writer known) checks output
    // only.
    static std::string NameOfInput(const VQmtIOPluginRegistry* registry, int writerId, const char* input,
                                   const char* output);
    // The reason given for the refusal: the output "name" is the input file
    // "input": it is not written over.
    static std::string Refusal(const std::string& name, const char* input);
    // The writer that writes the file `fileName`, read by the reader of
    // readerId, as it is: for a QMT file the writer of its major version
    // (before 6, 6, 7) and encoding (binary, ASCII, encrypted); for
    // another format the writer of the reader's extension. -1 when no
    // writer writes it so (the file cannot be looked at, or it is of a
    // version or encoding no writer writes). Writing that writer's output
    // over the file updates it; any other writer would change its format.
    static int SameFormatWriter(const VQmtIOPluginRegistry* registry, int readerId, const char* fileName,
                                int majorVersion);
};
