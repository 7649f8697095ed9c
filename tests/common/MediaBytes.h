#pragma once

#include <string>

namespace qmttest {

// The bytes of a file that the library takes for a PNG image: the PNG
// signature, then `rest`. Writers embed and copy only files whose content
// is an image or a movie.
inline std::string PngBytes(const std::string& rest = "")
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + rest;
}

} // namespace qmttest
