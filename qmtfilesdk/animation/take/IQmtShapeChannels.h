#pragma once

class VFCurve;

// What a take node needs of a geometry with blend shapes (scene/ implements
// it): the curve of a shape's channel in a take.
class IQmtShapeChannels
{
public:
    virtual ~IQmtShapeChannels() = default;

    // The channel's curve of the shape at index in the named take (null: the
    // current take), made first when create is true; null when the shape has
    // no channel.
    virtual VFCurve* GetShapeChannel(int index, bool create = false, const char* takeName = nullptr) = 0;
};
