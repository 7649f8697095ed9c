/*
 * Answers which type codes derive from which, and holds the node types with their attributes.
 * Codes form a graph in mBases, filled by declareCode and by registerNodeType when a type has a
 * base; derivesFrom walks it and remembers the answers per thread until basesChanged moves the
 * generation on. Node types sit in mTypes in registration order, so a base has to be registered
 * before the types built on it. The constructor fills everything through registerBuiltins: bare
 * codes first, then the node type table, then the extend calls of other host classes. The
 * mOwnTypes flag decides whether attribute texts are parsed at once or handed over unparsed.
 */
#include "host/HostTypeRegistry.h"
#include "base/core/VThreadScratch.h"

#include "api/HFn.h"
#include "host/HostAnimCurve.h"
#include "host/HostGeometryTypes.h"
#include "host/HostAttribute.h"
#include "host/HostAttributeSpec.h"
#include "host/HostMesh.h"
#include "host/HostNodeType.h"
#include "host/HostRigTypes.h"
#include "host/HostTransformTypes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace hoxa {

HostTypeRegistry& HostTypeRegistry::instance()
{
    // A function-local static is built once, on the first call, even when several threads arrive
    // together; the others wait until the built-in types are registered.
    static HostTypeRegistry registry;
    return registry;
}

HostTypeRegistry::HostTypeRegistry()
{
    registerBuiltins();
}

// The name is replaced but the bases are appended, so declaring a code twice leaves it with the
// last name and the bases of both calls. The bases need not be declared yet: they are plain codes,
// looked up when a question is asked.
void HostTypeRegistry::declareCode(int code, const std::string& name, const std::vector<int>& bases)
{
    mCodeNames[code] = name;
    // Indexing creates the entry even when there are no bases, as for kBase, which ends up with an
    // empty list.
    auto& list = mBases[code];
    for (int b : bases) {
        list.push_back(b);
    }
    // Has to follow the writes above: answers remembered before them, the negative ones included,
    // may no longer hold.
    basesChanged();
}

// Tries the two answers that need no graph, then this thread's memo, then the walk. A code counts
// as deriving from itself, which walkBases alone would not report.
bool HostTypeRegistry::derivesFrom(int code, int target) const
{
    if (code == target) {
        return true;
    }
    // Any code but kInvalid derives from kBase without a lookup, even one that was never declared,
    // so a missing link to kBase in mBases does not change this answer.
    if (target == HFn::kBase && code != HFn::kInvalid) {
        return true;
    }
    // The answers hold for one registry at one generation. The null registry pointer makes a fresh
    // memo fail the comparison below, so it is claimed before its first use.
    struct Memo
    {
        const HostTypeRegistry* registry = nullptr;
        unsigned generation = 0;
        std::unordered_map<uint64_t, bool> answers;
    };
    Memo& memo = VThreadScratch<Memo, HostTypeRegistry>::Get();
    // The acquire pairs with the release in basesChanged: a thread that reads the new number also
    // sees the base lists written before it. Reading it ahead of the walk matters too, since an
    // answer worked out across a change is then filed under the old number and dropped on the next
    // call.
    const unsigned generation = mBasesGeneration.load(std::memory_order_acquire);
    if (memo.registry != this || memo.generation != generation) {
        memo.answers.clear();
        memo.registry = this;
        memo.generation = generation;
    }
    // Packs the pair into one key, code in the upper 32 bits and target in the lower: code 2 and
    // target 3 give 0x0000000200000003. The order counts, as derivation is not symmetric. Going
    // through uint32_t keeps a negative target from sign-extending over the code's half.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(code)) << 32) | static_cast<uint32_t>(target);
    auto known = memo.answers.find(key);
    if (known != memo.answers.end()) {
        return known->second;
    }
    const bool answer = walkBases(code, target);
    // False is stored as well as true, which is why every new link in mBases must be followed by
    // basesChanged.
    memo.answers.emplace(key, answer);
    return answer;
}

// Moves the generation on, which empties no memo by itself: each thread notices the new number at
// its next derivesFrom call that reaches the memo and clears its own answers there. Call it after
// mBases has been written, not before, or a thread could file old answers under the new number.
void HostTypeRegistry::basesChanged()
{
    mBasesGeneration.fetch_add(1, std::memory_order_acq_rel);
}

