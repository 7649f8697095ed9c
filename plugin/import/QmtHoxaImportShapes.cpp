// Blend shapes with their weight animation, and point caches.
#include "import/QmtHoxaImport.h"

#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "ui/QmtHoxaProgressMeter.h"

#include "animation/fcurve/VFCurve.h"
#include "api/HCommandResult.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDagNode.h"
#include "api/HFloatPointArray.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HItDependencyGraph.h"
#include "api/HObjectArray.h"
#include "api/HPlugArray.h"
#include "api/HVectorArray.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtShape.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/geometry/otCacheFileInterface.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtIOSettings.h"
#include "vqmtio/VQmtImporter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kBlendShapeFailedCategory = 11;
constexpr int kVertexCacheCategory = 69;

// Without a manager or a notification the text is dropped silently, so callers may report at any
// point without checking first.
void AddShapeDetail(QmtHoxaSdkManager* manager, int category, const VString& text)
{
    VQmtUserNotification* notification = manager ? manager->GetUserNotification() : nullptr;
    if (notification)
        notification->AddDetail(category, text);
}

// Fills a host curve from a file weight curve (percentages to fractions).
bool FillWeightCurve(QmtHoxaImport& importer, HFnAnimCurve& curve, VFCurve& weights)
{
    // The status of SetHoxaCurve is the result, so a caller can tell a curve that was filled from
    // one that was not.
    HStatus status;
    importer.SetHoxaCurve(curve, weights, 100.0, 100.0, &status);
    return static_cast<bool>(status);
}

// Whether the path has a ".." part.
bool ClimbsUp(const std::string& path)
{
    // The path is cut at each '/' and whole parts are compared, so "a/../b" gives true while
    // "a..b/c" gives false. Backslashes are not separators here: the caller must turn them into
    // '/' first. An empty path gives one empty part and false.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return true;
        if (end == std::string::npos)
            break;
        // After a trailing '/' start equals the path's size, which the loop condition still
        // admits. The last part is then empty and the search ends at npos.
        start = end + 1;
    }
    return false;
}

// A plain, case-sensitive comparison of text that does not resolve ".." parts, so it has to be
// used together with ClimbsUp. The folder is taken by value because a '/' may be added to it.
bool IsInside(const std::string& path, std::string folder)
{
    if (folder.empty())
        return false;
    // The closing '/' keeps a neighbour with a longer name out: with folder "/work/a" the path
    // "/work/ab/c" would otherwise match, but it does not begin with "/work/a/".
    if (folder.back() != '/')
        folder += '/';
    return path.compare(0, folder.size(), folder) == 0;
}

// The folder where the user's host keeps its projects (and their caches).
std::string UserCacheFolder()
{
    HString folder;
    // A failed query gives an empty folder, which IsInside answers with false, so the project
    // folder then admits no path.
    if (!HGlobal::executeCommand("internalVar -userWorkspaceDir", folder, false, false))
        return std::string();
    return folder.asChar();
}

} // namespace

// ---- Blend shapes ----------------------------------------------------------------------------

