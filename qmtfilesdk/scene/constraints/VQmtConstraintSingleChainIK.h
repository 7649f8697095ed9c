#pragma once

#include "scene/constraints/VQmtConstraint.h"

class VQmtNode;

// An inverse-kinematics chain: its first and end joints (destinations of
// their properties), the effector that the end follows and the weighted
// pole-vector objects (sources of theirs), a pole vector, a twist and the
// solver settings. The library records the chain; it does not solve it.
class VQmtConstraintSingleChainIK : public VQmtConstraint
{
    QMT_OBJECT_DECLARE(VQmtConstraintSingleChainIK, VQmtConstraint)

public:
    // Integer values of "SolverType", "PoleVectorType" and "EvaluateTSAnim";
    // their users store 0 and 1, to which the library gives no meaning.
    enum ESolverType : int
    {
    };
    enum EPoleVectorType : int
    {
    };
    enum EEvalTS : int
    {
    };

    EConstraintType GetConstraintType() const override;
    VString GetTypeName() const override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    bool ConstructProperties(bool forceSet) override;

    // Each setter replaces the link; null leaves it empty.
    void SetFirstJointObject(VQmtObject* joint);
    VQmtObject* GetFirstJointObject() const;
    void SetEndJointObject(VQmtObject* joint);
    VQmtObject* GetEndJointObject() const;
    void SetEffectorObject(VQmtObject* effector);
    VQmtObject* GetEffectorObject() const;

    void AddPoleVectorObject(VQmtObject* object, double weight);
    int GetConstraintPoleVectorCount() const;
    VQmtObject* GetPoleVectorObject(int index) const;
    double GetPoleVectorObjectWeight(VQmtObject* object) const;

    void SetSolverType(ESolverType type);
    ESolverType GetSolverType() const;
    void SetPoleVectorType(EPoleVectorType type);
    EPoleVectorType GetPoleVectorType() const;
    void SetEvalTS(EEvalTS value);
    EEvalTS GetEvalTS() const;

    // The pole vector answers 1 as fourth component.
    void SetPoleVector(VQmtVector4 vector);
    VQmtVector4 GetPoleVector() const;
    void SetTwist(double twist);
    double GetTwist() const;
    void SetWeight(double weight);
    double GetWeight() const;
    void SetActive(bool active);
    bool GetActive() const;
    void SetLock(bool lock);
    bool GetLock() const;

    VQmtTypedProperty<bool> Active;
    VQmtTypedProperty<bool> Lock;
    VQmtProperty FirstJoint;        // "First Joint": destination 0
    VQmtProperty EndJoint;          // "End Joint": destination 0
    VQmtProperty Effector;          // "Effector": source 0
    VQmtProperty PoleVectorObjects; // "Pole Vector Object": the weighted objects
    VQmtProperty SolverType;
    VQmtProperty PoleVectorType;
    VQmtProperty EvaluateTSAnim;
    VQmtTypedProperty<qmtVectorTemplate3<double>> PoleVector;
    VQmtTypedProperty<double> Twist;
    VQmtTypedProperty<double> Weight;

protected:
    VQmtConstraintSingleChainIK(VQmtSdkManager& manager, const char* name);
    ~VQmtConstraintSingleChainIK() override;

private:
    static void SetEnum(VQmtProperty& property, int value);
    static int GetEnum(const VQmtProperty& property);
};