// Searches depth first, comparing the bases of each visited code with the target. The starting
// code itself is not compared, so derivesFrom handles equality first. For kAttribute3Float and
// target kAttribute, the first step pushes kNumericAttribute and kCompoundAttribute, the second
// pops kCompoundAttribute, finds kAttribute among its bases and returns true.
bool HostTypeRegistry::walkBases(int code, int target) const
{
    // The hierarchy is shallow and acyclic; the depth bound guards against a
    // cycle declared by mistake. The list of codes to visit keeps its
    // storage from one call to the next (one list a thread).
    struct Pending;
    // The local type Pending serves only as a tag, giving this list its own template instantiation
    // apart from other vectors of int.
    std::vector<int>& pending = VThreadScratch<std::vector<int>, Pending>::Get();
    // Assigning, rather than pushing, also throws away what an earlier call left behind when it
    // returned true with codes still waiting.
    pending.assign(1, code);
    int steps = 0;
    // The bound counts codes visited, not levels, and there is no record of visited codes: one
    // reached by two paths is walked twice and uses two steps. With A and B each naming the other
    // as base, a search for an unrelated target stops after 1000 steps and answers false.
    while (!pending.empty() && steps++ < 1000) {
        int c = pending.back();
        pending.pop_back();
        auto it = mBases.find(c);
        // A code without an entry is a leaf, not an error; the remaining codes are still searched.
        if (it == mBases.end()) {
            continue;
        }
        for (int b : it->second) {
            if (b == target) {
                return true;
            }
            pending.push_back(b);
        }
    }
    return false;
}

// Never fails: a code without a name, say 77777, comes back as "type77777".
std::string HostTypeRegistry::codeName(int code) const
{
    auto it = mCodeNames.find(code);
    if (it != mCodeNames.end()) {
        return it->second;
    }
    return "type" + std::to_string(code);
}

// Every check comes before the first change, so a failed call leaves the registry as it was and
// uses up no type id. The result belongs to the registry. While mOwnTypes is set the attribute
// text is not parsed here, so only a taken name or an unknown base can make the call fail.
HostNodeType* HostTypeRegistry::registerNodeType(const std::string& name, int code, const std::string& baseName,
                                                 bool dag, bool abstract, const std::string& attributeSpec,
                                                 std::string* error)
{
    // Names are unique but codes are not: defaultShaderList shares kDependencyNode with
    // dependNode.
    if (findType(name)) {
        if (error) {
            *error = "node type exists: " + name;
        }
        return nullptr;
    }
    HostNodeType* base = nullptr;
    if (!baseName.empty()) {
        base = findType(baseName);
        if (!base) {
            if (error) {
                *error = "unknown base type: " + baseName;
            }
            return nullptr;
        }
    }
    // Parsed ahead of creating the type, because a type already in mTypes would have to be taken
    // out again if its text turned out malformed. The list stays empty for the host's own types.
    std::vector<std::shared_ptr<HostAttribute>> attributes;
    if (!mOwnTypes) {
        std::string parseError;
        attributes = HostAttributeSpec::parse(attributeSpec, &parseError);
        if (!parseError.empty()) {
            if (error) {
                *error = name + ": " + parseError;
            }
            return nullptr;
        }
    }
    // Each type is allocated on its own, so the pointers handed out, and the base pointers kept by
    // derived types, stay valid when the vector grows.
    mTypes.push_back(std::make_unique<HostNodeType>(name, code, base, dag, abstract, mNextTypeId++));
    HostNodeType* type = mTypes.back().get();
    if (mOwnTypes) {
        type->addAttributeText(attributeSpec);
    }
    for (auto& a : attributes) {
        type->addAttribute(a);
    }
    // The first name of a code wins. Registering defaultShaderList therefore leaves
    // kDependencyNode named "dependNode", and names given by declareCode beforehand are kept too.
    if (!mCodeNames.count(code)) {
        mCodeNames[code] = name;
    }
    // Links the codes only where that adds something. Equal codes are skipped, since
    // defaultShaderList on dependNode would otherwise make kDependencyNode its own base, a cycle.
    // A link already known is skipped as well: world was declared under kDagNode before its node
    // type is registered. When derivesFrom says no here, that answer enters the memo, and
    // basesChanged makes it stale again.
    if (base && base->code() != code && !derivesFrom(code, base->code())) {
        mBases[code].push_back(base->code());
        basesChanged();
    }
    return type;
}

