/*
 * Media embedded in a scene file passes through here: writing is handed straight to the
 * implementation object, while reading picks a folder, extracts the data there and hands the new
 * location back through the name arguments. The folder is remembered in the implementation's
 * mMediaFolder, so once set it is reused by later requests instead of being searched for again.
 * Names already given out are looked up in mUsedTargets, and a numbered subfolder separates files
 * that would collide.
 */
#include "vqmtio/fieldstream/VQmt.h"

#include "base/core/VLibEnvironment.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/TempPath.h"
#include "base/files/VDir.h"
#include "base/files/VFile.h"
#include "base/files/IQmtXRefProjects.h"
#include "vqmtio/fieldstream/VChainedFile.h"
#include "vqmtio/fieldstream/VCrcFile.h"
#include "vqmtio/fieldstream/VEncryptedFile.h"
#include "vqmtio/fieldstream/VQmtField.h"
#include "vqmtio/fieldstream/VQmtFieldInstance.h"
#include "vqmtio/fieldstream/VQmtFieldList.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/fieldstream/VQmtFormat.h"
#include "vqmtio/fieldstream/VQmtImpl.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Media files embedded in a file.

using namespace VQmtFormat;

// ---------------------------------------------------------------------------
// Embedded media

bool VQmt::FieldWriteEmbeddedFile(VString fileName, VString alternativeName)
{
    return mImpl->WriteEmbeddedFile(fileName, alternativeName);
}

bool VQmt::FieldReadEmbeddedFile(VString& fileName, VString& relativeFileName, const char* mediaFolder, bool* created)
{
    VQmtImpl& d = *mImpl;
    // Set before extraction is tried, so it also holds after a failed read.
    d.mHaveLoadedEmbeddedFile = true;
    VString folder;
    // The caller's folder comes first, then the media directory when the file has a full name, and
    // last the temporary folder, which is not recorded in mMediaFolder here.
    if (mediaFolder && *mediaFolder) {
        folder = WithSlash(VString(mediaFolder));
        VDir dir;
        if (VDirectoryExist(folder) || dir.Create(folder))
            d.mMediaFolder = folder;
    } else if (!d.mFullName.IsEmpty())
        folder = GetMediaDirectory(true);
    else
        folder = WithSlash(kGetTempPath());

    VString target;
    bool wasCreated = false;
    const bool result = d.ExtractEmbeddedFile(folder, fileName, relativeFileName, target, wasCreated);
    // Reported before the result is tested, so a caller learns of a created file even when false
    // is returned.
    if (created)
        *created = wasCreated;
    if (!result)
        return false;
    fileName = target;
    relativeFileName = VString(GetRelativeFilePath(target));
    return true;
}

VString VQmt::GetMediaDirectory(bool create)
{
    VQmtImpl& d = *mImpl;
    // Without create this only reports the remembered folder, which may be empty; nothing is made
    // on disk.
    if (!create || !d.mMediaFolder.IsEmpty())
        return d.mMediaFolder;
    VString folder;
    if (d.mXRefManager && ProjectCreateEmbeddedFolder(*d.mXRefManager, folder))
        return d.mMediaFolder;
    d.mMediaFolder = VString(GetDirectory(true, ".qmd"));
    return d.mMediaFolder;
}

bool VQmt::ProjectCreateEmbeddedFolder(const IQmtXRefProjects& manager, VString& folder)
{
    VQmtImpl& d = *mImpl;
    if (!d.mMediaFolder.IsEmpty()) {
        folder = d.mMediaFolder;
        return true;
    }
    // Short-circuit evaluation makes the order the preference: the manager's embedded-file URL,
    // the default embedded folder, its temporary-file URL, then the temporary path. The first
    // success ends the search.
    if (d.CreateUniqueEmbeddedFolder(manager.GetXRefProjectUrl(IQmtXRefProjects::kEmbeddedFileProject), folder) ||
        d.CreateEmbeddedFolder(folder) ||
        d.CreateUniqueEmbeddedFolder(manager.GetXRefProjectUrl(IQmtXRefProjects::kTemporaryFileProject), folder) ||
        d.CreateEmbeddedFolder(kGetTempPath(), folder))
        return true;
    return false;
}

void VQmt::GetUnusedEmbeddedName(const VString& folder, const VString& name, VString& result, bool createFolder)
{
    VQmtImpl& d = *mImpl;
    result = folder + name;
    VString chosen;
    // Only mUsedTargets is consulted, not the disk. With folder "m/" and name "a.png", a used
    // "m/a.png" gives "m/1/a.png", and if that is used too, "m/2/a.png". The folder must end in a
    // slash, since the parts are simply joined.
    for (int n = 1; n <= 100000 && d.mUsedTargets.count(static_cast<const char*>(result)); ++n) {
        char number[32];
        std::snprintf(number, sizeof(number), "%d/", n);
        chosen = folder + number;
        result = chosen + name;
    }
    // An empty chosen means the plain name was free, so no numbered folder is needed.
    if (createFolder && !chosen.IsEmpty() && !VDirectoryExist(chosen)) {
        VDir dir;
        dir.Create(chosen);
    }
}
