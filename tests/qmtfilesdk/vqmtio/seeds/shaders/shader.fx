#include "a.fxh"
  #  include <inc/b.fxh>
// #include "commented.h"
/* #include "blocked.h" */
const char* s = "#include \"quoted.h\"";
float4 main() : COLOR { return tint * a * b; }
