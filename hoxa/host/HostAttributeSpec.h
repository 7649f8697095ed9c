#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hoxa {

class HostAttribute;

// Builds attributes from a compact text, so that node types (and tests)
// can declare many attributes at once:
//
//   list    := item { ';' item }            (',' inside parentheses)
//   item    := long '/' short ':' kind ['[]'] ['(' list ')'] ['=' default]
//              ['@' min ':' max ':' softMin ':' softMax] ['!' flags]
//   kind    := bool byte char short int long float double float2 double2
//              float3 double3 double4 int3 distance angle time distance3
//              angle3 enum{a,b=5,c} string stringArray matrix message compound
//              generic doubleArray intArray pointArray vectorArray
//              componentList mesh nurbsCurve nurbsSurface
//   flags   := any of k (keyable) h (hidden) n (not storable)
//              x (not connectable) r (read only) c (used as colour)
//              g (global dynamic class)
//   default := a number, or a double-quoted text (\" and \\ escapes)
//   limits  := numbers, each may be left empty
//
// A three-value numeric kind without explicit children gets children
// named long+X/Y/Z and short+x/y/z (R/G/B and r/g/b with the c flag);
// its default applies to each child. Example:
//   "translate/t:distance3!k;visibility/v:bool=1!k;worldMatrix/wm:matrix[]"
class HostAttributeSpec
{
public:
    // Parses a list; on a syntax error returns an empty list and sets error.
    static std::vector<std::shared_ptr<HostAttribute>> parse(const std::string& spec, std::string* error = nullptr);
    // The attribute text of one attribute tree (children written out); parsing
    // it gives an equal tree.
    static std::string write(const HostAttribute& attribute);
};

} // namespace hoxa
