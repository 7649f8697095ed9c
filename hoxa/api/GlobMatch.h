#pragma once

#include <string>

namespace hoxa {

// Whether text matches pattern, where '*' stands for any run of characters
// and '?' for any one character; every other character matches itself.
bool globMatch(const std::string& pattern, const std::string& text);

} // namespace hoxa