void QmtHoxaImport::ImportShapeAnimation(QmtHoxaNode& node)
{
    // Works on the first child under the node's transform, so the geometry must already exist in
    // the host. A node without geometry, path or child is skipped without a report.
    VQmtGeometry* geometry = node.GetGeometry();
    if (!geometry || !node.GetDagPath() || node.GetDagPath()->childCount() == 0)
        return;
    const int type = geometry->GetAttributeType();
    const int shapeCount = geometry->GetShapeCount();
    const HObject base = node.GetDagPath()->child(0);
    HObject found;
    const bool hasDeformer =
        QmtHoxaUtility::GetDependencyOfThisType(base, HFn::kBlendShape, found, 1, HFn::kBlendShape);

    // A file geometry without shapes changes the host only for a merged node: there an existing
    // deformer is deleted, provided this geometry is really one of its base objects. Being found
    // from the base is not enough, hence the comparison below.
    if (shapeCount == 0) {
        if (hasDeformer && node.mIsMerged) {
            HFnBlendShapeDeformer deformer(found);
            HObjectArray bases;
            deformer.getBaseObjects(bases);
            for (unsigned int i = 0; i < bases.length(); ++i)
                if (bases[i] == base) {
                    HGlobal::deleteNode(found);
                    // The deformer is gone after the deletion and the list of bases belonged to
                    // it, so the loop must stop here.
                    break;
                }
        }
        return;
    }

    HFnBlendShapeDeformer deformer;
    // Three cases follow. Without a deformer one is created and gets targets; with one on a node
    // that is not merged, targets are added to it and it is renamed; with one on a merged node,
    // targets and name stay and only the weights below are updated.
    bool createTargets = true;
    bool rename = true;
    if (hasDeformer) {
        deformer.setObject(found);
        createTargets = !node.mIsMerged;
        rename = createTargets;
    } else
        deformer.create(base, HFnBlendShapeDeformer::kLocalOrigin);
    deformer.addBaseObject(base);
    HPlug weightPlug;
    QmtHoxaUtility::FindHoxaPlug(deformer, weightPlug, eHoxaPlugWeight);
    QmtHoxaProgressMeter::Activate("This may take a while. Please wait!");
    const bool unlockNormals = GeometryImportOption("Import|IncludeGrp|Geometry|OverrideNormalsLock", false);
    // Weight channels are looked up for the scene's current take; without a scene a null take name
    // is passed on.
    const char* take = mScene ? mScene->GetCurrentTakeName() : nullptr;

    // The file's shape index s is used both as target index and as logical index of the weight, so
    // a null shape leaves a gap instead of shifting the shapes after it.
    for (int s = 0; s < shapeCount; ++s) {
        VQmtShape* shape = geometry->GetShape(s);
        if (!shape)
            continue;
        const std::string shapeName = geometry->GetShapeName(s) ? geometry->GetShapeName(s) : "";
        if (createTargets) {
            // The first dot splits the name: "Face.smile" gives a deformer "Face_BlendShaper" and
            // a target "smile". A name without a dot, such as "smile" on a node "Head", gives
            // "Head_BlendShaper" and "smile".
            const size_t dot = shapeName.find('.');
            const std::string baseName =
                dot != std::string::npos ? shapeName.substr(0, dot) : node.GetNameWithoutNameSpacePrefix().Buffer();
            const std::string shortName = dot != std::string::npos ? shapeName.substr(dot + 1) : shapeName;
            // The deformer is named once, from the first shape that is not null; the names of
            // later shapes affect only their own targets.
            if (rename) {
                deformer.setName(HString((baseName + "_BlendShaper").c_str()));
                rename = false;
            }
            HFnTransform targetTransform;
            // Each target gets a transform of its own carrying the full shape name, dot included,
            // while the geometry below it later gets the short name.
            const HObject targetParent = targetTransform.create();
            targetTransform.setName(HString(shapeName.c_str()));
            const int points = shape->GetControlPointsCount();
            const VQmtVector4* cvs = shape->GetControlPoints();
            HObject target;
            if (type == VQmtNodeAttribute::eMesh) {
                HFnMesh mesh;
                // The target starts as a copy of the base mesh, so it has the base's topology, and
                // points that the shape does not supply keep their base positions.
                target = mesh.copy(base, targetParent);
                QmtHoxaProgressMeter::Activate("working...");
                // Only as many points as the base mesh has are moved.
                const int hostPoints = mesh.numVertices();
                HFloatPointArray positions;
                mesh.getPoints(positions);
                // Without control points in the shape the loop does nothing and the target stays
                // equal to the base. With 8 shape points and 6 host points, points 0 to 5 are
                // moved and the last two are ignored.
                for (int i = 0; cvs && i < points && i < hostPoints; ++i)
                    positions[static_cast<unsigned int>(i)] =
                        HFloatPoint(static_cast<float>(cvs[i][0]), static_cast<float>(cvs[i][1]),
                                    static_cast<float>(cvs[i][2]), 1.0f);
                DebugCheckStatus(mesh.setPoints(positions, HSpace::kObject), nullptr);
                VQmtLayerElementArrayTemplate<VQmtVector4>* normals = nullptr;
                // Normals count only when there is one per control point.
                if (shape->GetNormals(&normals) && normals && normals->GetCount() == points && points <= hostPoints) {
                    HVectorArray hostNormals;
                    HIntArray vertices;
                    for (int i = 0; i < points; ++i) {
                        const VQmtVector4 n = normals->GetAt(i);
                        hostNormals.append(HVector(n[0], n[1], n[2]));
                        vertices.append(i);
                    }
                    // Normals are set after the points and in the same object space. The vertex
                    // list is simply 0 to points - 1, which is why the count must match the
                    // control points and fit the host mesh.
                    DebugCheckStatus(mesh.setVertexNormals(hostNormals, vertices, HSpace::kObject), nullptr);
                    if (unlockNormals)
                        mesh.unlockVertexNormals(vertices);
                }
                QmtHoxaProgressMeter::Activate("...");
                mesh.setName(HString(shortName.c_str()));
                // The target is added after it has been shaped and named, at index s, to match the
                // weight element that is taken by the same index below.
                DebugCheckStatus(deformer.addTarget(base, s, target, 1.0), nullptr);
            } else if (type == VQmtNodeAttribute::eNurbsSurface || type == VQmtNodeAttribute::ePatch) {
                VQmtNurbsSurface* surface = node.GetNurbsSurface();
                // The shape's points stand in for the surface's, when there
                // are as many.
                if (surface && cvs && points == surface->GetControlPointsCount()) {
                    HFnNurbsSurface fnSurface;
                    HStatus status;
                    // CreateNurbsSurfaceShape takes a pointer that is not const, hence the cast.
                    // The other surface data come from the node's own surface, so equal point
                    // counts are what makes the shape's points usable with it.
                    target = CreateNurbsSurfaceShape(surface, const_cast<VQmtVector4*>(cvs), targetParent, fnSurface,
                                                     &status);
                    if (status) {
                        fnSurface.setName(HString(shortName.c_str()));
                        // A patch passes null in place of the surface here; only a true NURBS
                        // surface hands its own to SetNURBWeights.
                        SetNURBWeights(type == VQmtNodeAttribute::eNurbsSurface ? surface : nullptr, target);
                        DebugCheckStatus(deformer.addTarget(base, s, target, 1.0), nullptr);
                    }
                }
            }
            // The target's transform is hidden so that it does not show beside the base. This is
            // done for each transform created above, also when no target geometry came out of it.
            HDagPath targetPath;
            HPlug visibility;
            if (targetTransform.getPath(targetPath) &&
                QmtHoxaUtility::FindPlug(targetPath, visibility, eHoxaPlugVisibility))
                visibility.setValue(false);
        }

        VFCurve* weights = geometry->GetShapeChannel(s, false, take);
        // The logical index is the one used in addTarget, so weight and target stay paired even
        // where null shapes left gaps.
        HPlug element = weightPlug.elementByLogicalIndex(static_cast<unsigned int>(s));
        if (!weights || weights->KeyGetCount() == 0) {
            // A weight without animation (no curve, or a channel without
            // keys) takes its static value (a percentage in the file),
            // unless something drives it.
            HPlugArray drivers;
            element.connectedTo(drivers, true, false);
            // With no incoming connection the static percentage is written as a fraction: 50 in
            // the file becomes 0.5. A driven weight is left to its driver.
            if (drivers.length() == 0)
                DebugCheckStatus(element.setValue(geometry->GetDefaultShape(s) / 100.0), nullptr);
            continue;
        }
        // When targets were created in this call, each animated weight gets a new curve. Only the
        // other case, a merged node with its own deformer, has to look for a curve that is already
        // there.
        if (createTargets) {
            HFnAnimCurve curve;
            curve.create(element);
            FillWeightCurve(*this, curve, *weights);
            continue;
        }
        HStatus attached;
        // The constructor tries to attach to a curve already on the weight, and its status tells
        // the two branches below apart: refill that curve, or create one.
        HFnAnimCurve existing(element, &attached);
        bool done = true;
        if (attached) {
            // A weight that IsDriven reports as driven keeps what it has, and done stays true, so
            // the node is not listed as failed.
            if (!IsDriven(element))
                done = FillWeightCurve(*this, existing, *weights);
        } else {
            HFnAnimCurve curve;
            HStatus created;
            curve.create(element, nullptr, &created);
            // The keys are written only when the curve was created; a failure of either step marks
            // the node as failed.
            done = created && FillWeightCurve(*this, curve, *weights);
        }
        // Several shapes of one node can fail; the search keeps the node in the list once.
        // DisplayBlendShapeImportWarningDialog reads the list later.
        if (!done && mBlendShapeFailedNodes.Find(&node) < 0)
            mBlendShapeFailedNodes.Add(&node);
    }
}

