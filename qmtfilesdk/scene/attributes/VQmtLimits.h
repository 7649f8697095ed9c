#pragma once

#include "base/math/VPLTransform.h"
#include "base/math/VQmtVector4.h"

#include <memory>

// One transform limit of a node (translation, rotation or scaling): the
// active switch, per-axis minimum and maximum switches and the minimum and
// maximum values. The values live in the node's VPLTransform; this object
// only reads and writes them.
class VQmtLimits
{
public:
    // The kinds of limit, each with its own record in a transform.
    enum ELimitKind : int
    {
        eTranslation = 0,
        eRotation = 1,
        eScaling = 2,
    };

    // A view onto a record that the caller keeps (a node's transform).
    explicit VQmtLimits(VPLTransform::LimitRecord* record);
    // A stand-alone limit that holds its own record: every switch off, the
    // minimum and maximum 0 (1 for scaling).
    explicit VQmtLimits(ELimitKind kind);

    // Copies the flags, minimum and maximum of another limit.
    VQmtLimits& operator=(const VQmtLimits& other);
    VQmtLimits(const VQmtLimits&) = delete;

    bool GetActive() const;
    void SetActive(bool active);

    void GetLimitMinActive(bool& x, bool& y, bool& z) const;
    void GetLimitMaxActive(bool& x, bool& y, bool& z) const;
    void SetLimitMinActive(bool x, bool y, bool z);
    void SetLimitMaxActive(bool x, bool y, bool z);
    // Whether any per-axis minimum or maximum switch is on; the active
    // switch does not count.
    bool HasAxisLimit() const;
    bool GetLimitSomethingActive() const { return HasAxisLimit(); }

    // x, y, z of the minimum or maximum; w is 0 (the record's w is not a limit).
    VQmtVector4 GetLimitMin() const;
    VQmtVector4 GetLimitMax() const;
    void SetLimitMin(VQmtVector4 value);
    void SetLimitMax(VQmtVector4 value);

    // Clamps x, y and z by the active per-axis switches: the minimum first,
    // then the maximum, so a maximum below the minimum wins.
    void Apply(VQmtVector4& value) const;

private:
    void SetBits(unsigned int first, bool x, bool y, bool z);

    std::unique_ptr<VPLTransform::LimitRecord> mOwnRecord;
    VPLTransform::LimitRecord* mRecord;
};
