/*
 * Builds one parameter entry from its key, type, value and id.
 */
#include "ui/VQmtUserParamEntry.h"

VQmtUserParamEntry::VQmtUserParamEntry(const char* key, int32_t type, const char* value, uint32_t id)
    : mKey(key), mType(type), mValue(value), mId(id)
{
}
