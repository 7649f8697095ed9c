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
};
