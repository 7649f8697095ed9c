// This program's operator new is the one the library's memory tests use: it
// asks FailingAllocations whether to fail, so that an allocation of the host,
// the plug-in or the library can be made to run out of memory at a chosen
// point.

#include "../../qmtfilesdk/vqmtio/memory/ReplacedNew.cpp"
