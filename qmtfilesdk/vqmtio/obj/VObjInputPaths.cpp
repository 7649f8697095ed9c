/*
 * Turns names read from an OBJ file into paths. Resolve turns down an empty name, and one that
 * LeavesFolder reports unless outside paths are allowed; the others it passes to NameOf, which
 * does the joining. The check works on the text of the name alone and never looks at the disk.
 */
#include "vqmtio/obj/VObjInputPaths.h"

bool VObjInputPaths::LeavesFolder(const std::string& name)
{
    if (name.empty())
        return false;
    if (name[0] == '/' || name[0] == '\\' || name[0] == '~')
        return true;
    // "C:..." names a drive.
    if (name.size() >= 2 && name[1] == ':')
        return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t stop = name.find_first_of("/\\", start);
        if (stop == std::string::npos)
            stop = name.size();
        // Whole parts are compared: "a/../b" is caught, "a..b" is not.
        if (name.compare(start, stop - start, "..") == 0)
            return true;
        start = stop + 1;
    }
    return false;
}

bool VObjInputPaths::Resolve(const std::string& name, std::string& resolved, std::string& why) const
{
    if (name.empty()) {
        why = "the name is empty";
        return false;
    }
    if (LeavesFolder(name) && !mAllowOutside) {
        why = "it lies outside the folder of the OBJ file and the reader's options do not allow such paths";
        return false;
    }
    resolved = NameOf(name);
    return true;
}

std::string VObjInputPaths::NameOf(const std::string& name) const
{
    std::string path = name;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    // With the folder "/m", "tex/a.png" becomes "/m/tex/a.png".
    return path.empty() || path[0] == '/' || mFolder.empty() ? path : mFolder + "/" + path;
}
