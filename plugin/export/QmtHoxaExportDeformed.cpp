// Deformed shapes traced back to the geometry at their deformer's input, and
// the geometry caches of deforming objects: the host writes the caches next
// to the exported file and the exported scene references them.

#include "export/QmtHoxaExport.h"
#include "scene/graph/VQmtNodeWalk.h"

#include "api/HCommandResult.h"
#include "api/HDoubleArray.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnGeometryFilter.h"
#include "api/HGlobal.h"
#include "api/HIntArray.h"
#include "api/HItDependencyGraph.h"
#include "api/HSelectionList.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VDir.h"
#include "base/files/VFileReplacement.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "scene/geometry/VQmtCache.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtVertexCacheDeformer.h"
#include "scene/graph/VQmtScene.h"
#include "ui/QmtHoxaProgressMeter.h"
#include "ui/VQmtHoxaWarning.h"

#include <cstdio>
#include <cstring>

namespace {

// Serves two passes over deformed objects. FindObject traces a shape back to the geometry feeding
// its deformer; on the way it may change the host scene, and it hands back a command that undoes
// the change. ExportCache walks the exported nodes, references caches that can be reused as they
// are met, and queues the other shapes for one host command whose results are then referenced. The
// passes meet in IsInVertexCacheSet: a shape in the cache set keeps its current geometry instead
// of being traced to its deformer's input.
const char kCacheOption[] = "Export|IncludeGrp|Animation|PointCache";
const char kCacheSetOption[] = "Export|IncludeGrp|Animation|PointCache|SelectionSetNameAsPointCache";

// A detail for the given report, else for the transfer's report.
void AddWarning(VQmtHoxaWarning* warning, int category, const VString& text)
{
    VQmtUserNotification* report = warning;
    if (report == nullptr) {
        QmtHoxaSdkManager* manager = QmtHoxaSdkManager::HoxaSdkManagerPtr();
        report = manager != nullptr ? manager->GetUserNotification() : nullptr;
    }
    // With neither a given report nor one from the manager, the detail is dropped.
    if (report != nullptr)
        report->AddDetail(category, text);
}

// The set named in the options whose members are cached; empty when none.
VString CacheSetName()
{
    const VString name = QmtHoxaExport::OptionEnumText(kCacheSetOption);
    // A single blank is the option's way of saying that no set is chosen.
    return name == VString(" ") ? VString("") : name;
}

// The return value tells whether the attribute could be read, and the flag itself goes into value.
// If the plug is not found, value keeps what the caller put there.
bool ReadBool(const HObject& node, const char* attribute, bool& value)
{
    HFnDependencyNode fn(node);
    HStatus status;
    HPlug plug = fn.findPlug(HString(attribute), &status);
    if (!status || plug.isNull())
        return false;
    return static_cast<bool>(plug.getValue(value));
}

// The folder of an output file with '/' separators, ending with '/'; the
// current folder for a bare file name.
VString OutputFolder(const VString& fileName)
{
    const char* text = fileName.Buffer();
    // A forward slash is looked for first; a backslash counts as separator only when there is
    // none. So out\shots\a.bin gives out/shots/.
    const char* slash = std::strrchr(text, '/');
    if (slash == nullptr)
        slash = std::strrchr(text, '\\');
    if (slash == nullptr)
        return VString("./");
    VString folder(text, static_cast<size_t>(slash - text));
    // Repeats until no backslash is left to replace.
    while (folder.FindAndReplace("\\", "/", 0)) {
    }
    // A file directly under the root, such as /a.bin, leaves an empty folder text, which becomes /
    // here.
    if (folder.GetLen() == 0 || folder[folder.GetLen() - 1] != '/')
        folder += "/";
    return folder;
}

// A cache file's path from the folder of the output file, both taken as
// written.
VString RelativeToOutput(const VString& fileName, const VString& cacheFile)
{
    const VString from = OutputFolder(fileName) + ExtractFileName(fileName.Buffer(), true);
    return VCleanPath(GetRelativeFilePath(from.Buffer(), cacheFile.Buffer()).Buffer());
}

} // namespace

