#pragma once

#include "base/core/VString.h"
#include "scene/processing/VQmtRenamingStrategy.h"

#include <functional>

class VQmtObject;
class VQmtScene;

// Renames every named object of one scene for a naming mode: the names of a
// file turned into the host's, or the scene's names turned into a target
// format's. Objects are renamed in place, class by class; names clash only
// with names of objects of the same class.
class VQmtSceneRenamer
{
public:
    // Naming modes; the numbers are fixed (callers store them).
    enum ERenamingMode
    {
        eNone = 0,
        eToQmtUnparentNameSpaces = 1,
        eToQmt = 2,
        eToQmtOldFormats = 3,
        eToQmtKeepCharacters = 4,
        eToQmtUnused5 = 5,
        eToQmtFromExporter = 6,
        eFromQmt = 7,
        eUnused8 = 8,
        eUnused9 = 9,
        eFromDotNameSpaces = 10,
        eToDotNameSpaces = 11,
        eToQmtCaseSensitive = 12,
        eFromQmtKeepCharacters = 13,
        eUnused14 = 14,
        eUnused15 = 15,
        eFromCollada = 16,
        eToCollada = 17,
    };

    explicit VQmtSceneRenamer(VQmtScene* scene);
    virtual ~VQmtSceneRenamer();

    VQmtSceneRenamer(const VQmtSceneRenamer&) = delete;
    VQmtSceneRenamer& operator=(const VQmtSceneRenamer&) = delete;

    // A mode without settings leaves the scene as it is.
    void RenameFor(ERenamingMode mode);

    // One run with the given settings: fromQmt chooses the direction;
    // caseSensitive switches case-only clashes off; replace and firstNotNum
    // switch character replacement and the leading-digit guard on;
    // unparentNameSpaces makes namespace levels unique over the node tree,
    // removeNameSpaceClash removes such markers.
    void ResolveNameClashing(bool fromQmt, bool caseSensitive, bool replace, bool firstNotNum, VString inSymbol,
                             VString outSymbol, bool unparentNameSpaces, bool removeNameSpaceClash);

    // Called with an object just before the renamer changes its name or
    // namespace; objects whose name and namespace stay are not reported, an
    // object renamed twice is reported twice.
    void SetRenameObserver(std::function<void(VQmtObject&)> observer);

    // How character replacement treats text beyond ASCII (each byte is
    // replaced by default).
    void SetTextRule(VQmtRenamingStrategy::ETextRule rule) { mTextRule = rule; }

private:
    VQmtScene* mScene;
    VQmtRenamingStrategy::ETextRule mTextRule = VQmtRenamingStrategy::eReplaceBytes;
    std::function<void(VQmtObject&)> mObserver;
};
