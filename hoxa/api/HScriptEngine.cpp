#include "api/HScriptEngine.h"

HScriptEngine::~HScriptEngine() = default;