// ---------------------------------------------------------------------------
// Deformed shapes

bool FindObjectViaDagPath(VQmtHoxaWarning*, HDagPath& path, int childIndex, HObject& shape)
{
    if (path.apiType() == HFn::kTransform && path.childCount() > 0) {
        // A negative index or one past the last child finds nothing, so path.child is reached only
        // with a valid index.
        if (childIndex < 0 || static_cast<unsigned int>(childIndex) >= path.childCount())
            return false;
        shape = path.child(static_cast<unsigned int>(childIndex));
        return true;
    }
    // Works on a copy, because pop shortens the path it is called on and the caller's path must
    // stay whole.
    HDagPath parent(path);
    if (!parent.pop())
        return false;
    // A path that is not a transform with children stands for itself, but only when its parent
    // transform holds more than one child. With a single child the result is false.
    if (parent.apiType() == HFn::kTransform && parent.childCount() > 1) {
        shape = path.node();
        return true;
    }
    return false;
}

void CheckForSubdiv(VQmtHoxaWarning* warning, HObject* deformer, HString& restoreCommand, HStatus& status)
{
    if (deformer == nullptr)
        return;
    HObject smooth;
    // The second search differs only in its fourth argument and runs when the first finds nothing;
    // without a smooth node the scene and restoreCommand stay as they are.
    if (!QmtHoxaUtility::GetDependencyOfThisType(*deformer, HFn::kPolySmoothFacet, smooth, 0, HFn::kInvalid) &&
        !QmtHoxaUtility::GetDependencyOfThisType(*deformer, HFn::kPolySmoothFacet, smooth, 1, HFn::kInvalid))
        return;
    const HString name = HFnDependencyNode(smooth).name();
    AddWarning(warning, 37, VString(name.asChar()));
    const HString attribute = QmtHoxaHxl::Quote(name + HString(".divisions"));
    int divisions = 0;
    // The old value must be known before it is overwritten. If it cannot be read, the node is left
    // alone and no restore command is made.
    status = HGlobal::executeCommand(HString("getAttr ") + attribute, divisions, false, false);
    if (!status)
        return;
    // Zero divisions switch the smoothing off while the shape is read. The outcome goes into
    // status, which the caller of FindObject sees.
    status = HGlobal::executeCommand(HString("setAttr ") + attribute + HString(" 0"), false, false);
    // The value goes back once the shape is read.
    char value[32];
    std::snprintf(value, sizeof(value), " %d", divisions);
    // Assigns rather than appends, so this has to run before FindObject adds its visibility
    // command. With divisions at 2, the command sets the attribute back to 2.
    restoreCommand = HString("setAttr ") + attribute + HString(value);
}

