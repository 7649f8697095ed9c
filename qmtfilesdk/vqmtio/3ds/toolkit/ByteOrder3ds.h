#pragma once

// Byte order between a 3DS file (little-endian) and the host: each takes a
// source address and a destination address and copies one value. The
// library is built for little-endian hosts only, where each is a plain copy.

void N2IShort3ds(const void* source, void* destination);
void I2NShort3ds(const void* source, void* destination);
void N2ILong3ds(const void* source, void* destination);
void I2NLong3ds(const void* source, void* destination);
void N2IFloat3ds(const void* source, void* destination);
void I2NFloat3ds(const void* source, void* destination);
void N2IDouble3ds(const void* source, void* destination);
void I2NDouble3ds(const void* source, void* destination);