// Adds to the type itself, found by its exact name. A text that fails to parse adds nothing, not
// even the attributes before the mistake, because the loop runs only after the whole text was
// read.
bool HostTypeRegistry::addAttributes(const std::string& typeName, const std::string& attributeSpec, std::string* error)
{
    HostNodeType* type = findType(typeName);
    if (!type) {
        if (error) {
            *error = "unknown node type: " + typeName;
        }
        return false;
    }
    // As in registerNodeType, the host's own texts are passed on unparsed, so true here means that
    // the type was found, not that the text is well formed.
    if (mOwnTypes) {
        type->addAttributeText(attributeSpec);
        return true;
    }
    std::string parseError;
    auto attributes = HostAttributeSpec::parse(attributeSpec, &parseError);
    if (!parseError.empty()) {
        if (error) {
            *error = parseError;
        }
        return false;
    }
    for (auto& a : attributes) {
        type->addAttribute(a);
    }
    return true;
}

// A linear search with an exact, case-sensitive match; null when there is no such type.
// registerNodeType relies on it both to refuse duplicates and to find the base.
HostNodeType* HostTypeRegistry::findType(const std::string& name) const
{
    for (const auto& t : mTypes) {
        if (t->name() == name) {
            return t.get();
        }
    }
    return nullptr;
}

// Where types share a code, registration order decides: kDependencyNode gives dependNode, which
// stands above defaultShaderList in the table. Derived codes do not match; null when no type has
// the code.
HostNodeType* HostTypeRegistry::findTypeByCode(int code) const
{
    for (const auto& t : mTypes) {
        if (t->code() == code) {
            return t.get();
        }
    }
    return nullptr;
}

// A copy of the list in registration order, so bases come before the types derived from them.
// Types registered later do not appear in it, and the pointers do not own what they point to.
std::vector<HostNodeType*> HostTypeRegistry::types() const
{
    std::vector<HostNodeType*> result;
    for (const auto& t : mTypes) {
        result.push_back(t.get());
    }
    return result;
}

