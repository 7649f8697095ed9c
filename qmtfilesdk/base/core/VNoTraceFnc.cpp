#include "base/core/VNoTraceFnc.h"

void VNoTraceFnc(const char*, ...) {}
