#pragma once

#include "base/core/VString.h"

class VQmtNode;
class VQmtScene;

// A length unit: how many centimetres one unit measures, plus a multiplier
// applied to the scaling of converted nodes (1 means none). A plain value.
class VQmtSystemUnit
{
public:
    // Keeps the scale factor and the multiplier as given.
    VQmtSystemUnit(double scaleFactor, double multiplier = 1.0);

    double GetScaleFactor() const { return mScaleFactor; }
    double GetMultiplier() const { return mMultiplier; }

    // Equal when both fields differ by at most 1e-6.
    bool operator==(const VQmtSystemUnit& other) const;
    bool operator!=(const VQmtSystemUnit& other) const { return !(*this == other); }

    // Factor that turns a length in this unit into a length in the target
    // unit. Both scale factors are kept away from zero, so a unit of scale 0
    // never gives a zero factor nor divides by zero.
    double GetConversionFactorTo(const VQmtSystemUnit& target) const;
    double GetConversionFactorFrom(const VQmtSystemUnit& source) const;
    static double GetConversionFactor(double a, double b);

    // The abbreviation ("cm") or the singular word ("centimeter") of a
    // preset unit; "custom unit" for any other unit.
    VString GetScaleFactorAsString(bool abbreviated = true) const;
    // The plural word ("Centimeters"); "Custom unit" for any other unit.
    VString GetScaleFactorAsString_Plurial() const;

    // Scene conversion (defined in VQmtSystemUnitConversion.cpp).
    struct VQmtUnitConversionOptions
    {
        // Light intensity curves follow the light's decay.
        bool mAdjustLightIntensity;
        // Deeper nodes that do not inherit their parent's scaling get their
        // scaling multiplied too.
        bool mScaleUninheritedNodes;
    };
    static const VQmtUnitConversionOptions DefaultConversionOptions;

    // Converts what lies below node from source into this unit: the direct
    // children's translations and scalings with their curves and pivots
    // (skipped in root mode, where a conversion root carries the scaling),
    // and the limits, skin clusters, lights and camera clip planes anywhere
    // below. Geometry is not touched.
    void ConvertChildren(VQmtNode* node, const VQmtSystemUnit& source, bool rootMode,
                         const VQmtUnitConversionOptions& options) const;
    void ConvertChildren(VQmtNode* node, const VQmtSystemUnit& source, const VQmtUnitConversionOptions& options) const;
    // Converts the whole scene from the unit recorded in its global settings
    // into this one: the scene root's children and what lies below them,
    // and the global matrices of every pose (and the local ones of the scene
    // root's children); the global settings then hold this unit's scale
    // factor. Nothing happens for a null scene or an unchanged unit.
    void ConvertScene(VQmtScene* scene, const VQmtUnitConversionOptions& options) const;
    // The same carried by a conversion root instead: the root gets the
    // scaling, the children below it keep their transforms. Nothing happens
    // for a node that is not a conversion root.
    void ConvertScene(VQmtScene* scene, VQmtNode* rootNode, const VQmtUnitConversionOptions& options) const;
    // Multiplies the default scaling of node (children false) or of its
    // direct children (true) by the multiplier, unless it is exactly 1.
    void ApplyMultiplier(VQmtNode* node, bool children) const;

    static const VQmtSystemUnit mm;
    static const VQmtSystemUnit cm;
    static const VQmtSystemUnit dm;
    static const VQmtSystemUnit m;
    static const VQmtSystemUnit km;
    static const VQmtSystemUnit Inch;
    static const VQmtSystemUnit Foot;
    static const VQmtSystemUnit Yard;
    static const VQmtSystemUnit Mile;

    // The nine presets in the order mm, cm, dm, m, km, Inch, Foot, Yard, Mile.
    static const VQmtSystemUnit* sPredefinedUnits;

private:
    // Index into the name table of the preset this unit equals, or -1.
    int FindPreset() const;

    double mScaleFactor;
    double mMultiplier;
};