// Turns the nodes gathered by ImportShapeAnimation into one detail of the user notification. It
// has to run after the shapes are imported, and while the listed nodes still exist, because the
// list holds plain pointers. The list is not emptied here.
void QmtHoxaImport::DisplayBlendShapeImportWarningDialog()
{
    const int count = mBlendShapeFailedNodes.GetCount();
    if (count == 0)
        return;
    VString text;
    // Three names go on a row, and the bound of count + 3 adds one row without names at the end:
    // with 4 names, s takes 0, 3 and 6, giving rows of three, one and none.
    for (int s = 0; s < count + 3; s += 3) {
        text += "        ";
        for (int i = s; i < std::min(s + 3, count); ++i) {
            text += mBlendShapeFailedNodes[i]->GetNameWithoutNameSpacePrefix();
            if (i != count - 1)
                text += ", ";
        }
        text += "\\n";
    }
    text += "\\n";
    text += "Make sure the animation function curves exist on these nodes.\\n";
    AddShapeDetail(mManager, kBlendShapeFailedCategory, text);
}

// ---- Point caches ------------------------------------------------------------------------------

bool QmtHoxaImport::ImportCache(QmtHoxaNode* node, HDagPathArray& cachedPaths)
{
    bool any = false;
    VQmtNodeWalk::PreOrder(node, [&](VQmtNode* each) {
        // The call stands before the ||, so it runs for each node. The other way round, the first
        // true would stop the caches of later nodes from being imported.
        any = ImportOwnCache(static_cast<QmtHoxaNode*>(each), cachedPaths) || any;
    });
    return any;
}