bool FindObject(VQmtHoxaWarning* warning, HDagPath& path, HFnDagNode& node, HStatus& status, int childIndex,
                HObject& shape, HObject& inputShape, HObject& inputGeometry, HString& restoreCommand,
                bool& vertexCacheFlag)
{
    // A true result means a shape was found, not that a deformer input was: inputShape then equals
    // shape unless the trace gets far enough to replace it. Host errors on the way are reported
    // through status, even with a true result.
    status = HStatus::kSuccess;
    const bool found = FindObjectViaDagPath(warning, path, childIndex, shape);
    inputShape = shape;
    if (!found)
        return false;
    // With the bind pose option off the shape is exported as it stands, deformation included, and
    // nothing in the scene is changed.
    if (!QmtHoxaExport::OptionBool("Export|IncludeGrp|BindPose", true))
        return true;
    // The points of such a shape come from the cache, so its present geometry is used and there is
    // nothing to restore.
    if (IsInVertexCacheSet(path)) {
        inputGeometry = shape;
        restoreCommand = HString();
        vertexCacheFlag = false;
        return true;
    }

    // Stays false when the transform's visibility cannot be read, and is compared with the shape's
    // own flag further down.
    bool transformVisible = false;
    {
        HPlug plug;
        if (QmtHoxaUtility::FindHoxaPlug(node, plug, eHoxaPlugVisibility) && !plug.isNull())
            plug.getValue(transformVisible);
    }

    if (childIndex >= 0 && static_cast<unsigned int>(childIndex) < path.childCount()) {
        const HObject child = path.child(static_cast<unsigned int>(childIndex));
        HObject wrap;
        // A wrapped child is reported and kept as it is, with no search for a deformer behind it.
        if (QmtHoxaUtility::GetDependencyOfThisType(child, HFn::kWrapFilter, wrap, 1, HFn::kInvalid)) {
            HDagPath childPath;
            HDagPath::getAPathTo(child, childPath);
            AddWarning(warning, 36, QmtHoxaUtility::MakeItReadable(VString(childPath.fullPathName().asChar())));
            return true;
        }
    }

    // The last deformer of the three kinds met upstream of the shape.
    HObject deformer;
    // Later matches overwrite earlier ones, and breadth first order reaches nearer nodes first.
    // With a cluster feeding a skin cluster, the cluster is kept, so the input found lies before
    // both.
    for (HItDependencyGraph walk(shape, HFn::kInvalid, HItDependencyGraph::kUpstream, HItDependencyGraph::kBreadthFirst,
                                 HItDependencyGraph::kPlugLevel);
         !walk.isDone(); walk.next()) {
        HObject current = walk.thisNode();
        const HFn::Type type = current.apiType();
        if (type == HFn::kSkinClusterFilter || type == HFn::kJointCluster || type == HFn::kCluster)
            deformer = current;
    }
    // An undeformed shape is a success, with inputShape equal to shape and inputGeometry left as
    // the caller passed it.
    if (deformer.isNull())
        return true;

    HStatus attached;
    HFnGeometryFilter filter(deformer, &attached);
    if (!attached) {
        status = attached;
        return true;
    }
    CheckForSubdiv(warning, &deformer, restoreCommand, status);
    HStatus plugStatus;
    HPlug inputs = filter.findPlug(HString("input"), false, &plugStatus);
    if (!plugStatus || inputs.isNull()) {
        // A null plug without an error status would otherwise look like success, so it is turned
        // into a failure.
        status = plugStatus ? HStatus(HStatus::kFailure) : plugStatus;
        return true;
    }
    HObjectArray inputGeometries;
    HObjectArray outputGeometries;
    filter.getInputGeometry(inputGeometries);
    filter.getOutputGeometry(outputGeometries);
    unsigned int index = 0;
    // One deformer can drive several shapes; the shape's position among the outputs selects the
    // matching input.
    while (index < outputGeometries.length() && !(outputGeometries[index] == shape))
        ++index;
    // The divisions may already have been set to 0 by now, so restoreCommand can hold a command
    // even when the result is false.
    if (index >= outputGeometries.length())
        return false;
    if (index < inputGeometries.length())
        inputShape = inputGeometries[index];

    // The exported shape shows with the transform's visibility; the host
    // value goes back with the restore command.
    HFnDependencyNode fnShape(shape);
    HPlug visibility;
    if (QmtHoxaUtility::FindHoxaPlug(fnShape, visibility, eHoxaPlugVisibility) && !visibility.isNull()) {
        // Starts from the transform's value, so a read that fails and leaves it alone shows no
        // difference and changes nothing.
        bool shapeVisible = transformVisible;
        visibility.getValue(shapeVisible);
        // The undo command is built only if the flags differ and the new value was accepted.
        if (shapeVisible != transformVisible && visibility.setValue(transformVisible)) {
            HDagPath shapePath;
            HDagPath::getAPathTo(shape, shapePath);
            const HString undo = HString("setAttr ") +
                                 QmtHoxaHxl::Quote(shapePath.fullPathName() + HString(".visibility")) +
                                 HString(shapeVisible ? " 1" : " 0");
            // Joined to the divisions command where there is one, so that running the one string
            // undoes both changes.
            restoreCommand = restoreCommand.length() > 0 ? restoreCommand + HString("; ") + undo : undo;
        }
    }

    if (index < inputs.numConnectedElements() || index < inputs.numElements()) {
        // The connected element is preferred; the plain element at the same index is used when
        // there is no connected one.
        HPlug element = inputs.connectionByPhysicalIndex(index);
        if (element.isNull())
            element = inputs.elementByPhysicalIndex(index);
        // The geometry is read from the first child of the input element. If the element is null
        // or has no children, inputGeometry keeps the caller's value.
        if (!element.isNull() && element.numChildren() > 0)
            element.child(0).getValue(inputGeometry);
    }
    return true;
}

