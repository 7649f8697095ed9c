#pragma once

#include "api/HStatus.h"

// Prints a failed host status with its own error text and, when a label is
// given, once more under the label. A success prints nothing.
void DebugCheckStatus(const HStatus& status, const char* label);
