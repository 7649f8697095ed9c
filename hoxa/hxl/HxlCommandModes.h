#pragma once

#include "hxl/HxlCommandSpec.h"

namespace hoxa {

// The mode sets that command specs are declared with.
inline constexpr unsigned kCreate = HxlCommandSpec::kCreateMode;
inline constexpr unsigned kCreateQuery = HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode;
inline constexpr unsigned kAllModes =
    HxlCommandSpec::kCreateMode | HxlCommandSpec::kEditMode | HxlCommandSpec::kQueryMode;

} // namespace hoxa
