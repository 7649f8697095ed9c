#include "inc/b.fxh"
float a;
