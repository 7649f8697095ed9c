#pragma once

#include "object/VQmtObject.h"
#include "object/properties/VQmtTypedProperty.h"
#include "scene/graph/VQmtAxisSystem.h"
#include "base/math/VQmtSystemUnit.h"

// The scene object that records the scene's axis system and length unit as
// ordinary properties, so that files store and restore them like any other
// object's.
class VQmtGlobalSettings : public VQmtObject
{
    QMT_OBJECT_DECLARE(VQmtGlobalSettings, VQmtObject)

public:
    static const double sDefaultScaleFactor;

    using VQmtObject::Construct;
    bool ConstructProperties(bool forceSet) override;
    void Construct(const VQmtObject* from) override;
    // Creation through the class registry with a clone source.
    virtual void Construct(const VQmtGlobalSettings* from);

    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

    // The axis system of the six axis properties. Properties that do not
    // describe an axis system (as a damaged file may leave them) give the
    // default axis system; HasValidAxisProperties tells which case holds.
    VQmtAxisSystem GetAxisSystem();
    void SetAxisSystem(const VQmtAxisSystem& axisSystem);
    bool HasValidAxisProperties() const;

    // The unit of "UnitScaleFactor", with multiplier 1.
    VQmtSystemUnit GetSystemUnit() const;
    // Stores the unit's scale factor; its multiplier is not kept.
    void SetSystemUnit(const VQmtSystemUnit& unit);

    void AxisSystemToProperties();
    void PropertiesToAxisSystem();
    void Init();

    VQmtGlobalSettings& operator=(const VQmtGlobalSettings& other);

    VQmtTypedProperty<int> UpAxis;
    VQmtTypedProperty<int> UpAxisSign;
    VQmtTypedProperty<int> FrontAxis;
    VQmtTypedProperty<int> FrontAxisSign;
    VQmtTypedProperty<int> CoordAxis;
    VQmtTypedProperty<int> CoordAxisSign;
    VQmtTypedProperty<double> UnitScaleFactor;

protected:
    VQmtGlobalSettings(VQmtSdkManager& manager, const char* name);
    ~VQmtGlobalSettings() override;

private:
    void ReadAxisProperties(int fields[6]) const;

    VQmtAxisSystem mAxisSystem;
};
