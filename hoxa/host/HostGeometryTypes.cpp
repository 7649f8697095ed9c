/*
 * Adds data codes, node types and extra attributes to a HostTypeRegistry in one pass, from tables
 * written as spec strings. In a spec, semicolons part the entries, and each entry gives a pair of
 * names, a colon and a type. Each registerNodeType and addAttributes result goes through check,
 * which ends the process on failure, so extend returns only when all of them succeeded.
 */
#include "host/HostGeometryTypes.h"

#include "api/HFn.h"
#include "host/HostNodeType.h"
#include "host/HostTypeRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace hoxa {

namespace {

// error is taken by reference on purpose: callers pass the string that the call in the first
// argument fills, and it is read here only after that call has finished. The test is a plain if
// rather than an assert, so it also holds in builds with NDEBUG.
void check(bool ok, const std::string& what, const std::string& error)
{
    if (!ok) {
        // A broken built-in table is a programming error: say so loudly.
        std::fprintf(stderr, "hoxa: %s: %s\n", what.c_str(), error.c_str());
        std::abort();
    }
}

} // namespace

void HostGeometryTypes::extend(HostTypeRegistry& registry)
{
    std::string error;
    registry.declareCode(HFn::kNurbsCurveData, "nurbsCurveData", {HFn::kGeometryData});
    registry.declareCode(HFn::kNurbsSurfaceData, "nurbsSurfaceData", {HFn::kGeometryData});
    check(registry.registerNodeType("blindDataTemplate", HFn::kBlindDataTemplate, "dependNode", false, false,
                                    "typeId/tid:int;blindDataAttributes/bda:stringArray", &error),
          "blindDataTemplate", error);
    HostNodeType* shader = registry.registerNodeType(
        "cgfxShader", HFn::kPluginDependNode, "dependNode", false, false,
        "shader/s:string;technique/t:string;attributeList/al:stringArray;outColor/oc:float3!rc;"
        "outTransparency/ot:float3!rc",
        &error);
    check(shader != nullptr, "cgfxShader", error);
    // Reached only with a non-null shader, since check aborts otherwise. Both effect nodes are
    // registered under kPluginDependNode, so the type id is what differs between them beside the
    // name.
    shader->setTypeId(kEffectShaderTypeId);
    HostNodeType* vector =
        registry.registerNodeType("cgfxVector", HFn::kPluginDependNode, "dependNode", false, false,
                                  "matrix/m:matrix;isDirection/id:bool;worldVector/wv:float3!r", &error);
    check(vector != nullptr, "cgfxVector", error);
    vector->setTypeId(kEffectVectorTypeId);
    check(registry.addAttributes("lookAt", "twist/tws:angle", &error), "lookAt", error);
    check(registry.addAttributes("mesh", "uvSetTextureLinks/uvtl:stringArray!h", &error), "mesh", error);
    check(registry.addAttributes("nurbsCurve", "nurbsData/hnd:doubleArray!h;weights/wt:double[]", &error), "nurbsCurve",
          error);
    // nurbsData and weights carry the same names and types as on nurbsCurve; a change to one spec
    // usually concerns the other.
    check(registry.addAttributes("nurbsSurface",
                                 "nurbsData/hnd:doubleArray!h;weights/wt:double[];curvePrecisionShaded/cps:short=1",
                                 &error),
          "nurbsSurface", error);
    check(registry.addAttributes("nonAmbientLightShapeNode", "emitDiffuse/ed:bool=1;emitSpecular/sn:bool=1", &error),
          "lights", error);
    check(registry.addAttributes("place2dTexture",
                                 "translateFrameU/tfu:float;translateFrameV/tfv:float;rotateUV/ruv:angle", &error),
          "place2dTexture", error);
    // File textures carry their own placement values.
    check(registry.addAttributes("file",
                                 "offsetU/ofu:float;offsetV/ofv:float;rotateFrame/rf:angle;repeatU/reu:float=1;"
                                 "repeatV/rev:float=1;vertexUvOne/vt1:float2;vertexUvTwo/vt2:float2;"
                                 "vertexUvThree/vt3:float2;vertexCameraOne/vc1:float3",
                                 &error),
          "file", error);
    check(registry.addAttributes("areaLight", "normalize/nrm:bool=1", &error), "areaLight", error);
}

} // namespace hoxa
