#pragma once

// The paint request handed to a UI node's OnPaint.
class VQmtPaintEvent
{
};
