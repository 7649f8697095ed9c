#include "api/HDGContext.h"

#include "host/HostSession.h"

HDGContext HDGContext::fsNormal;

HTime HDGContext::getTime() const
{
    if (mNormal) {
        return HTime(hoxa::HostSession::instance().currentTime, HTime::kSeconds);
    }
    return mTime;
}
