#pragma once

#include <string>
#include <vector>

#include "base/core/VString.h"

// Names for markers that have none (an empty TRC column, a C3D label of
// NULs or blanks, a scene node without a name), as the host names a marker
// node without a name: by its kind and the lowest number no other marker
// of the list has, so that the library's road and the host's give it the
// same name and every marker writer has one to write.
class VMarkerNames
{
public:
    // The kind a marker without a name is named by.
    static constexpr const char* kUnnamedKind = "locator";

    // Names each empty name of the list; what it did, for a warning whose
    // subject is `where` ("the file", "the scene"): "" when every marker
    // had a name.
    static std::string NameUnnamed(std::vector<VString>& names, const char* where);
};
