/*
 * Gives the abstract byte sink its out-of-line virtual destructor.
 */
#include "vqmtio/qmt7/VQmtBinaryTarget.h"

VQmtBinaryTarget::~VQmtBinaryTarget() = default;