namespace {

// One row of the table below, with the arguments registerNodeType takes. The strings are literals,
// so the rows own nothing.
struct BuiltinType
{
    const char* name;
    int code;
    // Name of the base type, which must be in a row further up; an empty string marks a type
    // without a base.
    const char* base;
    bool dag;
    bool abstract;
    // Attributes are separated by semicolons, each with a long and a short name ahead of its type;
    // the children of a compound stand in parentheses, separated by commas. An empty text adds no
    // attributes of its own.
    const char* spec;
};

// Attributes of the core types; later host layers add what their function
// sets and commands need through addAttributes.
const BuiltinType kBuiltinTypes[] = {
    {"dependNode", HFn::kDependencyNode, "", false, true,
     "message/msg:message!h;caching/cch:bool!h;nodeState/nds:enum{normal,hasNoEffect,blocking}!h"},
    {"dagNode", HFn::kDagNode, "dependNode", true, true,
     "visibility/v:bool=1!k;intermediateObject/io:bool;template/tmp:bool;"
     "matrix/m:matrix!n;inverseMatrix/im:matrix!n;worldMatrix/wm:matrix[]!n;worldInverseMatrix/wim:matrix[]!n;"
     "parentMatrix/pm:matrix[]!n;parentInverseMatrix/pim:matrix[]!n;"
     "instObjGroups/iog:compound[](objectGroups/og:compound[](objectGrpCompList/gcl:componentList,"
     "objectGroupId/gid:int,objectGrpColor/gco:short))"},
    {"transform", HFn::kTransform, "dagNode", true, false,
     "translate/t:distance3!k;rotate/r:angle3!k;scale/s:double3=1!k;shear/sh:double3;"
     "rotatePivot/rp:distance3;rotatePivotTranslate/rpt:distance3;scalePivot/sp:distance3;"
     "scalePivotTranslate/spt:distance3;rotateAxis/ra:angle3;"
     "rotateOrder/ro:enum{xyz,yzx,zxy,xzy,yxz,zyx};inheritsTransform/it:bool=1;displayHandle/dh:bool;"
     "displayLocalAxis/dla:bool;selectHandle/hdl:distance3"},
    {"joint", HFn::kJoint, "transform", true, false,
     "jointOrient/jo:angle3;segmentScaleCompensate/ssc:bool=1;inverseScale/is:double3=1;"
     "preferredAngle/pa:angle3;radius/radi:double=1;drawStyle/ds:enum{bone,multiChild,box,none};"
     "jointTypeX/jtx:bool=1;jointTypeY/jty:bool=1;jointTypeZ/jtz:bool=1;"
     "stiffness/st:double3;bindPose/bps:matrix"},
    {"ikEffector", HFn::kIkEffector, "transform", true, false, ""},
    {"ikHandle", HFn::kIkHandle, "transform", true, false,
     "startJoint/hsj:message;endEffector/hee:message;ikSolver/hsv:message;poleVector/pv:double3!k;"
     "twist/twi:angle!k;ikBlend/ikb:double=1!k;stickiness/sti:enum{off,sticky}"},
    {"shape", HFn::kShape, "dagNode", true, true, ""},
    {"locator", HFn::kLocator, "shape", true, false, "localPosition/lp:distance3;localScale/ls:double3=1"},
    {"camera", HFn::kCamera, "shape", true, false,
     "focalLength/fl:double=35!k;nearClipPlane/ncp:distance=0.1;farClipPlane/fcp:distance=10000;"
     "orthographic/o:bool;orthographicWidth/ow:distance=30;horizontalFilmAperture/hfa:double=1.417;"
     "verticalFilmAperture/vfa:double=0.945;lensSqueezeRatio/lsr:double=1;"
     "filmFit/ff:enum{fill,horizontal,vertical,overscan}=1;horizontalFilmOffset/hfo:double;"
     "verticalFilmOffset/vfo:double;focusDistance/fd:distance=5;centerOfInterest/coi:distance=5"},
    {"stereoCamera", HFn::kStereoCamera, "camera", true, false, ""},
    {"nurbsCurve", HFn::kNurbsCurve, "shape", true, false,
     "create/cr:nurbsCurve;local/l:nurbsCurve!r;worldSpace/ws:nurbsCurve[]!r"},
    {"nurbsSurface", HFn::kNurbsSurface, "shape", true, false,
     "create/cr:nurbsSurface;local/l:nurbsSurface!r;worldSpace/ws:nurbsSurface[]!r"},
    {"mesh", HFn::kMesh, "shape", true, false,
     "inMesh/i:mesh;outMesh/o:mesh!r;worldMesh/w:mesh[]!r;"
     "pnts/pt:float3[](pntx/px:float,pnty/py:float,pntz/pz:float)"},
    {"subdiv", HFn::kSubdiv, "shape", true, false, "create/cr:generic"},
    {"light", HFn::kLight, "shape", true, true, "color/cl:float3=1!kc;intensity/in:float=1!k"},
    {"ambientLight", HFn::kAmbientLight, "light", true, false, "ambientShade/as:float=0.45!k"},
    {"nonAmbientLightShapeNode", HFn::kNonAmbientLight, "light", true, true,
     "decayRate/de:enum{noDecay,linear,quadratic,cubic}!k"},
    {"nonExtendedLightShapeNode", HFn::kNonExtendedLight, "nonAmbientLightShapeNode", true, true, ""},
    {"areaLight", HFn::kAreaLight, "nonExtendedLightShapeNode", true, false, ""},
    {"linearLight", HFn::kLinearLight, "nonExtendedLightShapeNode", true, false, ""},
    {"directionalLight", HFn::kDirectionalLight, "nonExtendedLightShapeNode", true, false, ""},
    {"pointLight", HFn::kPointLight, "nonExtendedLightShapeNode", true, false, ""},
    {"spotLight", HFn::kSpotLight, "nonExtendedLightShapeNode", true, false,
     "coneAngle/ca:angle=0.6981317007977318!k;penumbraAngle/pa:angle!k;dropoff/dro:double!k"},
    {"volumeLight", HFn::kVolumeLight, "pointLight", true, false, ""},
    {"aimConstraint", HFn::kAimConstraint, "transform", true, false,
     "target/tg:compound[](targetTranslate/tt:distance3,targetRotatePivot/trp:distance3,"
     "targetRotateTranslate/trt:distance3,targetParentMatrix/tpm:matrix,targetWeight/tw:double=1!k);"
     "constraintParentInverseMatrix/cpim:matrix;aimVector/a:double3;upVector/u:double3;"
     "worldUpVector/wu:double3;worldUpType/wut:enum{scene,object,objectrotation,vector,none}=3;"
     "worldUpMatrix/wum:matrix;offset/o:angle3;constraintRotate/cr:angle3!r"},
    {"lookAt", HFn::kLookAt, "aimConstraint", true, false, ""},
    {"geometryConstraint", HFn::kGeometryConstraint, "transform", true, false,
     "target/tg:compound[](targetGeometry/tgm:generic,targetWeight/tw:double=1!k)"},
    {"normalConstraint", HFn::kNormalConstraint, "transform", true, false, ""},
    {"tangentConstraint", HFn::kTangentConstraint, "transform", true, false, ""},
    {"pointOnPolyConstraint", HFn::kPointOnPolyConstraint, "transform", true, false, ""},
    {"orientConstraint", HFn::kOrientConstraint, "transform", true, false,
     "target/tg:compound[](targetRotate/tr:angle3,targetParentMatrix/tpm:matrix,targetWeight/tw:double=1!k);"
     "constraintParentInverseMatrix/cpim:matrix;offset/o:angle3;constraintRotate/cr:angle3!r"},
    {"pointConstraint", HFn::kPointConstraint, "transform", true, false,
     "target/tg:compound[](targetTranslate/tt:distance3,targetRotatePivot/trp:distance3,"
     "targetRotateTranslate/trt:distance3,targetParentMatrix/tpm:matrix,targetWeight/tw:double=1!k);"
     "constraintParentInverseMatrix/cpim:matrix;offset/o:distance3;constraintTranslate/ct:distance3!r"},
    {"poleVectorConstraint", HFn::kPoleVectorConstraint, "pointConstraint", true, false, ""},
    {"parentConstraint", HFn::kParentConstraint, "transform", true, false,
     "target/tg:compound[](targetTranslate/tt:distance3,targetRotatePivot/trp:distance3,"
     "targetRotateTranslate/trt:distance3,targetRotate/tr:angle3,targetScale/ts:double3=1,"
     "targetParentMatrix/tpm:matrix,targetWeight/tw:double=1!k,targetOffsetTranslate/tot:distance3,"
     "targetOffsetRotate/tor:angle3);constraintParentInverseMatrix/cpim:matrix;"
     "constraintTranslate/ct:distance3!r;constraintRotate/cr:angle3!r"},
    {"scaleConstraint", HFn::kScaleConstraint, "transform", true, false,
     "target/tg:compound[](targetScale/ts:double3=1,targetParentMatrix/tpm:matrix,targetWeight/tw:double=1!k);"
     "constraintParentInverseMatrix/cpim:matrix;offset/o:double3=1;constraintScale/cs:double3!r"},
    {"smkNode", HFn::kSmkNode, "transform", true, false, ""},
    {"smkEffector", HFn::kSmkEffector, "smkNode", true, false,
     "reachTranslation/rt:double!k;reachRotation/rr:double!k;pivotOffset/po:distance3;radius/radi:double=1"},
    {"smkHandle", HFn::kSmkHandle, "transform", true, false, "joints/jo:message[]"},
    {"animCurve", HFn::kAnimCurve, "dependNode", false, true, "output/o:double!r"},
    {"animCurveTA", HFn::kAnimCurveTimeToAngular, "animCurve", false, false, "input/i:time"},
    {"animCurveTL", HFn::kAnimCurveTimeToDistance, "animCurve", false, false, "input/i:time"},
    {"animCurveTT", HFn::kAnimCurveTimeToTime, "animCurve", false, false, "input/i:time"},
    {"animCurveTU", HFn::kAnimCurveTimeToUnitless, "animCurve", false, false, "input/i:time"},
    {"animCurveUA", HFn::kAnimCurveUnitlessToAngular, "animCurve", false, false, "input/i:double"},
    {"animCurveUL", HFn::kAnimCurveUnitlessToDistance, "animCurve", false, false, "input/i:double"},
    {"animCurveUT", HFn::kAnimCurveUnitlessToTime, "animCurve", false, false, "input/i:double"},
    {"animCurveUU", HFn::kAnimCurveUnitlessToUnitless, "animCurve", false, false, "input/i:double"},
    {"objectSet", HFn::kSet, "dependNode", false, false,
     "dagSetMembers/dsm:message[];dnSetMembers/dnsm:message[];memberWireframeColor/mwc:short=-1;"
     "annotation/an:string;isLayer/il:bool"},
    {"shadingEngine", HFn::kShadingEngine, "objectSet", false, false,
     "surfaceShader/ss:float3!c;volumeShader/vs:float3!c;displacementShader/ds:float3!c"},
    {"character", HFn::kCharacter, "objectSet", false, false, ""},
    {"defaultShaderList", HFn::kDependencyNode, "dependNode", false, false, "shaders/s:message[]"},
    {"geometryFilter", HFn::kGeometryFilter, "dependNode", false, true,
     "input/ip:compound[](inputGeometry/ig:generic,groupId/gi:int);outputGeometry/og:generic[]!r;envelope/"
     "en:float=1!k"},
    {"cluster", HFn::kCluster, "geometryFilter", false, false,
     "weightList/wl:compound[](weights/w:float[]);relative/rel:bool;matrix/ma:matrix;bindPreMatrix/pm:matrix"},
    {"jointCluster", HFn::kJointCluster, "cluster", false, false, ""},
    {"skinCluster", HFn::kSkinClusterFilter, "geometryFilter", false, false,
     "weightList/wl:compound[](weights/w:double[]);matrix/ma:matrix[];bindPreMatrix/pm:matrix[];"
     "geomMatrix/gm:matrix;normalizeWeights/nw:enum{none,interactive,post}=1;dropoff/dpf:double[];"
     "lockWeights/lw:bool[];maxInfluences/mi:int=2;paintWeights/ptw:doubleArray"},
    {"blendShape", HFn::kBlendShape, "geometryFilter", false, false, "weight/w:float[]!k"},
    {"wrap", HFn::kWrapFilter, "geometryFilter", false, false, ""},
    {"transformGeometry", HFn::kTransformGeometry, "dependNode", false, false,
     "inputGeometry/ig:generic;outputGeometry/og:generic!r;transform/txf:matrix"},
    {"polySmoothFace", HFn::kPolySmoothFacet, "dependNode", false, false, "divisions/dv:int=1"},
    {"dagPose", HFn::kDagPose, "dependNode", false, false,
     "members/m:message[];worldMatrix/wm:matrix[];xformMatrix/xm:matrix[];parents/p:message[];"
     "world/w:message;bindPose/bp:bool"},
    {"reverseSurface", HFn::kReverseSurface, "dependNode", false, false,
     "inputSurface/is:nurbsSurface;outputSurface/os:nurbsSurface!r;direction/d:enum{u,v,swap,both}"},
    {"ikSystem", HFn::kIkSystem, "dependNode", false, false, ""},
    {"lambert", HFn::kLambert, "dependNode", false, false,
     "color/c:float3=0.5!kc;transparency/it:float3!kc;ambientColor/acl:float3!kc;"
     "incandescence/ic:float3!kc;diffuse/dc:float=0.8!k;normalCamera/n:float3;outColor/oc:float3!rc;"
     "outTransparency/ot:float3!rc"},
    {"reflect", HFn::kReflect, "lambert", false, true,
     "specularColor/sc:float3=0.5!kc;reflectivity/rfl:float=0.5!k;reflectedColor/rc:float3!kc"},
    {"blinn", HFn::kBlinn, "reflect", false, false, "eccentricity/ec:float=0.3!k;specularRollOff/sro:float=0.7!k"},
    {"phong", HFn::kPhong, "reflect", false, false, "cosinePower/cp:float=20!k"},
    {"texture2d", HFn::kTexture2d, "dependNode", false, true,
     "uvCoord/uv:float2;outColor/oc:float3!rc;outAlpha/oa:float!r;alphaGain/ag:float=1;alphaOffset/ao:float"},
    {"file", HFn::kFileTexture, "texture2d", false, false,
     "fileTextureName/ftn:string;outTransparency/ot:float3!rc"},
    {"layeredTexture", HFn::kLayeredTexture, "dependNode", false, false,
     "inputs/cs:compound[](color/c:float3!c,alpha/a:float=1,blendMode/bm:enum{none,over,in,out,add,subtract,"
     "multiply,difference,lighten,darken,saturate,desaturate,illuminate},isVisible/iv:bool=1);"
     "outColor/oc:float3!rc;outAlpha/oa:float!r"},
    {"place2dTexture", HFn::kPlace2dTexture, "dependNode", false, false,
     "outUV/ouv:float2!r;offsetU/ofu:float;offsetV/ofv:float;rotateFrame/rf:angle;repeatU/reu:float=1;"
     "repeatV/rev:float=1;vertexUvOne/vt1:float2;vertexUvTwo/vt2:float2;vertexUvThree/vt3:float2;"
     "vertexCameraOne/vc1:float3"},
    {"bump2d", HFn::kBump2d, "dependNode", false, false,
     "bumpValue/bv:float;bumpDepth/bd:float=1;outNormal/o:float3!r"},
    {"lightInfo", HFn::kLightInfo, "dependNode", false, false,
     "worldMatrix/wm:matrix;sampleDistance/sd:double!r;lightDirection/ld:float3!r"},
    {"multiplyDivide", HFn::kMultiplyDivide, "dependNode", false, false,
     "operation/op:enum{none,multiply,divide,power}=1;input1/i1:float3;input2/i2:float3=1;output/o:float3!r"},
};

} // namespace

