#include "api/HApiVersion.h"

int hoxaHostApiVersion()
{
    return HOXA_API_VERSION;
}
