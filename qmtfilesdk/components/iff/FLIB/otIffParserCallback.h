#pragma once

// The callback object of otIffFile::parseKernel: four sets of list, form
// and leaf handlers, one of which is selected. The base handlers return 0.

#include "otIffTag.h"

#include <cstdint>

class otIffFile;

class otIffParserCallback
{
public:
    virtual ~otIffParserCallback() = default;
    virtual int iffVListMethod1(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVFormMethod1(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVLeafMethod1(otIffFile*, otIffTag, int32_t) { return 0; }
    virtual int iffVListMethod2(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVFormMethod2(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVLeafMethod2(otIffFile*, otIffTag, int32_t) { return 0; }
    virtual int iffVListMethod3(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVFormMethod3(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVLeafMethod3(otIffFile*, otIffTag, int32_t) { return 0; }
    virtual int iffVListMethod4(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVFormMethod4(otIffFile*, otIffTag, otIffTag) { return 0; }
    virtual int iffVLeafMethod4(otIffFile*, otIffTag, int32_t) { return 0; }

    // Selects the handler set 1 to 4; another value stops the process.
    void setMethodsToUse(int set);
    int iffListMethod(otIffFile* file, otIffTag id, otIffTag type);
    int iffFormMethod(otIffFile* file, otIffTag id, otIffTag type);
    int iffLeafMethod(otIffFile* file, otIffTag tag, int32_t length);

private:
    int fMethodsToUse = 1;
};
