// Fuzz target for the HXL interpreter: every input is read as a script
// and run in a fresh interpreter with a small step budget, so that the
// parser, the evaluator and their limits all see hostile text.

#include "hxl/HxlInterpreter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    hoxa::HxlInterpreter hxl;
    hxl.setStepLimit(20000);
    hoxa::HxlValue result;
    hxl.run(std::string(reinterpret_cast<const char*>(data), size), result);
    return 0;
}
