// Colour, intensity and cone angle of exported lights, static and animated.

#include "export/QmtHoxaExport.h"

#include "animation/curvenode/VFCurveNode.h"
#include "animation/fcurve/VFCurve.h"
#include "api/HColor.h"
#include "api/HFnLight.h"
#include "api/HFnSpotLight.h"
#include "core/QmtHoxaNode.h"
#include "export/QmtHoxaCurveHolder.h"
#include "export/QmtHoxaExportOptions.h"
#include "scene/attributes/VQmtLight.h"

namespace {

// 180 divided by pi. The static cone angle and its curve share this factor, so 0.5 radians becomes
// about 28.65 degrees in both.
constexpr double kRadiansToDegrees = 57.29577951308232;

} // namespace

void QmtHoxaExport::ExportLightAttributesDefaults(HDagPath& path, QmtHoxaNode& node)
{
    VQmtLight* light = node.GetLight();
    if (light == nullptr)
        return;
    const HDagPath shape = ShapePathOf(path);
    // The spot light test is made on the given path, but the values are read from the shape. Other
    // lights keep the cone angle they were created with.
    if (path.hasFn(HFn::kSpotLight))
        light->ConeAngle.Set(HFnSpotLight(shape).coneAngle() * kRadiansToDegrees);
    HFnLight fnLight(shape);
    const HColor color = fnLight.color();
    light->Color.Set(qmtVectorTemplate3<double>(color.r, color.g, color.b));
    // Host intensity 1.0 becomes 100. The curve export uses the same factor, and the two must stay
    // equal.
    const float intensity = fnLight.intensity() * 100.0f;
    light->Intensity.Set(static_cast<double>(intensity));
}

bool QmtHoxaExport::ExportLightAttributesCurves(QmtHoxaNode& node)
{
    VQmtLight* light = node.GetLight();
    const HDagPath* path = node.GetDagPath();
    if (light == nullptr || path == nullptr || !QmtHoxaExportOptions::Animation())
        return false;

    // Slot 0 is intensity, 1 to 3 are red, green and blue, and 4 is the cone. The raw pointers
    // taken below are borrowed from these holders and must not outlive them.
    const QmtHoxaCurveHolder held[5] = {QmtHoxaNewCurve(), QmtHoxaNewCurve(), QmtHoxaNewCurve(), QmtHoxaNewCurve(),
                                        QmtHoxaNewCurve()};
    VFCurve* const intensity = held[0].get();
    VFCurve* const colors[3] = {held[1].get(), held[2].get(), held[3].get()};
    VFCurve* const cone = held[4].get();
    // The curves start from the values now on the light, so ExportLightAttributesDefaults has to
    // run first, as ExportLights does.
    intensity->SetValue(static_cast<float>(light->Intensity.Get()));
    const qmtVectorTemplate3<double> color = light->Color.Get();
    for (int i = 0; i < 3; ++i)
        colors[i]->SetValue(static_cast<float>(color[i]));
    cone->SetValue(static_cast<float>(light->ConeAngle.Get()));

    // Every light kind reads its plugs on its shape.
    HFnDependencyNode shape(ShapePathOf(*path).node());
    HPlug colorPlugs[3];
    HPlug intensityPlug;
    HPlug conePlug;
    bool colorFound[3] = {false, false, false};
    const bool intensityFound =
        static_cast<bool>(QmtHoxaUtility::FindHoxaPlug(shape, intensityPlug, eHoxaPlugIntensity));
    const eHoxaPlugId colorIds[3] = {eHoxaPlugColorR, eHoxaPlugColorG, eHoxaPlugColorB};
    for (int i = 0; i < 3; ++i)
        colorFound[i] = static_cast<bool>(QmtHoxaUtility::FindHoxaPlug(shape, colorPlugs[i], colorIds[i]));

    bool coneFilled = false;
    // A light that is no spot never looks up a cone plug; its cone curve keeps the starting value
    // and coneFilled stays false.
    if (path->hasFn(HFn::kSpotLight) && QmtHoxaUtility::FindHoxaPlug(shape, conePlug, eHoxaPlugConeAngle))
        coneFilled = FillInScaledFCurve(conePlug, *cone, kRadiansToDegrees) != 0;
    bool colorFilled[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        if (colorFound[i])
            colorFilled[i] = FillInFCurve(colorPlugs[i], *colors[i]) != 0;
    }
    // The fill is skipped when no plug was found, so intensityPlug is never read unset.
    const bool intensityFilled = intensityFound && FillInScaledFCurve(intensityPlug, *intensity, 100.0) != 0;

    const bool anyFilled = coneFilled || intensityFilled || colorFilled[0] || colorFilled[1] || colorFilled[2];
    if (anyFilled) {
        // Once anything was filled, intensity and cone are still copied only if they have keys of
        // their own. An animated colour alone therefore leaves both of these properties without a
        // copied curve.
        if (light->Intensity.IsValid() && intensity->KeyGetCount() > 0)
            CopyCurveInto(light->Intensity.GetVFCurveNode(true), *intensity);
        // The three colour curves are handed over together whenever any curve was filled. If only
        // red is animated, green and blue go along with their starting values.
        CopyColorCurves(light->Color, colors);
        if (light->ConeAngle.IsValid() && cone->KeyGetCount() > 0)
            CopyCurveInto(light->ConeAngle.GetVFCurveNode(true), *cone);
    }
    return anyFilled;
}

bool QmtHoxaExport::ExportLights(HDagPath& path, QmtHoxaNode& node)
{
    // The static values must come first, since the curve step reads them back from the light.
    ExportLightAttributesDefaults(path, node);
    return ExportLightAttributesCurves(node);
}
