#pragma once

#include <string>

// Where the files that an OBJ file names (material libraries, textures) are
// looked for. They are outside input: a relative name is taken below the
// OBJ file's folder; a name that is absolute or climbs with ".." is used
// only when the caller allows paths outside that folder. Texture names are
// kept wherever they lead (NameOf).
class VObjInputPaths
{
public:
    VObjInputPaths(const std::string& folder, bool allowOutside) : mFolder(folder), mAllowOutside(allowOutside) {}

    // The path to use for name in resolved; false, with the reason in why,
    // when the name is refused. Backslashes count as separators.
    bool Resolve(const std::string& name, std::string& resolved, std::string& why) const;

    // The path a texture name stands for, below the OBJ file's folder
    // when relative, wherever it leads: a texture is named, never opened,
    // by the reader, so its name is kept whatever the options.
    std::string NameOf(const std::string& name) const;

    // True when the name is absolute or has a ".." part.
    static bool LeavesFolder(const std::string& name);

private:
    std::string mFolder;
    bool mAllowOutside;
};
