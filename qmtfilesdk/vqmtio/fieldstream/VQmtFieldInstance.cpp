#include "vqmtio/fieldstream/VQmtFieldInstance.h"

VQmtFieldInstance::VQmtFieldInstance() : mInfo(new VQmtFieldInfo()) {}

VQmtFieldInstance::~VQmtFieldInstance()
{
    delete mInfo;
}
