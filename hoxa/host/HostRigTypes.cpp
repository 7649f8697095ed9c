#include "host/HostRigTypes.h"

#include "api/HFn.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostNodeType.h"
#include "host/HostTypeRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace hoxa {

namespace {

[[noreturn]] void broken(const std::string& what, const std::string& error)
{
    // The tables below are part of the program: a fault in them is a bug.
    std::fprintf(stderr, "hoxa: rig types: %s: %s\n", what.c_str(), error.c_str());
    std::abort();
}

void addTypes(HostTypeRegistry& registry, const char* name, int code, const char* base, bool dag, bool abstract,
              const char* spec)
{
    std::string error;
    if (!registry.registerNodeType(name, code, base, dag, abstract, spec, &error)) {
        broken(name, error);
    }
}

void addAttributes(HostTypeRegistry& registry, const char* type, const char* spec)
{
    std::string error;
    if (!registry.addAttributes(type, spec, &error)) {
        broken(type, error);
    }
}

// Adds children to a compound attribute that a core type declares.
void addChildren(HostTypeRegistry& registry, const char* type, const char* compound, const char* spec)
{
    HostNodeType* t = registry.findType(type);
    std::shared_ptr<HostAttribute> parent = t ? t->findAttribute(compound) : nullptr;
    if (!parent) {
        broken(type, std::string("no attribute ") + compound);
    }
    std::string error;
    auto children = HostAttributeSpec::parse(spec, &error);
    if (!error.empty()) {
        broken(type, error);
    }
    for (auto& child : children) {
        if (!parent->findInTree(child->name)) {
            parent->addChild(child);
        }
    }
}

} // namespace

void HostRigTypes::extend(HostTypeRegistry& registry)
{
    addTypes(registry, "ikSolver", HFn::kIkSolver, "dependNode", false, true,
             "maxIterations/mxi:int=2147483647;tolerance/tol:double=1e-05");
    addTypes(registry, "ikSCsolver", HFn::kIkSCsolver, "ikSolver", false, false, "");
    addTypes(registry, "ikRPsolver", HFn::kIkRPsolver, "ikSolver", false, false, "");
    addTypes(registry, "groupId", HFn::kGroupId, "dependNode", false, false, "groupId/id:int");
    addTypes(registry, "pairBlend", HFn::kPairBlend, "dependNode", false, false,
             "inTranslate1/it1:distance3;inRotate1/ir1:angle3;inTranslate2/it2:distance3;inRotate2/ir2:angle3;"
             "weight/w:double=1!k;rotInterpolation/ri:enum{euler,quaternion};"
             "outTranslate/ot:distance3!r;outRotate/or:angle3!r");
    addTypes(registry, "cacheFile", HFn::kCacheFile, "dependNode", false, false,
             "cachePath/cp:string;cacheName/cn:string;format/fm:string;enable/en:bool=1;channel/ch:string[];"
             "startFrame/sf:time;endFrame/ef:time;sourceStart/ss:time;sourceEnd/se:time;"
             "inRange/ir:bool=1;outCacheData/ocd:generic[]!r");

    addAttributes(registry, "objectSet", "usedBy/ub:message[]");
    addAttributes(registry, "joint",
                  "minRotDampRange/mnrd:angle3;minRotDampStrength/mnrs:double3;maxRotDampRange/mxrd:angle3;"
                  "maxRotDampStrength/mxrs:double3;smkJointName/sjn:string!h");
    addAttributes(registry, "ikHandle", "handleDirty/hdt:bool!h;snapEnable/snp:bool=1");
    addAttributes(registry, "smkEffector",
                  "effectorID/ei:int=-1;pivots/pvt:message[];auxEffector/aux:bool;handle/hnd:message[]");
    addAttributes(registry, "smkHandle",
                  "effectors/efs:message[];fkjoints/fkj:message[];stancePoseMatrix/spm:matrix[];expertMode/exm:bool;"
                  "usingPL55Rig/upl:bool;"
                  "activate/act:bool=1;stancePose/stp:string!h");
    addAttributes(registry, "skinCluster", "bindPose/bp:message;deformUserNormals/dun:bool=1");
    addAttributes(registry, "cluster", "weightedNode/wn:message;bindState/bs:int;clusterXforms/x:message;geomMatrix/gm:matrix[]");
    addAttributes(registry, "blendShape",
                  "inputTarget/it:compound[](inputTargetGroup/itg:compound[](inputTargetItem/iti:compound[]("
                  "inputGeomTarget/igt:generic,inputPointsTarget/ipt:pointArray,"
                  "inputComponentsTarget/ict:componentList)),baseWeights/bw:float[]);origin/or:enum{world,local}");

    // Constraints: the rotate order and joint orient of targets and of the
    // constrained object, and the pole vector's pivot.
    for (const char* type : {"orientConstraint", "parentConstraint"}) {
        addChildren(registry, type, "target",
                    "targetRotateOrder/tro:enum{xyz,yzx,zxy,xzy,yxz,zyx};targetJointOrient/tjo:angle3");
        addAttributes(registry, type,
                      "constraintRotateOrder/cro:enum{xyz,yzx,zxy,xzy,yxz,zyx};constraintJointOrient/cjo:angle3");
    }
    addAttributes(registry, "parentConstraint",
                  "interpType/int:enum{noFlip,average,shortest,longest,cache}=1;"
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3");
    addAttributes(registry, "aimConstraint",
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3;"
                  "constraintTranslate/ct:distance3;constraintRotateOrder/cro:enum{xyz,yzx,zxy,xzy,yxz,zyx};"
                  "constraintJointOrient/cjo:angle3");
    addAttributes(registry, "pointConstraint",
                  "constraintRotatePivot/crp:distance3;constraintRotateTranslate/crt:distance3");
    addAttributes(registry, "poleVectorConstraint", "pivotSpace/ps:matrix");

    // The sign of a point constraint's offset, and the rest position that
    // constraints hold for the axes they drive.
    addAttributes(registry, "pointConstraint", "constraintOffsetPolarity/cop:double=1!k");
    for (const char* type : {"pointConstraint", "parentConstraint"})
        addAttributes(registry, type, "enableRestPosition/erp:bool;restTranslate/rst:distance3");
    for (const char* type : {"orientConstraint", "parentConstraint", "aimConstraint"}) {
        if (std::string(type) != "parentConstraint")
            addAttributes(registry, type, "enableRestPosition/erp:bool");
        addAttributes(registry, type, "restRotate/rsrr:angle3");
    }
}

} // namespace hoxa
