#include "dialog/HWVScroll.h"

HWVScroll::HWVScroll() : HWidget() {}

HWVScroll::~HWVScroll() = default;