// The result tells whether the node has a vertex cache deformer at all, not whether a cache was
// connected: it is true even when each cache below was skipped. The transforms for which an import
// was tried are in cachedPaths.
bool QmtHoxaImport::ImportOwnCache(QmtHoxaNode* node, HDagPathArray& cachedPaths)
{
    bool any = false;
    VQmtGeometry* geometry = node->GetGeometry();
    const int deformers = geometry ? geometry->GetDeformerCount(VQmtDeformer::eVERTEX_CACHE) : 0;
    if (deformers > 0) {
        any = true;
        // Relative cache names are taken from the scene file's folder (the
        // current folder for a scene named without one), never from the
        // scene file's own name.
        std::string fileFolder =
            mImporter ? std::string(ExtractDirectoryFromFilePath(mImporter->GetFileName().Buffer()).Buffer())
                      : std::string();
        if (fileFolder.empty())
            fileFolder = ".";
        const int type = geometry->GetAttributeType();
        for (int i = 0; i < deformers; ++i) {
            auto* deformer =
                static_cast<VQmtVertexCacheDeformer*>(geometry->GetDeformer(i, VQmtDeformer::eVERTEX_CACHE));
            VQmtCache* cache = deformer ? deformer->GetCache() : nullptr;
            // Other geometry types, and deformers without a cache, are passed over without a
            // report.
            if (!cache || (type != VQmtNodeAttribute::eMesh && type != VQmtNodeAttribute::eNurbsSurface))
                continue;
            VString relative;
            VString absolute;
            cache->GetCacheFileName(relative, absolute);
            std::string file = relative.Buffer();
            // Separators are unified before the tests below, since both ClimbsUp and IsInside know
            // only '/'. With the folder "/work/scene" the name "cache\head.xml" becomes
            // "/work/scene/cache/head.xml".
            std::replace(file.begin(), file.end(), '\\', '/');
            if (file.empty() || file[0] != '/')
                file = fileFolder + "/" + file;
            // A cache file is read, and converted beside itself, only inside
            // the scene's folder or the user's project folder.
            if (ClimbsUp(file) || (!IsInside(file, fileFolder) && !IsInside(file, UserCacheFolder()))) {
                AddShapeDetail(mManager, kVertexCacheCategory,
                               VString("Cache file refused (outside the scene's folder): ") + file.c_str());
                continue;
            }
            // A cache that is not there leaves its deformer unconnected, with
            // one warning naming the file looked for: the scene itself is
            // imported whole.
            if (!FileExist(file.c_str())) {
                AddShapeDetail(mManager, kVertexCacheCategory,
                               VString("Cache file not found (the deformer is left unconnected): ") + file.c_str());
                continue;
            }
            std::string description = file;
            // The size test comes first because size() - 4 would wrap around for a shorter name
            // and substr would throw. The extension is compared without case, so ".PC2" is
            // converted too.
            if (file.size() >= 4 && VString(file.substr(file.size() - 4).c_str()).CompareNoCase(".pc2") == 0) {
                const std::string folder = ExtractDirectory(file.c_str()).Buffer();
                const std::string base = ExtractFileName(file.c_str(), false).Buffer();
                // A failed conversion skips this deformer without a detail in the report; the
                // remaining deformers are still tried.
                if (!otCacheFileInterface::convertFromPc2(file.c_str(), (folder + "/").c_str(), base.c_str(),
                                                          otCacheFileInterface::kOneFile, 250))
                    continue;
                description = folder + "/" + base + ".xml";
            }
            // For a converted file this checks that the conversion really left the .xml
            // description behind. For other files the name is the one already checked above.
            if (!FileExist(description.c_str())) {
                AddShapeDetail(mManager, kVertexCacheCategory,
                               VString("Cache file not found (the deformer is left unconnected): ") +
                                   description.c_str());
                continue;
            }
            if (!node->GetDagPath() || node->GetDagPath()->childCount() == 0)
                continue;
            // The path is appended once per deformer and before the command runs, so a node with
            // two caches appears twice, and appears even if the host command fails.
            cachedPaths.append(*node->GetDagPath());
            HDagPath shapePath;
            HDagPath::getAPathTo(node->GetDagPath()->child(0), shapePath);
            // Builds a call such as
            // doImportCacheFile("/work/scene/head.xml","xml",{"|head|headShape"}, {"headShape"});
            // with each text quoted by QmtHoxaHxl::Quote. Without a channel name the last braces
            // stay empty.
            HString command = HString("doImportCacheFile(") + QmtHoxaHxl::Quote(description.c_str()) + ",\"xml\",{" +
                              QmtHoxaHxl::Quote(shapePath.fullPathName()) + "}, {";
            const VString channel = deformer->GetCacheChannel();
            if (!channel.IsEmpty())
                command += QmtHoxaHxl::Quote(channel.Buffer());
            command += "});";
            HGlobal::executeCommand(command, true, false);
            HObject shape = shapePath.node();
            // The command's result is not used. The cache node is looked up from the shape
            // instead, so if nothing was connected there is no node and no attribute to set.
            const HObject cacheNode = GetCache(shape);
            if (!cacheNode.isNull())
                HGlobal::executeCommand(HString("setAttr ") +
                                            QmtHoxaHxl::Quote(HFnDependencyNode(cacheNode).name() + ".enable") +
                                            (deformer->IsActive() ? " 1;" : " 0;"),
                                        false, false);
        }
    }
    return any;
}

// Searches upstream from the object, breadth first, so a cache file node fewer connections away is
// found before a farther one. A walk that cannot start and a walk that finds nothing both give the
// null object.
HObject QmtHoxaImport::GetCache(HObject& object)
{
    HStatus status;
    HItDependencyGraph walk(object, HFn::kCacheFile, HItDependencyGraph::kUpstream, HItDependencyGraph::kBreadthFirst,
                            HItDependencyGraph::kNodeLevel, &status);
    if (!status)
        return HObject::kNullObj;
    for (; !walk.isDone(); walk.next()) {
        HObject item = walk.currentItem();
        if (item.hasFn(HFn::kCacheFile))
            return item;
    }
    return HObject::kNullObj;
}