// Takes the first child shape that qualifies, in child order, and returns a null object when there
// is none. Transforms and other kinds of node below the path are passed over.
HObject QmtHoxaExport::FindOutputObject(HDagPath* path)
{
    if (path == nullptr)
        return HObject();
    for (unsigned int i = 0; i < path->childCount(); ++i) {
        HObject child = path->child(i);
        const HFn::Type type = child.apiType();
        if (type != HFn::kMesh && type != HFn::kNurbsSurface && type != HFn::kSubdiv)
            continue;
        bool force = false;
        // Where the attribute exists it alone decides: true selects the shape even if hidden or
        // intermediate, false excludes it even if visible.
        if (findForceCacheAttr(child, force)) {
            if (force)
                return child;
            continue;
        }
        bool visible = false;
        bool intermediate = true;
        // Both flags must be readable; a shape missing either one is not chosen.
        if (ReadBool(child, "visibility", visible) && ReadBool(child, "intermediateObject", intermediate) && visible &&
            !intermediate)
            return child;
    }
    return HObject();
}

// ---------------------------------------------------------------------------
// Geometry caches

bool IsInVertexCacheSet(HDagPath& path)
{
    // Both the cache option and a chosen set are needed; a set named while the option is off has
    // no effect.
    if (!QmtHoxaExport::OptionBool(kCacheOption, false) || !path.isValid())
        return false;
    const VString set = CacheSetName();
    if (set.IsEmpty())
        return false;
    int member = 0;
    const HStatus status = HGlobal::executeCommand(HString("sets -im ") + QmtHoxaHxl::Quote(set.Buffer()) +
                                                       HString(" ") + QmtHoxaHxl::Quote(path.fullPathName()),
                                                   member, false, false);
    // A command that fails counts as not being a member.
    return status && member == 1;
}

// The return value says whether the attribute exists, and value says what it asks for, so callers
// can tell a false setting from no setting.
bool QmtHoxaExport::findForceCacheAttr(const HObject& object, bool& value)
{
    value = false;
    return ReadBool(object, "forceCacheExport", value);
}

// The counts and the name serve callers that must decide which cache to reuse. The name is left
// untouched when no cache is counted.
bool QmtHoxaExport::HasCaches(const HObject& object, int& total, int& enabled, HString& name)
{
    total = 0;
    enabled = 0;
    for (HItDependencyGraph walk(object, HFn::kCacheFile, HItDependencyGraph::kUpstream,
                                 HItDependencyGraph::kBreadthFirst, HItDependencyGraph::kNodeLevel);
         !walk.isDone(); walk.next()) {
        HObject cache = walk.thisNode();
        if (cache == object)
            continue;
        bool isEnabled = false;
        // A cache without a readable enable flag is left out of both counts.
        if (!ReadBool(cache, "enable", isEnabled))
            continue;
        if (isEnabled)
            ++enabled;
        ++total;
        // The first cache gives the name until the first enabled one replaces it. With A disabled,
        // B enabled and C enabled, the name ends as B, with total 3 and enabled 2.
        if (total == 1 || (isEnabled && enabled == 1))
            name = HFnDependencyNode(cache).name();
    }
    return total > 0;
}

// True for a member of the set, and also for an object outside it that already has a cache.
// Members are matched as partial path names, against the given path and against the paths of the
// output shape's instances.
bool QmtHoxaExport::ObjectWorthCaching(HDagPath& path, HObject& outputObject, HSelectionList& setMembers)
{
    HStringArray members;
    setMembers.getSelectionStrings(members);
    const HString own = path.partialPathName();
    HDagPathArray paths;
    HDagPath::getAllPathsTo(outputObject, paths);
    for (unsigned int m = 0; m < members.length(); ++m) {
        if (members[m] == own)
            return true;
        for (unsigned int p = 0; p < paths.length(); ++p) {
            if (members[m] == paths[p].partialPathName())
                return true;
        }
    }
    int total = 0;
    int enabled = 0;
    HString name;
    // The counts and name are not needed here; GetOwnObjectsToCache asks for them again when it
    // picks a cache.
    return HasCaches(outputObject, total, enabled, name);
}

