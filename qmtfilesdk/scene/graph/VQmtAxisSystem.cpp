#include "scene/graph/VQmtAxisSystem.h"

namespace {

// +1 when (up, front) is (X, Y), (Y, Z) or (Z, X), else -1.
int Parity(int upAxis, int frontAxis)
{
    return (upAxis + 1) % 3 == frontAxis ? 1 : -1;
}

} // namespace

const VQmtAxisSystem VQmtAxisSystem::HoxaZUp(VQmtAxisSystem::eUpVector(3), VQmtAxisSystem::eFrontVector(-2),
                                             VQmtAxisSystem::RightHanded);
const VQmtAxisSystem VQmtAxisSystem::HoxaYUp(VQmtAxisSystem::eUpVector(2), VQmtAxisSystem::eFrontVector(2),
                                             VQmtAxisSystem::RightHanded);
const VQmtAxisSystem VQmtAxisSystem::Solvane(VQmtAxisSystem::eUpVector(3), VQmtAxisSystem::eFrontVector(-2),
                                             VQmtAxisSystem::RightHanded);
const VQmtAxisSystem VQmtAxisSystem::Poseturner(VQmtAxisSystem::eUpVector(2), VQmtAxisSystem::eFrontVector(2),
                                                VQmtAxisSystem::RightHanded);
const VQmtAxisSystem VQmtAxisSystem::OpenGL(VQmtAxisSystem::eUpVector(2), VQmtAxisSystem::eFrontVector(2),
                                            VQmtAxisSystem::RightHanded);
const VQmtAxisSystem VQmtAxisSystem::DirectX(VQmtAxisSystem::eUpVector(2), VQmtAxisSystem::eFrontVector(2),
                                             VQmtAxisSystem::LeftHanded);
const VQmtAxisSystem VQmtAxisSystem::Lightwave(VQmtAxisSystem::eUpVector(2), VQmtAxisSystem::eFrontVector(2),
                                               VQmtAxisSystem::LeftHanded);

VQmtAxisSystem::VQmtAxisSystem(eUpVector up, eFrontVector front, eCoorSystem handedness)
{
    Build(static_cast<int>(up), static_cast<int>(front), static_cast<int>(handedness));
}

VQmtAxisSystem::VQmtAxisSystem(ePreDefinedAxisSystem preset)
{
    // Built from the preset's constructor values rather than copied from the
    // static, so that a preset system may be built during static start-up.
    switch (static_cast<int>(preset)) {
    case eHoxaZUp:
    case eSolvane:
        Build(3, -2, RightHanded);
        break;
    case eDirectX:
    case eLightwave:
        Build(2, 2, LeftHanded);
        break;
    default:
        Build(2, 2, RightHanded);
        break;
    }
}

VQmtAxisSystem::VQmtAxisSystem(const VQmtAxisSystem& other) = default;
VQmtAxisSystem& VQmtAxisSystem::operator=(const VQmtAxisSystem& other) = default;
VQmtAxisSystem::~VQmtAxisSystem() = default;

void VQmtAxisSystem::Build(int up, int front, int handedness)
{
    const int upIndex = up < 0 ? -up : up;
    const int frontIndex = front < 0 ? -front : front;
    if (upIndex < 1 || upIndex > 3 || frontIndex < 1 || frontIndex > 2 || handedness < 0 || handedness > 1) {
        up = 2;
        front = 2;
        handedness = RightHanded;
    }

    mUpAxis = (up < 0 ? -up : up) - 1;
    mUpSign = up < 0 ? -1 : 1;
    int remaining[2];
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != mUpAxis)
            remaining[count++] = axis;
    }
    const int frontPick = (front < 0 ? -front : front) - 1;
    mFrontAxis = remaining[frontPick];
    mFrontSign = front < 0 ? -1 : 1;
    mCoorAxis = remaining[1 - frontPick];
    mCoorSign = mUpSign * mFrontSign * Parity(mUpAxis, mFrontAxis);
    if (handedness == LeftHanded)
        mCoorSign = -mCoorSign;
}

bool VQmtAxisSystem::operator==(const VQmtAxisSystem& other) const
{
    return mUpAxis == other.mUpAxis && mUpSign == other.mUpSign && mFrontAxis == other.mFrontAxis &&
           mFrontSign == other.mFrontSign && mCoorAxis == other.mCoorAxis && mCoorSign == other.mCoorSign;
}

VQmtAxisSystem::eUpVector VQmtAxisSystem::GetUpVector(int& sign) const
{
    sign = mUpSign;
    return static_cast<eUpVector>(mUpAxis + 1);
}

VQmtAxisSystem::eCoorSystem VQmtAxisSystem::GetCoorSystem() const
{
    return mCoorSign * mUpSign * mFrontSign * Parity(mUpAxis, mFrontAxis) == 1 ? RightHanded : LeftHanded;
}

VQmtMatrix VQmtAxisSystem::GetBasis() const
{
    VQmtMatrix basis;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            basis.Set(i, j, 0.0);
    basis.Set(0, mCoorAxis, mCoorSign);
    basis.Set(1, mUpAxis, mUpSign);
    basis.Set(2, mFrontAxis, mFrontSign);
    basis.Set(3, 3, 1.0);
    return basis;
}

void VQmtAxisSystem::GetConversionMatrix(const VQmtAxisSystem& source, VQmtMatrix& matrix) const
{
    const VQmtMatrix S = source.GetBasis();
    const VQmtMatrix T = GetBasis();
    // The rows of S are signed unit vectors: its inverse is its transpose.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int n = 0; n < 3; ++n)
                sum += S.Get(n, i) * T.Get(n, j);
            matrix.Set(i, j, sum);
        }
    }
    for (int j = 0; j < 3; ++j)
        matrix.Set(3, j, 0.0);
}

void VQmtAxisSystem::GetFields(int fields[6]) const
{
    fields[0] = mUpAxis;
    fields[1] = mUpSign;
    fields[2] = mFrontAxis;
    fields[3] = mFrontSign;
    fields[4] = mCoorAxis;
    fields[5] = mCoorSign;
}

bool VQmtAxisSystem::AreValidFields(const int fields[6])
{
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 6; i += 2) {
        const int axis = fields[i];
        const int sign = fields[i + 1];
        if (axis < 0 || axis > 2 || seen[axis] || (sign != 1 && sign != -1))
            return false;
        seen[axis] = true;
    }
    return true;
}

bool VQmtAxisSystem::SetFields(const int fields[6])
{
    if (!AreValidFields(fields))
        return false;
    mUpAxis = fields[0];
    mUpSign = fields[1];
    mFrontAxis = fields[2];
    mFrontSign = fields[3];
    mCoorAxis = fields[4];
    mCoorSign = fields[5];
    return true;
}
