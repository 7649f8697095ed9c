#pragma once

#include "api/HObject.h"

// A static attribute of the host's transforms, looked up when first used
// (the attribute objects exist once the type registry does).
class HPxStaticAttribute
{
public:
    explicit HPxStaticAttribute(const char* name) : mName(name) {}
    operator const HObject&() const;

private:
    const char* mName;
    mutable HObject mObject;
};

// The transform node as plug-in transforms derive from it; its static
// attributes can be used with any transform, e.g.
// HPlug(node, HPxTransform::worldMatrix).elementByLogicalIndex(0).
class HPxTransform
{
public:
    static const HPxStaticAttribute worldMatrix;
    static const HPxStaticAttribute worldInverseMatrix;
    static const HPxStaticAttribute parentMatrix;
    static const HPxStaticAttribute matrix;
    static const HPxStaticAttribute translate;
    static const HPxStaticAttribute rotate;
    static const HPxStaticAttribute scale;
    static const HPxStaticAttribute visibility;
};
