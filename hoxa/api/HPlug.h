#pragma once

#include "api/HDGContext.h"
#include "api/HObject.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "values/HostPlugAddress.h"

class HAngle;
class HDistance;
class HIntArray;
class HPlugArray;
class HTime;

// One attribute of one node: a value handle. Array plugs address their
// elements by sparse logical index; an element exists once it holds a
// value or a connection.
class HPlug
{
public:
    HPlug() = default;
    HPlug(const HObject& node, const HObject& attribute);
    explicit HPlug(const hoxa::HostPlugAddress& address) : mAddress(address) {}

    bool isNull(HStatus* status = nullptr) const;
    HObject node(HStatus* status = nullptr) const;
    HObject attribute(HStatus* status = nullptr) const;

    // "node.attr[2].child" with short attribute names.
    HString name(HStatus* status = nullptr) const;
    // The attribute part of the name (and the node name when asked).
    // Indices are always shown; the parents of a child are shown when the
    // full path is asked for or when an array element lies above it.
    HString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                        bool includeInstancedIndices = false, bool useAlias = false, bool useFullAttributePath = false,
                        bool useLongNames = false, HStatus* status = nullptr) const;
    // "node.longAttr[2].child": the plug's text for scripts.
    HString info(HStatus* status = nullptr) const;

    bool isArray(HStatus* status = nullptr) const;
    bool isElement(HStatus* status = nullptr) const;
    bool isCompound(HStatus* status = nullptr) const;
    bool isChild(HStatus* status = nullptr) const;
    bool isDynamic(HStatus* status = nullptr) const;
    bool isNetworked(HStatus* status = nullptr) const;
    // Source or destination of a connection (this plug exactly).
    bool isConnected(HStatus* status = nullptr) const;
    bool isSource(HStatus* status = nullptr) const;
    bool isDestination(HStatus* status = nullptr) const;
    bool isLocked(HStatus* status = nullptr) const;
    HStatus setLocked(bool locked);
    bool isKeyable(HStatus* status = nullptr) const;
    HStatus setKeyable(bool keyable);

    unsigned int numChildren(HStatus* status = nullptr) const;
    HPlug child(unsigned int index, HStatus* status = nullptr) const;
    HPlug child(const HObject& attribute, HStatus* status = nullptr) const;
    HPlug parent(HStatus* status = nullptr) const;
    HPlug array(HStatus* status = nullptr) const;

    unsigned int numElements(HStatus* status = nullptr) const;
    unsigned int evaluateNumElements(HStatus* status = nullptr) const { return numElements(status); }
    HPlug elementByLogicalIndex(unsigned int logicalIndex, HStatus* status = nullptr) const;
    HPlug elementByPhysicalIndex(unsigned int physicalIndex, HStatus* status = nullptr) const;
    HPlug operator[](unsigned int physicalIndex) const { return elementByPhysicalIndex(physicalIndex); }
    unsigned int logicalIndex(HStatus* status = nullptr) const;
    int getExistingArrayAttributeIndices(HIntArray& indices, HStatus* status = nullptr) const;
    unsigned int numConnectedElements(HStatus* status = nullptr) const;
    HPlug connectionByPhysicalIndex(unsigned int physicalIndex, HStatus* status = nullptr) const;
    unsigned int numConnectedChildren(HStatus* status = nullptr) const;
    // Chooses the logical index of the array at or above this plug whose
    // attribute is given (the nearest array when null).
    HStatus selectAncestorLogicalIndex(unsigned int index, const HObject& attribute = HObject::kNullObj);

    // Plugs connected to this one: the source feeding it (asDestination)
    // and the plugs it feeds (asSource). False when there are none.
    bool connectedTo(HPlugArray& plugs, bool asDestination, bool asSource, HStatus* status = nullptr) const;

    HStatus getValue(bool& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(char& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(short& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(int& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(float& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(double& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(HString& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(HObject& data, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(HDistance& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(HAngle& value, const HDGContext& context = HDGContext::fsNormal) const;
    HStatus getValue(HTime& value, const HDGContext& context = HDGContext::fsNormal) const;
    // getValue(double) of the first count children of a compound in turn,
    // into values[0..count); stops at the first that fails and answers why.
    HStatus getChildValues(double* values, unsigned int count, const HDGContext& context = HDGContext::fsNormal) const;

    HStatus setValue(bool value);
    HStatus setValue(char value);
    HStatus setValue(short value);
    HStatus setValue(int value);
    HStatus setValue(float value);
    HStatus setValue(double value);
    HStatus setValue(const HString& value);
    HStatus setValue(const char* value);
    HStatus setValue(const HObject& data);
    HStatus setValue(const HDistance& value);
    HStatus setValue(const HAngle& value);
    HStatus setValue(const HTime& value);

    bool asBool(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    int asInt(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    short asShort(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    char asChar(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    float asFloat(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    double asDouble(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    HString asString(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;
    HObject asHObject(const HDGContext& context = HDGContext::fsNormal, HStatus* status = nullptr) const;

    bool operator==(const HPlug& other) const { return mAddress == other.mAddress; }
    bool operator!=(const HPlug& other) const { return !(mAddress == other.mAddress); }

    const hoxa::HostPlugAddress& address() const { return mAddress; }
    // Host layer: what readNumber and getChildValues read, at an address the
    // caller keeps and rebuilds in place from plug to plug. The child reads
    // leave the address as they found it.
    static HStatus readNumberAt(const hoxa::HostPlugAddress& address, double& out,
                                const HDGContext& context = HDGContext::fsNormal);
    static HStatus readChildNumbersAt(hoxa::HostPlugAddress& address, double* values, unsigned int count,
                                      const HDGContext& context = HDGContext::fsNormal);
    // What setValue of a number and its writes through child(i) do, at such
    // an address: each child is written in turn up to the first failure.
    static HStatus writeNumberAt(const hoxa::HostPlugAddress& address, double value);
    static HStatus writeChildNumbersAt(hoxa::HostPlugAddress& address, const double* values, unsigned int count);
    // A plug's number as an integer plug answers it: 0 outside int's range.
    static int intOfNumber(double value);

private:
    HStatus readNumber(double& out, const HDGContext& context) const;
    // Reads the number and, on success only, stores convert(number) in value.
    template <class T, class Convert>
    HStatus readNumberAs(T& value, const HDGContext& context, Convert convert) const;
    HStatus writeNumber(double value);

    hoxa::HostPlugAddress mAddress;
};
