/*
 * Gives the abstract byte source its out-of-line virtual destructor.
 */
#include "vqmtio/qmt7/VQmtBinaryDataReader.h"

VQmtBinaryDataReader::~VQmtBinaryDataReader() = default;
