/*
 * Reads and writes a transform's attributes, both one by one and as a whole HTransformationMatrix.
 * Most access goes through NodePlugs, which points one reusable address at each named attribute in
 * turn. Rotation depends on two plugs, "rotate" and "rotateOrder", so the rotation methods read or
 * write the order before the angles. The balanced setters for pivots and rotate axis read the old
 * state first, then store a compensating value so the node stays where it was. Limits are reached
 * through a table that maps a limit kind to its value and enable attributes.
 */
#include "api/HFnTransform.h"

#include "api/HPlug.h"
#include "host/HostNode.h"
#include "host/HostNodeType.h"
#include "host/HostSession.h"
#include "host/HostTransformTypes.h"

namespace {

HMatrix identityMatrix()
{
    return HMatrix();
}

// The plug counts orders from 0 and the enum from 1: plug 2 becomes enum value 3, and the writers
// subtract 1 to get 2 back. A plug value outside 0 to 5, such as 7, is read as kXYZ.
HTransformationMatrix::RotationOrder orderFromPlug(int value)
{
    if (value < 0 || value > 5) {
        return HTransformationMatrix::kXYZ;
    }
    return static_cast<HTransformationMatrix::RotationOrder>(value + 1);
}

// Writers check this first, so that order - 1 stays within the 0 to 5 that orderFromPlug accepts.
bool validOrder(HTransformationMatrix::RotationOrder order)
{
    return order >= HTransformationMatrix::kXYZ && order <= HTransformationMatrix::kZYX;
}

// Plugs of one node read and written through one address, rebuilt in
// place for each attribute: a run of reads or writes makes no address and
// no allocation per plug. Each read or write fails, and each write stores
// and records, as it would through the node's HPlug (plugNamed, then child
// and setValue).
class NodePlugs
{
public:
    explicit NodePlugs(std::shared_ptr<hoxa::HostNode> node) : mAddress(std::move(node), {})
    {
        // A compound and the child level its reads and writes add.
        mAddress.levels().reserve(2);
    }

    HStatus writeNumber(const char* name, double value)
    {
        return select(name) ? HPlug::writeNumberAt(mAddress, value) : HStatus::kInvalidParameter;
    }
    HStatus write3(const char* name, const double value[3])
    {
        return select(name) ? HPlug::writeChildNumbersAt(mAddress, value, 3) : HStatus::kInvalidParameter;
    }

    HStatus readNumber(const char* name, double& out)
    {
        // If the attribute can't be selected, out is not touched, so callers that ignore the
        // status preset it.
        return select(name) ? HPlug::readNumberAt(mAddress, out) : HStatus::kInvalidParameter;
    }
    HStatus read3(const char* name, double out[3])
    {
        return select(name) ? HPlug::readChildNumbersAt(mAddress, out, 3) : HStatus::kInvalidParameter;
    }
    // The rotation order plug as HFnTransform::rotationOrder answers it.
    HTransformationMatrix::RotationOrder rotationOrder(HStatus& status)
    {
        double value = 0;
        status = readNumber("rotateOrder", value);
        if (!status) {
            // An unreadable plug gives kInvalid, unlike a readable but out-of-range one, which
            // gives kXYZ.
            return HTransformationMatrix::kInvalid;
        }
        return orderFromPlug(HPlug::intOfNumber(value));
    }

private:
    // Addresses the plug of the named attribute: false when the node is
    // gone or has no such attribute.
    bool select(const char* name)
    {
        const auto& node = mAddress.node();
        if (!node) {
            return false;
        }
        // Reusing one string keeps its buffer from one attribute to the next.
        mName.assign(name);
        const auto attribute = node->findAttribute(mName);
        // The levels are rebuilt for this attribute on each call, so an address left by the
        // previous read or write is not reused. The null test has to come before levelsTo.
        return attribute && hoxa::HostPlugAddress::levelsTo(attribute, mAddress.levels());
    }