// Runs once, from the constructor, and the order is fixed by lookups: codes whose names or links
// should stand come before the table, and the table before the extend calls that build on its
// types.
void HostTypeRegistry::registerBuiltins()
{
    // The host's own attribute texts are read when a type is first used.
    mOwnTypes = true;
    // Codes that are not node types: the object kinds, attributes, data
    // and components.
    declareCode(HFn::kBase, "base", {});
    declareCode(HFn::kNamedObject, "namedObject", {HFn::kBase});
    // The dependNode row has no base, so registering it links nothing; the entry for kBase in
    // mBases comes from here.
    declareCode(HFn::kDependencyNode, "dependNode", {HFn::kBase});
    // kDagNode has no bases of its own yet. That does no harm, since its link to kDependencyNode
    // is added with the dagNode row and the walk follows whatever is there when asked.
    declareCode(HFn::kWorld, "world", {HFn::kDagNode});
    declareCode(HFn::kPluginObject, "plugin", {HFn::kBase});
    declareCode(HFn::kAttribute, "attribute", {HFn::kBase});
    for (int code : {HFn::kNumericAttribute, HFn::kEnumAttribute, HFn::kTypedAttribute, HFn::kCompoundAttribute,
                     HFn::kMessageAttribute, HFn::kMatrixAttribute, HFn::kUnitAttribute, HFn::kGenericAttribute}) {
        // Gives each kind a provisional name made from its number; the assignments after the loop
        // replace all eight.
        declareCode(code, "attribute" + std::to_string(code), {HFn::kAttribute});
    }
    // Written straight into the name map, because a second declareCode would append kAttribute to
    // the bases again. The memos hold no names, so basesChanged is not needed.
    mCodeNames[HFn::kNumericAttribute] = "numericAttribute";
    mCodeNames[HFn::kEnumAttribute] = "enumAttribute";
    mCodeNames[HFn::kTypedAttribute] = "typedAttribute";
    mCodeNames[HFn::kCompoundAttribute] = "compoundAttribute";
    mCodeNames[HFn::kMessageAttribute] = "messageAttribute";
    mCodeNames[HFn::kMatrixAttribute] = "matrixAttribute";
    mCodeNames[HFn::kUnitAttribute] = "unitAttribute";
    mCodeNames[HFn::kGenericAttribute] = "genericAttribute";
    // The multi-component attributes have two direct bases, so derivesFrom answers true for both
    // kNumericAttribute and kCompoundAttribute, and through either for kAttribute.
    declareCode(HFn::kAttribute2Float, "attribute2Float", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kAttribute2Double, "attribute2Double", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kAttribute3Float, "attribute3Float", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kAttribute3Double, "attribute3Double", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kAttribute4Double, "attribute4Double", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kAttribute3Int, "attribute3Int", {HFn::kNumericAttribute, HFn::kCompoundAttribute});
    declareCode(HFn::kData, "data", {HFn::kBase});
    declareCode(HFn::kStringData, "stringData", {HFn::kData});
    declareCode(HFn::kMatrixData, "matrixData", {HFn::kData});
    declareCode(HFn::kStringArrayData, "stringArrayData", {HFn::kData});
    declareCode(HFn::kDoubleArrayData, "doubleArrayData", {HFn::kData});
    declareCode(HFn::kIntArrayData, "intArrayData", {HFn::kData});
    declareCode(HFn::kPointArrayData, "pointArrayData", {HFn::kData});
    declareCode(HFn::kVectorArrayData, "vectorArrayData", {HFn::kData});
    declareCode(HFn::kNumericData, "numericData", {HFn::kData});
    declareCode(HFn::kComponentListData, "componentListData", {HFn::kData});
    declareCode(HFn::kGeometryData, "geometryData", {HFn::kData});
    declareCode(HFn::kComponent, "component", {HFn::kBase});
    declareCode(HFn::kSingleIndexedComponent, "singleIndexedComponent", {HFn::kComponent});
    declareCode(HFn::kDoubleIndexedComponent, "doubleIndexedComponent", {HFn::kComponent});
    // Sits one level deeper than its neighbours: it reaches kComponent through
    // kDoubleIndexedComponent, so a question about either is answered true.
    declareCode(HFn::kSurfaceCVComponent, "surfaceCVComponent", {HFn::kDoubleIndexedComponent});
    declareCode(HFn::kMeshEdgeComponent, "meshEdgeComponent", {HFn::kSingleIndexedComponent});
    declareCode(HFn::kMeshPolygonComponent, "meshPolygonComponent", {HFn::kSingleIndexedComponent});
    declareCode(HFn::kMeshVertComponent, "meshVertComponent", {HFn::kSingleIndexedComponent});
    // Double-indexed, unlike the edge, polygon and vertex components above, so a test for
    // kSingleIndexedComponent is false for it.
    declareCode(HFn::kMeshVtxFaceComponent, "meshVtxFaceComponent", {HFn::kDoubleIndexedComponent});
    declareCode(HFn::kNurbsSurfaceGeom, "nurbsSurfaceGeom", {HFn::kGeometryData});

    // Goes through the rows from top to bottom, which is what makes each base findable. Moving
    // joint above transform would end the program here with "unknown base type: transform".
    // Mistakes inside an attribute text do not show up in this loop, as the texts are not parsed
    // yet.
    for (const auto& t : kBuiltinTypes) {
        std::string error;
        if (!registerNodeType(t.name, t.code, t.base, t.dag, t.abstract, t.spec, &error)) {
            // A broken built-in table is a programming error: say so loudly.
            std::fprintf(stderr, "hoxa: built-in node type %s: %s\n", t.name, error.c_str());
            std::abort();
        }
    }
    // The world root is a DAG node of its own type.
    registerNodeType("world", HFn::kWorld, "dagNode", true, false, "");
    // These calls get the registry as an argument because instance() is still initialising its
    // static at this point; calling it again from the same thread before that is done is undefined
    // behaviour. They come after the table since addAttributes fails for a type that is not
    // registered yet.
    HostTransformTypes::extend(*this);
    HostAnimCurve::extend(*this);
    HostMesh::extend(*this);
    HostGeometryTypes::extend(*this);
    HostRigTypes::extend(*this);
    // Cleared last, so that attribute texts supplied during the extend calls are also taken
    // unparsed. From here on texts are parsed at once and mistakes are returned to the caller.
    mOwnTypes = false;
}

} // namespace hoxa
