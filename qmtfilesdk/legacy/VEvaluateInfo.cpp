#include "object/legacy/VEvaluateInfo.h"

VEvaluateInfo GlobalDisplayEvaluateInfo;
