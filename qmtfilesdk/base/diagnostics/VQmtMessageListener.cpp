/*
 * Gives listeners a common local-time stamp, written into a buffer that the caller supplies.
 */
#include "base/diagnostics/VQmtMessageListener.h"

#include <ctime>

VQmtMessageListener::~VQmtMessageListener() {}

char* VQmtMessageListener::GetTimeStamp(char* buffer, int size)
{
    if (buffer == nullptr || size < 1) {
        return buffer;
    }
    const time_t now = time(nullptr);
    struct tm local;
    // When the text does not fit, strftime leaves the buffer's contents unspecified, hence the
    // explicit terminator.
    if (localtime_r(&now, &local) == nullptr ||
        strftime(buffer, static_cast<size_t>(size), "%Y-%m-%d %H:%M:%S", &local) == 0) {
        buffer[0] = '\0';
    }
    return buffer;
}