void QmtHoxaExport::CreateReferenceToCacheFile(QmtHoxaNode* node, const VString& relativePath,
                                               const VString& absolutePath, const VString& channelName, bool active)
{
    if (mScene == nullptr)
        return;
    VQmtCache* cache = nullptr;
    const VQmtProperty& root = mScene->GetRootProperty();
    const int count = root.GetSrcObjectCount(VQmtCache::ClassId);
    // Searches the scene for a cache with the same relative path, so that shapes stored in one
    // file share one cache object. The path is compared as text, which is why callers build it
    // with the same helper.
    for (int i = 0; i < count && cache == nullptr; ++i) {
        auto* candidate = static_cast<VQmtCache*>(root.GetSrcObject(VQmtCache::ClassId, i));
        VString relative;
        VString absolute;
        if (candidate == nullptr)
            continue;
        candidate->GetCacheFileName(relative, absolute);
        if (relative == relativePath)
            cache = candidate;
    }
    if (cache == nullptr) {
        const VString name = VString("VertexCache_") + ExtractFileName(relativePath.Buffer(), true);
        cache = VQmtCache::Create(mScene, name.Buffer());
        if (cache == nullptr)
            return;
        cache->SetCacheFileName(relativePath.Buffer(), absolutePath.Buffer());
        cache->SetCacheFileFormat(VQmtCache::eChannelCache);
    }
    VQmtGeometry* geometry = node != nullptr ? node->GetGeometry() : nullptr;
    // Without geometry there is nothing to attach a deformer to.
    if (geometry == nullptr)
        return;
    // Named after the geometry, or its node while the geometry has no name
    // yet: deformers of one name would be one object in the written file.
    const VString geometryName(geometry->GetName());
    const VString name =
        VString("VertexCacheDeformer") + (geometryName.IsEmpty() ? VString(node->GetName()) : geometryName);
    VQmtVertexCacheDeformer* deformer = VQmtVertexCacheDeformer::Create(mScene, name.Buffer());
    if (deformer == nullptr)
        return;
    // The cache tells which file to read and the channel tells which part of it belongs to this
    // geometry, so several deformers can point at the same cache.
    deformer->SetCache(cache);
    deformer->SetCacheChannel(channelName.Buffer());
    deformer->SetActive(active);
    geometry->AddDeformer(deformer);
}

void QmtHoxaExport::GetObjectsToCache(QmtHoxaNode* root, const VString& cacheFolder, const VString& fileName,
                                      HSelectionList& setMembers, VArrayTemplate<QmtHoxaNode*>& nodes,
                                      HDagPathArray& paths)
{
    // The walk fills nodes and paths as it goes; both are passed through unchanged to the
    // callback.
    VQmtNodeWalk::DepthFirstFromLastChild(
        root,
        [&](VQmtNode* node) {
            return GetOwnObjectsToCache(static_cast<QmtHoxaNode*>(node), cacheFolder, fileName, setMembers, nodes,
                                        paths);
        },
        [](VQmtNode*) {});
}

