#pragma once

class VPlug;

// One frame of the chain of plugs through which a notification travelled to
// an owner plug, innermost first. A notification starts with no frame.
struct VPlugCallstack
{
    VPlugCallstack* mPrevious;
    VPlug* mPlug;
};
