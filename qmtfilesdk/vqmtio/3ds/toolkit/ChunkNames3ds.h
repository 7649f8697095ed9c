#pragma once

// The printable names of chunk tags.

#include <cstddef>
#include <cstdint>

// The constant name of a tag (for instance "M3DMAGIC" for 0x4D4D), or
// "UNKNOWN_CHUNK" for a value the toolkit does not name (any value above
// 0xFFFF included). Never null; allocates nothing.
const char* ChunkTagToString3ds(int64_t tag);

// The number of named tags, and the i-th of them in tag order.
size_t ChunkNameCount3ds();
uint16_t ChunkNameTag3ds(size_t index);