// Handles one node: either references its existing cache at once or queues it for a new one.
// Returns false only when the node has an output shape not worth caching; a node without a path or
// output shape returns true.
bool QmtHoxaExport::GetOwnObjectsToCache(QmtHoxaNode* node, const VString& cacheFolder, const VString& fileName,
                                         HSelectionList& setMembers, VArrayTemplate<QmtHoxaNode*>& nodes,
                                         HDagPathArray& paths)
{
    if (const HDagPath* stored = node->GetDagPath()) {
        HDagPath path(*stored);
        HObject output = FindOutputObject(&path);
        if (!output.isNull()) {
            if (!ObjectWorthCaching(path, output, setMembers))
                return false;
            // For a nonzero surface option the node is reported instead of cached.
            if (OptionEnumIndex("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", 0) != 0) {
                AddDetail(72, VString(node->GetName()));
            } else {
                int total = 0;
                int enabled = 0;
                HString name;
                // An existing cache is reused only when the choice is clear: a single one, enabled
                // or not, or the one enabled among several. With total 3 and enabled 2 the shape
                // is queued for a new cache instead.
                if (HasCaches(output, total, enabled, name) && (total == 1 || (total > 1 && enabled == 1))) {
                    const HString quoted = QmtHoxaHxl::Quote(name);
                    HStringArray description;
                    if (HGlobal::executeCommand(HString("cacheFile -q -descriptionFileName ") + quoted, description,
                                                false, false) &&
                        description.length() > 0) {
                        const VString descriptionPath(description[0].asChar());
                        // The reference points into the cache folder whether or not the files have
                        // to be copied there.
                        const VString cacheFile = cacheFolder + "/" + ExtractFileName(descriptionPath.Buffer(), true);
                        const VString absolute = VCleanPath(cacheFile.Buffer());
                        const VString relative = RelativeToOutput(fileName, cacheFile);
                        // Files already in the cache folder are not copied onto themselves. The
                        // folders are compared as text.
                        if (!(ExtractDirectory(descriptionPath.Buffer()) == cacheFolder)) {
                            HStringArray files;
                            if (HGlobal::executeCommand(HString("cacheFile -q -f ") + quoted, files, false, false)) {
                                for (unsigned int f = 0; f < files.length(); ++f) {
                                    const VString target = cacheFolder + "/" + ExtractFileName(files[f].asChar(), true);
                                    // The destination comes first and the source second.
                                    VCopyFile(target.Buffer(), files[f].asChar());
                                }
                            }
                        }
                        HDagPath outputPath;
                        HDagPath::getAPathTo(output, outputPath);
                        // Stays below zero unless the host reports a channel for this shape, and
                        // then no reference is made.
                        int channel = -1;
                        if (HGlobal::executeCommand(HString("cacheFile -cfn ") + quoted + HString(" -q -chi ") +
                                                        QmtHoxaHxl::Quote(outputPath.partialPathName()),
                                                    channel, false, false) &&
                            channel >= 0) {
                            HStringArray channelNames;
                            char element[32];
                            std::snprintf(element, sizeof(element), ".channel[%d]", channel);
                            HGlobal::executeCommand(HString("getAttr ") + QmtHoxaHxl::Quote(name + HString(element)) +
                                                        HString(";"),
                                                    channelNames, false, false);
                            int isEnabled = 0;
                            HGlobal::executeCommand(HString("getAttr ") + QmtHoxaHxl::Quote(name + HString(".enable")) +
                                                        HString(";"),
                                                    isEnabled, false, false);
                            // The deformer takes over the cache's enable flag, so a disabled cache
                            // is still referenced but inactive.
                            if (channelNames.length() > 0)
                                CreateReferenceToCacheFile(node, relative, absolute, VString(channelNames[0].asChar()),
                                                           isEnabled == 1);
                        }
                    }
                } else {
                    HDagPath outputPath;
                    if (HDagPath::getAPathTo(output, outputPath)) {
                        // Both arrays grow together, so entry i of paths always belongs to entry i
                        // of nodes; ExportCache relies on that pairing.
                        paths.append(outputPath);
                        nodes.Add(node);
                    }
                }
            }
        }
    }
    QmtHoxaProgressMeter::Activate("");
    return true;
}

