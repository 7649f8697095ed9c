#pragma once

namespace hoxa {

class HxlInterpreter;

// The language's own commands: print, size, exists, eval,
// evalDeferred, strcmp, substring, toupper and tolower.
void registerHxlBuiltins(HxlInterpreter& interpreter);

} // namespace hoxa
