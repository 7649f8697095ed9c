#pragma once

#include "base/core/VString.h"

// The folder for temporary files: the value of TMPDIR with a trailing '/',
// else "/tmp/". Writes it with its terminator into buffer and returns its
// length; writes nothing and returns 0 when it does not fit in size bytes.
// The third argument is not read.
unsigned long GetTempPath(unsigned long size, char* buffer, char unused = 0);

// GetTempPath into a 1024-byte buffer; empty when that fails.
VString kGetTempPath();

// As GetTempPath, but "/" without TMPDIR.
unsigned long GetDevPath(unsigned long size, char* buffer);