void QmtHoxaExport::ExportCache(QmtHoxaNode* root, VString fileName)
{
    // Nothing is cached unless the options name a selection set that the
    // scene holds.
    const VString set = CacheSetName();
    if (set.IsEmpty())
        return;
    HStringArray sets;
    HGlobal::executeCommand(HString("ls -type objectSet"), sets, false, false);
    bool exists = false;
    // The name is checked against the host's list first, so a stale option value ends the export
    // before a folder is made or the set is queried.
    for (unsigned int i = 0; i < sets.length() && !exists; ++i)
        exists = sets[i] == HString(set.Buffer());
    if (!exists)
        return;

    // A device or FIFO is written into: no cache folder goes beside it; nor
    // beside a target that is refused (the write says why).
    const VFileReplacement::Target target = VFileReplacement::Examine(fileName.Buffer());
    if (target.mKind == VFileReplacement::Target::eStream)
        AddDetail(74, VString("the geometry caches: \"") + fileName +
                          VString("\" is written into, not replaced, so nothing is written beside it"));
    if (target.mKind != VFileReplacement::Target::eFile)
        return;
    // The cache folder beside the output file.
    const VString outputFolder = OutputFolder(fileName);
    const VString cacheFolder = outputFolder + ExtractFileName(fileName.Buffer(), false) + "_qpc";
    VDir dir;
    // If the folder cannot be made, the caches are skipped without a detail in the report.
    if (!dir.Create(cacheFolder.Buffer()))
        return;

    // The set's members, and the nodes and shapes whose points go into
    // the cache.
    HStringArray memberNames;
    HGlobal::executeCommand(HString("sets -q ") + QmtHoxaHxl::Quote(set.Buffer()), memberNames, false, false);
    HSelectionList members;
    for (unsigned int i = 0; i < memberNames.length(); ++i)
        members.add(memberNames[i]);
    VArrayTemplate<QmtHoxaNode*> nodes;
    HDagPathArray paths;
    GetObjectsToCache(root, cacheFolder, fileName, members, nodes, paths);
    // Only shapes needing a new cache are queued; if there are none, the host command is not run.
    if (paths.length() == 0)
        return;

    // Files of the older versions cannot hold caches: each cached node is
    // reported instead.
    const VString version = OptionEnumText("Export|AdvOptGrp|Qmt|kExportFileVersion");
    if (version == VString("QMT60_PL60") || version == VString("QMT200508_PL70")) {
        for (int i = 0; i < nodes.GetCount(); ++i)
            AddDetail(70, VString(nodes[i]->GetName()));
        return;
    }

    // One cache command over the playback range writes the points of
    // every shape found.
    double start = 0.0;
    double end = 0.0;
    HGlobal::executeCommand(HString("playbackOptions -q -min"), start, false, false);
    HGlobal::executeCommand(HString("playbackOptions -q -max"), end, false, false);
    HString startText;
    HString endText;
    // The range limits are turned into text here because the host command is put together as one
    // string.
    startText.set(start);
    endText.set(end);
    HString command = HString("cacheFile ") + HString(" -refresh ") + HString("-directory ") +
                      QmtHoxaHxl::Quote(cacheFolder.Buffer()) + HString(" ") + HString("-format OneFile ") +
                      HString("-st ") + startText + HString(" -et ") + endText + HString(" -smr 1.0") +
                      HString(" -spm 1 ");
    // One argument for each queued shape, in the order of paths. The results are matched to the
    // shapes by that same order.
    for (unsigned int i = 0; i < paths.length(); ++i)
        command += HString(" -points ") + QmtHoxaHxl::Quote(paths[i].partialPathName());
    HStringArray written;
    HGlobal::executeCommand(command, written, false, false);
    // A different count is reported but does not stop the export; the names that did come back are
    // still referenced below.
    if (written.length() != paths.length())
        AddDetail(33, VString("Cache export has failed because Hoxa failed to create one of the caches"));

    // References for the caches the host wrote.
    for (unsigned int i = 0; i < paths.length() && i < written.length(); ++i) {
        if (static_cast<int>(i) >= nodes.GetCount())
            break;
        // The host returns names without an extension; the reference needs the description file,
        // which ends in .xml.
        const VString description = VString(written[i].asChar()) + ".xml";
        // Built from the same partial path name that was given to the command for this shape.
        const VString channel(paths[i].partialPathName().asChar());
        const VString cacheFile = cacheFolder + "/" + description;
        const VString absolute = VCleanPath(cacheFile.Buffer());
        const VString relative = RelativeToOutput(fileName, cacheFile);
        // A cache just written is referenced as active, unlike a reused one, which follows its own
        // enable flag.
        CreateReferenceToCacheFile(nodes[static_cast<int>(i)], relative, absolute, channel, true);
    }
}
