/*
 * Defines the shared display context, which starts with the struct's default values.
 */
#include "legacy/VEvaluateInfo.h"

VEvaluateInfo GlobalDisplayEvaluateInfo;
