#pragma once

// The base of the tests of files before version 6: a manager, a scene and a
// scratch folder, and files written record by record.

#include "../qmt6/Qmt6WriterFixture.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"

#include <functional>
#include <string>

class Qmt5TestFixture : public Qmt6WriterFixture
{
protected:
    // Writes a file of the stream's version 5.8 (the only one before version
    // 6 that it writes) record by record, in the model form's stream mode.
    std::string Handwritten(const std::string& name, const std::function<void(VQmt&)>& records, bool binary = true)
    {
        const std::string path = Path(name);
        VQmt file;
        file.SetIsBeforeVersion6(true);
        VQmtFileHeaderInfo info;
        info.mFileVersion = 5800;
        info.mDefaultRenderResolution.mIsOK = false;
        info.mCreationTimeStampPresent = false;
        EXPECT_TRUE(file.ProjectCreate(path.c_str(), binary, false, &info));
        records(file);
        file.ProjectCloseSection();
        EXPECT_TRUE(file.ProjectClose());
        return path;
    }
};
