#pragma once

// An import test that reads the report of the import back from its log
// file, which the import writes into the test's scratch folder.

#include "ImportTestScene.h"

#include "base/core/VLibEnvironment.h"

#include <fstream>
#include <sstream>
#include <string>

namespace importtest {

class ImportReportTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        mPreviousMaster = VLib_GetMasterDirectory();
        VLib_SetMasterDirectory((mFolder + "/").c_str());
        mFiles.push_back(mFolder + "/qmthoxalog.txt");
    }
    void TearDown() override
    {
        VLib_SetMasterDirectory(mPreviousMaster.c_str());
        ImportTest::TearDown();
    }

    // The log of the last import; empty when none was written.
    std::string Log() const
    {
        std::ifstream in(mFolder + "/qmthoxalog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // How often the text stands in the log.
    int LogCount(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    std::string mPreviousMaster;
};

} // namespace importtest
