/*
 * Gives the chunk-file library a class interface that holds no state: the caller passes the
 * _FLfile handle to each call and gets the library's own result back.
 */
#pragma once

// Member functions that forward to the chunk-file library functions of the
// same name without the W.

#include "flib.h"

class otFlibWrapper
{
public:
    // Only the destructor is virtual: an object can be deleted through a base pointer, but a
    // derived class can hide the forwarding functions, not override them.
    virtual ~otFlibWrapper() = default;
    void* FLWgetchunk(_FLfile* f, uint32_t* id, int32_t* length) { return FLgetchunk(f, id, length); }
    int FLWbgnget(_FLfile* f, uint32_t* id, int32_t* length) { return FLbgnget(f, id, length); }
    int FLWbgnrgroup(_FLfile* f, uint32_t* id, uint32_t* type) { return FLbgnrgroup(f, id, type); }
    int FLWbgnput(_FLfile* f, uint32_t id, int32_t length) { return FLbgnput(f, id, length); }
    int FLWendput(_FLfile* f) { return FLendput(f); }
    int FLWputchunk(_FLfile* f, uint32_t id, int32_t length, const void* data)
    {
        return FLputchunk(f, id, length, data);
    }
    int FLWputchunkTyped(_FLfile* f, uint32_t id, int32_t length, const void* data, uint32_t type)
    {
        return FLputchunkTyped(f, id, length, data, type);
    }
    int FLWbgnwgroup(_FLfile* f, uint32_t id, int32_t type) { return FLbgnwgroup(f, id, type); }
    int FLWendwgroup(_FLfile* f) { return FLendwgroup(f); }
    int FLWskipgroup(_FLfile* f) { return FLskipgroup(f); }
};
