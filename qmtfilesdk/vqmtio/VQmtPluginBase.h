#pragma once

#include "base/math/VgeAMatrix.h"

class VQmtNode;
class VQmtScene;

// Base of a host plug-in that moves scenes in and out of the library. It
// gives the plug-in one place to recognise the axis and unit conversion
// roots (the nodes named with "Qmt_Root" that the library puts below a
// scene's root), to decide which of them it keeps, and to apply a world
// transform to what it imports.
class VQmtPluginBase
{
public:
    VQmtPluginBase();
    virtual ~VQmtPluginBase();

    VQmtPluginBase(const VQmtPluginBase&) = delete;
    VQmtPluginBase& operator=(const VQmtPluginBase&) = delete;

    // Whether a node stands in for a conversion root; a derived class marks
    // such nodes here. False in the base.
    virtual bool IsAlternativeQmtRootNode(VQmtNode* node);
    virtual bool NeedQmtRoot(VQmtNode* node) = 0;
    virtual void ComputeWorldTransform(VgeAMatrix& matrix) = 0;
    virtual void CustomApplyWorldTransform(VQmtNode* node, VgeAMatrix& matrix, bool isIdentity) = 0;

    // Asks IsAlternativeQmtRootNode of each direct child of the scene's root.
    void MarkAlternativeQmtRoots(VQmtScene* scene);

    const char* GetRootNodePrefix() const { return mRootNodePrefix; }

    // Whether the 3x3 part and the translation of the matrix are each
    // within 0.0001 of the identity's; the fourth column is not looked at.
    static bool IsIdentity(const VgeAMatrix& matrix);

private:
    const char* mRootNodePrefix;
};
