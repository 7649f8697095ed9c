#pragma once

// Cache files are written under a temporary name beside their final name and
// put in place only when complete, so a failed or interrupted write never
// leaves a truncated file under the final name.

#include <string>

namespace otCacheTempFile {
// The temporary name used while `path` is written.
std::string temporaryName(const std::string& path);

// Puts the finished temporary file of `path` in place (replacing an older
// file) when `complete`; removes it otherwise. True when the file reached
// its final name.
bool finish(const std::string& path, bool complete);
} // namespace otCacheTempFile