    hoxa::HostPlugAddress mAddress;
    std::string mName;
};

// The angles mean nothing without their order, so a failed order read returns at once with order
// set to kInvalid and angles untouched.
HStatus readRotation(NodePlugs& reader, double angles[3], HTransformationMatrix::RotationOrder& order)
{
    HStatus s;
    order = reader.rotationOrder(s);
    return s ? reader.read3("rotate", angles) : s;
}

HQuaternion readOrientation(NodePlugs& reader, HStatus* status)
{
    // Zeros make a failed read come out as no extra orientation.
    double ra[3] = {0, 0, 0};
    HStatus s = reader.read3("rotateAxis", ra);
    hSetStatus(status, s);
    return HEulerRotation(ra[0], ra[1], ra[2]).asQuaternion();
}

HVector readVectorOf(NodePlugs& reader, const char* name, HStatus* status)
{
    double v[3] = {0, 0, 0};
    hSetStatus(status, reader.read3(name, v));
    return HVector(v);
}

HPoint pointOf(const HVector& v)
{
    return HPoint(v.x, v.y, v.z);
}

} // namespace

HFnTransform::HFnTransform(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnTransform::HFnTransform(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnTransform::type() const
{
    return HFn::kTransform;
}

HObject HFnTransform::create(const HObject& parent, HStatus* status)
{
    HStatus s;
    HObject node = HFnDagNode::create(HString("transform"), parent, &s);
    if (!s) {
        hSetStatus(status, s);
        return HObject();
    }
    hSetStatus(status, setObject(node));
    return node;
}

// Builds a new address for each call; methods that touch several attributes keep one NodePlugs
// instead.
HStatus HFnTransform::read3(const char* name, double out[3]) const
{
    return NodePlugs(hostNode()).read3(name, out);
}

HStatus HFnTransform::write3(const char* name, const double value[3])
{
    return NodePlugs(hostNode()).write3(name, value);
}

HVector HFnTransform::readVector(const char* name, HStatus* status) const
{
    NodePlugs reader(hostNode());
    return readVectorOf(reader, name, status);
}

HStatus HFnTransform::writeVector(const char* name, double x, double y, double z)
{
    double v[3] = {x, y, z};
    return write3(name, v);
}

// Moves a pivot and, if balance is set, changes its translation so that the node does not shift.
// The around callable supplies the matrix applied about the pivot and runs only when balancing. As
// a template defined here, it can be instantiated with the callers' lambdas only in this source
// file.
template <class Around>
HStatus HFnTransform::movePivot(const char* pivot, const char* pivotTranslate, const HPoint& point, bool balance,
                                Around around)
{
    HStatus s;
    const HVector old = readVector(pivot, &s);
    if (!s) {
        return s;
    }
    if (balance) {
        HVector d = point - HPoint(old.x, old.y, old.z);
        // This is d * (I - M). With a scale of 2 along x and d = (1,0,0), d * M is (2,0,0) and
        // moved is (-1,0,0), so the pivot translation grows by (1,0,0) to cancel the shift.
        HVector moved = d - d * around();
        HVector translation = readVector(pivotTranslate, nullptr) - moved;
        // The compensation is written before the pivot; if it fails, the pivot keeps its old
        // value.
        s = writeVector(pivotTranslate, translation.x, translation.y, translation.z);
        if (!s) {
            return s;
        }
    }
    return writeVector(pivot, point.x, point.y, point.z);
}

HMatrix HFnTransform::pivotRotation() const
{
    double ra[3] = {0, 0, 0};
    read3("rotateAxis", ra);
    HEulerRotation r;
    getRotation(r);
    HMatrix jo = identityMatrix();
    double angles[3];
    // Only joints carry this extra orientation; for other nodes jo stays the identity and drops
    // out of the product.
    if (hasObj(HFn::kJoint) && read3("jointOrient", angles)) {
        jo = HEulerRotation(angles[0], angles[1], angles[2]).asMatrix();
    }
    // Vectors multiply from the left, so the rotate axis applies first, then the rotation, then
    // the joint orientation.
    return HEulerRotation(ra[0], ra[1], ra[2]).asMatrix() * r.asMatrix() * jo;
}

HTransformationMatrix HFnTransform::transformation(HStatus* status) const
{
    HTransformationMatrix m;
    if (mObject.isNull()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return m;
    }
    // Every value is read through one reader of the node.
    NodePlugs reader(hostNode());
    HStatus s;
    double v[3];
    s = reader.read3("translate", v);
    m.setTranslation(HVector(v), HSpace::kTransform);
    double angles[3];
    HTransformationMatrix::RotationOrder order = HTransformationMatrix::kXYZ;
    readRotation(reader, angles, order);
    m.setRotation(angles, order);
    // v is shared by several reads, so it is passed on only after success; otherwise the
    // translation could end up as the scale. On failure m keeps its own default.
    if (reader.read3("scale", v)) {
        m.setScale(v, HSpace::kTransform);
    }
    if (reader.read3("shear", v)) {
        m.setShear(v, HSpace::kTransform);
    }
    m.setRotateOrientation(readOrientation(reader, nullptr), HSpace::kTransform, false);
    double jo[3];
    if (hasObj(HFn::kJoint) && reader.read3("jointOrient", jo)) {
        m.setJointOrientation(HEulerRotation(jo[0], jo[1], jo[2]).asQuaternion());
    }
    // balance is false because the stored pivot and its translation are both copied as they are;
    // compensating would alter values that already belong together.
    m.setRotatePivot(pointOf(readVectorOf(reader, "rotatePivot", nullptr)), HSpace::kTransform, false);
    m.setRotatePivotTranslation(readVectorOf(reader, "rotatePivotTranslate", nullptr), HSpace::kTransform);
    m.setScalePivot(pointOf(readVectorOf(reader, "scalePivot", nullptr)), HSpace::kTransform, false);
    m.setScalePivotTranslation(readVectorOf(reader, "scalePivotTranslate", nullptr), HSpace::kTransform);
    hSetStatus(status, s);
    return m;
}

// Writes the parts one after another and stops at the first failure. Parts already written stay
// written, so a failed call can leave the node with a mix of old and new values.
HStatus HFnTransform::set(const HTransformationMatrix& m)
{
    if (mObject.isNull()) {
        return HStatus::kInvalidParameter;
    }
    HStatus s = setTranslation(m.getTranslation(HSpace::kTransform), HSpace::kTransform);
    double angles[3];
    HTransformationMatrix::RotationOrder order = HTransformationMatrix::kXYZ;
    m.getRotation(angles, order);
    if (s) {
        s = setRotation(angles, order);
    }
    double v[3];
    m.getScale(v, HSpace::kTransform);
    if (s) {
        s = setScale(v);
    }
    m.getShear(v, HSpace::kTransform);
    if (s) {
        s = setShear(v);
    }
    if (s) {
        // Must not balance: that would recompute the rotation stored just above instead of keeping
        // the one from m.
        s = setRotateOrientation(m.rotateOrientation(HSpace::kTransform), HSpace::kTransform, false);
    }
    if (s && hasObj(HFn::kJoint)) {
        // "jointOrient" is stored as plain angles and read back in XYZ order, so the decomposition
        // uses XYZ whatever the node's rotation order is.
        HEulerRotation e = HEulerRotation::decompose(m.jointOrientation().asMatrix(), HEulerRotation::kXYZ);
        double jo[3] = {e.x, e.y, e.z};
        s = write3("jointOrient", jo);
    }
    if (s) {
        s = setRotatePivot(m.rotatePivot(HSpace::kTransform), HSpace::kTransform, false);
    }
    if (s) {
        s = setRotatePivotTranslation(m.rotatePivotTranslation(HSpace::kTransform), HSpace::kTransform);
    }
    if (s) {
        s = setScalePivot(m.scalePivot(HSpace::kTransform), HSpace::kTransform, false);
    }
    if (s) {
        s = setScalePivotTranslation(m.scalePivotTranslation(HSpace::kTransform), HSpace::kTransform);
    }
    return s;
}

HVector HFnTransform::getTranslation(HSpace::Space space, HStatus* status) const
{
    return translation(space, status);
}

HVector HFnTransform::translation(HSpace::Space, HStatus* status) const
{
    return readVector("translate", status);
}

HStatus HFnTransform::setTranslation(const HVector& vector, HSpace::Space)
{
    return writeVector("translate", vector.x, vector.y, vector.z);
}

HStatus HFnTransform::translateBy(const HVector& vector, HSpace::Space space)
{
    HStatus s;
    HVector t = translation(space, &s);
    // A failed read yields a zero vector; adding to it would replace the translation by the step
    // alone, so the write is skipped.
    return s ? setTranslation(t + vector, space) : s;
}

HStatus HFnTransform::getScale(double scale[3]) const
{
    return read3("scale", scale);
}

HStatus HFnTransform::setScale(const double scale[3])
{
    return write3("scale", scale);
}

HStatus HFnTransform::getShear(double shear[3]) const
{
    return read3("shear", shear);
}

HStatus HFnTransform::setShear(const double shear[3])
{
    return write3("shear", shear);
}

HStatus HFnTransform::getRotation(HEulerRotation& rotation) const
{
    double angles[3];
    HTransformationMatrix::RotationOrder order = HTransformationMatrix::kXYZ;
    HStatus s = getRotation(angles, order);
    if (s) {
        // The two classes have their own order enums, so the order is converted and not cast. On
        // failure the caller's rotation is unchanged.
        rotation = HEulerRotation(angles[0], angles[1], angles[2], HTransformationMatrix::toEulerOrder(order));
    }
    return s;
}

HStatus HFnTransform::getRotation(double angles[3], HTransformationMatrix::RotationOrder& order) const
{
    NodePlugs reader(hostNode());
    return readRotation(reader, angles, order);
}

HStatus HFnTransform::getRotation(HQuaternion& quaternion, HSpace::Space) const
{
    HEulerRotation e;
    HStatus s = getRotation(e);
    if (s) {
        // The node's rotation order is already folded into the quaternion, so callers need not ask
        // for it.
        quaternion = e.asQuaternion();
    }
    return s;
}

HStatus HFnTransform::setRotation(const double angles[3], HTransformationMatrix::RotationOrder order)
{
    if (!validOrder(order)) {
        return HStatus::kInvalidParameter;
    }
    NodePlugs plugs(hostNode());
    // The order goes first, and if it can't be written the angles are not stored under the wrong
    // order. kZYX, enum value 6, is stored as 5.
    const HStatus s = plugs.writeNumber("rotateOrder", static_cast<int>(order) - 1);
    return s ? plugs.write3("rotate", angles) : s;
}

// Also changes the node's rotation order to that of the argument; the quaternion overload keeps
// the node's order.
HStatus HFnTransform::setRotation(const HEulerRotation& rotation)
{
    double angles[3] = {rotation.x, rotation.y, rotation.z};
    return setRotation(angles, HTransformationMatrix::fromEulerOrder(rotation.order));
}

HStatus HFnTransform::setRotation(const HQuaternion& quaternion, HSpace::Space)
{
    HStatus s;
    HTransformationMatrix::RotationOrder order = rotationOrder(&s);
    if (!s) {
        return s;
    }
    // The quaternion is normalized and split into angles for the order the node already has, so
    // only "rotate" needs writing.
    HEulerRotation e =
        HEulerRotation::decompose(quaternion.normal().asMatrix(), HTransformationMatrix::toEulerOrder(order));
    double angles[3] = {e.x, e.y, e.z};
    return write3("rotate", angles);
}

HStatus HFnTransform::getRotationQuaternion(double& x, double& y, double& z, double& w, HSpace::Space space) const
{
    HQuaternion q;
    HStatus s = getRotation(q, space);
    if (s) {
        x = q.x;
        y = q.y;
        z = q.z;
        w = q.w;
    }
    return s;
}

HStatus HFnTransform::setRotationQuaternion(double x, double y, double z, double w, HSpace::Space space)
{
    // A zero quaternion has no length to normalize by and describes no rotation, so it is refused
    // before setRotation normalizes it.
    if (x == 0 && y == 0 && z == 0 && w == 0) {
        return HStatus::kInvalidParameter;
    }
    return setRotation(HQuaternion(x, y, z, w), space);
}

HTransformationMatrix::RotationOrder HFnTransform::rotationOrder(HStatus* status) const
{
    HStatus s;
    const HTransformationMatrix::RotationOrder order = NodePlugs(hostNode()).rotationOrder(s);
    hSetStatus(status, s);
    return order;
}

HStatus HFnTransform::setRotationOrder(HTransformationMatrix::RotationOrder order, bool reorder)
{
    if (!validOrder(order)) {
        return HStatus::kInvalidParameter;
    }
    HQuaternion q;
    // The orientation has to be captured while the old order is still in place; the same angles
    // read under the new order would describe another rotation.
    HStatus s = getRotation(q);
    if (!s) {
        return s;
    }
    s = NodePlugs(hostNode()).writeNumber("rotateOrder", static_cast<int>(order) - 1);
    if (s && reorder) {
        // setRotation reads the order just written and finds new angles for the same orientation.
        // Without reorder the three angles stay and the orientation may change.
        s = setRotation(q);
    }
    return s;
}

HQuaternion HFnTransform::rotateOrientation(HSpace::Space, HStatus* status) const
{
    NodePlugs reader(hostNode());
    return readOrientation(reader, status);
}

HStatus HFnTransform::setRotateOrientation(const HQuaternion& quaternion, HSpace::Space, bool balance)
{
    if (quaternion.x == 0 && quaternion.y == 0 && quaternion.z == 0 && quaternion.w == 0) {
        return HStatus::kInvalidParameter;
    }
    HQuaternion before;
    if (balance) {
        // The node keeps its orientation: the rotation takes up the change.
        HStatus s;
        HQuaternion old = rotateOrientation(HSpace::kTransform, &s);
        if (!s || !(s = getRotation(before))) {
            return s;
        }
        // The combined orientation, axis first and then rotation, is taken before "rotateAxis"
        // changes.
        before = old * before;
    }
    HEulerRotation e = HEulerRotation::decompose(quaternion.normal().asMatrix(), HEulerRotation::kXYZ);
    double ra[3] = {e.x, e.y, e.z};
    HStatus s = write3("rotateAxis", ra);
    if (s && balance) {
        // Solves new axis * rotation = before for the rotation. If the old axis is zero, the
        // rotation is 30 degrees about z and the new axis is 10 degrees about z, the rotation
        // becomes 20 degrees.
        s = setRotation(quaternion.normal().inverse() * before);
    }
    return s;
}

HPoint HFnTransform::rotatePivot(HSpace::Space, HStatus* status) const
{
    return pointOf(readVector("rotatePivot", status));
}

HStatus HFnTransform::setRotatePivot(const HPoint& point, HSpace::Space, bool balance)
{
    // Moving the pivot by d moves the node by d * (I - M), M the rotation
    // about it.
    return movePivot("rotatePivot", "rotatePivotTranslate", point, balance, [this] { return pivotRotation(); });
}

HVector HFnTransform::rotatePivotTranslation(HSpace::Space, HStatus* status) const
{
    return readVector("rotatePivotTranslate", status);
}

HStatus HFnTransform::setRotatePivotTranslation(const HVector& vector, HSpace::Space)
{
    return writeVector("rotatePivotTranslate", vector.x, vector.y, vector.z);
}

HPoint HFnTransform::scalePivot(HSpace::Space, HStatus* status) const
{
    return pointOf(readVector("scalePivot", status));
}

HStatus HFnTransform::setScalePivot(const HPoint& point, HSpace::Space, bool balance)
{
    // About the scale pivot the node moves by d * (I - S), S its scale and
    // shear.
    return movePivot("scalePivot", "scalePivotTranslate", point, balance, [this] {
        // Unit scale and zero shear are presets that leave the matrix an identity if the reads
        // fail.
        double sc[3] = {1, 1, 1};
        double sh[3] = {0, 0, 0};
        getScale(sc);
        getShear(sh);
        HMatrix ss;
        for (int i = 0; i < 3; ++i) {
            ss.matrix[i][i] = sc[i];
        }
        HMatrix shear;
        shear.matrix[1][0] = sh[0];
        shear.matrix[2][0] = sh[1];
        shear.matrix[2][1] = sh[2];
        // Scale applies before shear. With y scale 2 and sh[0] = 0.5, (0,1,0) becomes (0,2,0) and
        // then (1,2,0).
        return ss * shear;
    });
}

HVector HFnTransform::scalePivotTranslation(HSpace::Space, HStatus* status) const
{
    return readVector("scalePivotTranslate", status);
}

HStatus HFnTransform::setScalePivotTranslation(const HVector& vector, HSpace::Space)
{
    return writeVector("scalePivotTranslate", vector.x, vector.y, vector.z);
}

// Finds the attribute names for a limit kind; false for a null object or when the table has no
// entry, in which case callers must not use the names.
bool HFnTransform::limitPlugs(LimitType kind, const char** value, const char** enable) const
{
    return !mObject.isNull() && hoxa::HostTransformTypes::limitAttributes(static_cast<int>(kind), value, enable);
}

bool HFnTransform::isLimited(LimitType kind, HStatus* status) const
{
    const char* value = nullptr;
    const char* enable = nullptr;
    if (!limitPlugs(kind, &value, &enable)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    HStatus s;
    HPlug p = plugNamed(enable, &s);
    bool on = false;
    if (s) {
        s = p.getValue(on);
    }
    hSetStatus(status, s);
    // false stands for both a disabled limit and a failed read; status tells which.
    return s && on;
}

// Gives the stored limit whether or not it is enabled.
double HFnTransform::limitValue(LimitType kind, HStatus* status) const
{
    const char* value = nullptr;
    const char* enable = nullptr;
    if (!limitPlugs(kind, &value, &enable)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0.0;
    }
    HStatus s;
    HPlug p = plugNamed(value, &s);
    double d = 0.0;
    if (s) {
        s = p.getValue(d);
    }
    hSetStatus(status, s);
    return d;
}

// Reads many limits through one address. The three arrays must hold at least count entries, and
// there is no status: a limit that can't be read counts as off.
void HFnTransform::readLimits(const LimitType kinds[], unsigned int count, bool limited[], double values[]) const
{
    NodePlugs reader(hostNode());
    for (unsigned int i = 0; i < count; ++i) {
        const char* value = nullptr;
        const char* enable = nullptr;
        double on = 0.0;
        limited[i] = limitPlugs(kinds[i], &value, &enable) && reader.readNumber(enable, on) && on != 0.0;
        // A value is read only for an enabled limit, so values[i] is left as the caller set it
        // when limited[i] is false. An enabled limit whose value can't be read gives 0.0.
        if (limited[i] && !reader.readNumber(value, values[i])) {
            values[i] = 0.0;
        }
    }
}

// Stores the value without switching the limit on; enableLimit does that separately.
HStatus HFnTransform::setLimit(LimitType kind, double limit)
{
    const char* value = nullptr;
    const char* enable = nullptr;
    if (!limitPlugs(kind, &value, &enable)) {
        return HStatus::kInvalidParameter;
    }
    return NodePlugs(hostNode()).writeNumber(value, limit);
}

HStatus HFnTransform::enableLimit(LimitType kind, bool on)
{
    const char* value = nullptr;
    const char* enable = nullptr;
    if (!limitPlugs(kind, &value, &enable)) {
        return HStatus::kInvalidParameter;
    }
    // The flag is written as a number, matching readLimits, which takes a nonzero value as on.
    return NodePlugs(hostNode()).writeNumber(enable, on ? 1.0 : 0.0);
}
