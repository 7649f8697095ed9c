#pragma once

#include <iosfwd>
#include <string>

namespace hoxa {

// The canonical text of the host scene: units and time, namespaces, every
// node (DAG parents before children) with its dynamic attributes, stored
// plug values, array elements, locks and set members, then the children
// order, connections, the active selection and the view's camera. The same
// scene always gives the same text, and reading a text back builds a scene
// that writes the same text again.
//
//   hoxa-scene 1
//   units <linear> <angle> <time> <y|z>
//   time <current> <min> <max> <start> <end>          (seconds)
//   namespace "<name>"
//   node #<id> <type> "<name>"
//     parents #<id>...                                 (DAG nodes; #0 is the world)
//     attr "<attribute spec>"                          (dynamic attributes)
//     value "<plug key>" <value>
//     elements "<array plug key>" <index>...
//     lock "<plug key>" | keyable "<plug key>" <0|1> | locked | restriction <n>
//     member <item>
//   children #<id> #<child>...
//   connect #<id> "<plug key>" #<id> "<plug key>"
//   select <item>
//   camera #<id>...
//
// An item is "path #<id>... [comp <code> <complete> <count> <i>:<j>...]"
// or "plug #<id> "<plug key>"". The text names only nodes it holds: an
// item, a connection or a camera that names any other is left out.
class SceneDump
{
public:
    static std::string write();
    // The same text written to a stream as it is made: time and memory
    // grow with the scene, never with a copy of its text.
    static void write(std::ostream& out);
    // Replaces the scene with the one the text describes. On a malformed
    // text the scene is left empty, false is returned and error says where.
    static bool read(const std::string& text, std::string* error = nullptr);
};

} // namespace hoxa
