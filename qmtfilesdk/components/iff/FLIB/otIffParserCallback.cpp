/*
 * Routes list, form and leaf events to the handler of the same kind in the set chosen by
 * fMethodsToUse, and passes the handler's result back unchanged. A derived class can thus hold up
 * to four ways of treating a file in one object.
 */
#include "otIffParserCallback.h"

#include "components/Base/OS/otAssert.h"

void otIffParserCallback::setMethodsToUse(int i)
{
    OT_ASSERT_AT("components/iff/FLIB/otIffFile", i > 0 && i < 5);
    // The number is read again at each event, so a handler that changes it affects the very next
    // event.
    fMethodsToUse = i;
}

int otIffParserCallback::iffListMethod(otIffFile* file, otIffTag id, otIffTag type)
{
    switch (fMethodsToUse) {
    case 1:
        return iffVListMethod1(file, id, type);
    case 2:
        return iffVListMethod2(file, id, type);
    case 3:
        return iffVListMethod3(file, id, type);
    case 4:
        return iffVListMethod4(file, id, type);
    // Gives the same result as a base handler that was not overridden.
    default:
        return 0;
    }
}

int otIffParserCallback::iffFormMethod(otIffFile* file, otIffTag id, otIffTag type)
{
    switch (fMethodsToUse) {
    case 1:
        return iffVFormMethod1(file, id, type);
    case 2:
        return iffVFormMethod2(file, id, type);
    case 3:
        return iffVFormMethod3(file, id, type);
    case 4:
        return iffVFormMethod4(file, id, type);
    default:
        return 0;
    }
}

int otIffParserCallback::iffLeafMethod(otIffFile* file, otIffTag tag, int32_t length)
{
    switch (fMethodsToUse) {
    case 1:
        return iffVLeafMethod1(file, tag, length);
    case 2:
        return iffVLeafMethod2(file, tag, length);
    case 3:
        return iffVLeafMethod3(file, tag, length);
    case 4:
        return iffVLeafMethod4(file, tag, length);
    default:
        return 0;
    }
}
