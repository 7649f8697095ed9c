/*
 * Implements the script commands that write point caches of meshes, attach caches to shapes and
 * answer questions about a cache node. Both commands turn object names into shapes with
 * cacheCommandsShapeOf and finish all argument checks before they sample or change the scene.
 * Writing goes through writeCaches, which moves the session's current time from sample to sample
 * and puts it back afterwards. Attaching, from cacheFile or doImportCacheFile, goes through
 * attachCache, which opens the cache first and then wires a new node into the shapes. Helpers
 * report a reason in an error string, which the command handlers turn into call.fail.
 */
#include "api/HTime.h"
#include "host/HostAttribute.h"
#include "host/HostCache.h"
#include "host/HostCacheNode.h"
#include "host/HostFile.h"
#include "host/HostMesh.h"
#include "host/HostDeformer.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "host/HostSceneAccess.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

using NodePtr = std::shared_ptr<HostNode>;

// Channels one cache may hold, and frames it may span.
constexpr size_t kMaxChannels = 4096;
constexpr double kMaxFrames = 1e6;
// Coordinates one cache command may sample (all shapes, all times).
constexpr size_t kMaxCachedValues = size_t(1) << 28;

using detail::plugOf;

// Reads a node's attribute as text. A missing attribute and an unreadable value both give an empty
// string, so callers cannot tell these from an attribute that is really empty.
std::string textOf(const NodePtr& node, const char* name)
{
    HostValue v;
    HostPlugAddress p = plugOf(node, name);
    return !p.isNull() && scene().getValue(p, v) ? v.text() : std::string();
}

// Accepts a null node, so the result of findNode can be passed straight in. A node that takes
// geometry is its own answer; otherwise the first live direct child that does is used, and deeper
// descendants are not searched.
NodePtr cacheCommandsShapeOf(const NodePtr& node)
{
    if (!node) {
        return nullptr;
    }
    if (HostDeformer::geometryInput(*node)) {
        return node;
    }
    for (HostNode* child : node->children) {
        if (child->alive && HostDeformer::geometryInput(*child)) {
            return scene().shared(child);
        }
    }
    return nullptr;
}

bool isDirectory(const std::string& path)
{
    struct stat st
    {
    };
    // The empty path is ruled out before stat is asked. stat follows symbolic links, so a link to
    // a directory counts as one.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat st
    {
    };
    // Only regular files pass, or links to them; a directory or a device with the right name does
    // not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file name from a node name: letters, digits and '_' only.
std::string fileBase(const std::string& name)
{
    // Each other byte becomes '_', so "body:arm-1" gives "body_arm_1" and no slash or dot can
    // reach the path built from it. An empty name falls back to "cache".
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("cache") : out;
}

std::vector<std::string> channelsOf(const NodePtr& cache)
{
    std::vector<std::string> out;
    HostPlugAddress channels = plugOf(cache, "channel");
    // Walks only the elements that exist, so the list is packed: a position in it equals the
    // element's index only while the indices run from 0 without gaps, as attachCache writes them.
    for (int index : scene().logicalIndices(channels)) {
        HostValue v;
        scene().getValue(channels.element(index), v);
        out.push_back(v.text());
    }
    return out;
}

double secondsPerFrame()
{
    double seconds = HTime::secondsPerUnit(static_cast<HTime::Unit>(session().timeUnit));
    // Times are multiplied by this value, so a unit without a positive length falls back to 24
    // frames per second; with zero, all the samples would land on the same time.
    return seconds > 0.0 ? seconds : 1.0 / 24.0;
}

// The points of a mesh shape in its own space at the session's time, as
// the host plays them.
std::vector<double> shapePoints(const NodePtr& shape)
{
    // The time comes from the session, not from a parameter, so whoever samples must set
    // currentTime before calling.
    HostMesh mesh = HostMesh::load(scene(), shape);
    HostCacheNode::play(scene(), shape, session().currentTime, mesh.points);
    return mesh.points;
}

// Samples the shapes from frame `start` to `end` every `step` frames and
// writes one cache per shape, named after it. The samples, and the file
// bytes made of them, count against the script's memory budget, and
// sampling against its steps and time.
bool writeCaches(HxlCall& call, const std::string& directory, const std::vector<NodePtr>& shapes, int distribution,
                 double start, double end, double step, std::vector<std::string>& names, std::string& error)
{
    const double perFrame = secondsPerFrame();
    // Both ends are sampled, hence the + 1. The small tolerance keeps the last sample when
    // division falls just short: 0 to 0.3 by 0.1 divides to slightly under 3, and still gives 4
    // samples. The caller must already have made sure that step is positive, end is not before
    // start and the quotient is bounded, or the conversion to size_t would be meaningless.
    const size_t count = static_cast<size_t>(std::floor((end - start) / step + 1e-9)) + 1;
    // caches[i] belongs to shapes[i] throughout, and each cache holds a single channel named by
    // the shape's nodeText.
    std::vector<HostCache::Frames> caches(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        caches[i].distribution = distribution;
        caches[i].timePerFrame = HostCacheNode::ticks(perFrame);
        caches[i].channels.push_back(nodeText(shapes[i]));
    }
    size_t values = 0;
    for (const NodePtr& shape : shapes) {
        values += static_cast<size_t>(HostDeformer::pointCount(scene(), shape)) * 3;
    }
    // Dividing the limit instead of multiplying the counts avoids overflow. 1000 points are 3000
    // values, so up to 89478 samples fit under 2^28. Shapes without points skip the test, which
    // would otherwise divide by zero.
    if (values != 0 && count > kMaxCachedValues / values) {
        error = "the cache would hold too many points";
        return false;
    }
    // A sample's coordinates, and the same again for the file bytes.
    const size_t bytes = values * count * 2 * sizeof(double);
    // The whole amount is reserved before the first sample. From here on each return must release
    // the same number of bytes.
    if (!call.hold(bytes)) {
        error = "cannot cache " + std::to_string(count) + " frames of " + std::to_string(values / 3) +
                " points: " + call.error;
        return false;
    }
    bool sampled = true;
    // Sampling reads the session's clock, so the clock is moved for each sample. The loops leave
    // through `sampled` rather than by returning, so that the saved time is restored on failure as
    // well.
    const double saved = session().currentTime;
    for (size_t n = 0; n < count && sampled; ++n) {
        session().currentTime = (start + static_cast<double>(n) * step) * perFrame;
        const int time = HostCacheNode::ticks(session().currentTime);
        for (size_t i = 0; i < shapes.size() && sampled; ++i) {
            // Steps finer than a tick can round two neighbouring samples to the same time; the
            // later one is dropped, so that a cache does not hold the same time twice in a row.
            if (!caches[i].times.empty() && caches[i].times.back() == time) {
                continue;
            }
            caches[i].times.push_back(time);
            // The inner braces make a list of channels with one entry, which is why front() below
            // is this sample's full set of coordinates.
            caches[i].points.push_back({shapePoints(shapes[i])});
            // A step for the sample, and its coordinates.
            sampled = call.charge(HxlInterpreter::kBytesPerStep +
                                  caches[i].points.back().front().size() * sizeof(double));
        }
    }
    session().currentTime = saved;
    if (!sampled) {
        call.release(bytes);
        error = "cannot cache " + std::to_string(count) + " frames of " + std::to_string(values / 3) +
                " points: " + call.error;
        return false;
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string base = fileBase(shapes[i]->name);
        // Files are written only after all shapes have been sampled, so running out of budget
        // during sampling leaves nothing on disk. A frame length that rounds to zero ticks is
        // refused before write is called.
        if (caches[i].timePerFrame <= 0 || !HostCache::write(directory, base, caches[i], error)) {
            call.release(bytes);
            error = "cannot write the cache of \"" + shapes[i]->name + "\" in " + directory + ": " + error;
            return false;
        }
        names.push_back(base);
    }
    call.release(bytes);
    return true;
}

// A cache node playing the description's channels into the shapes: one
// output per shape, at the head of the shape's deformer chain. The node's
// name, or empty with the reason.
std::string attachCache(const std::string& description, const std::vector<NodePtr>& shapes,
                        const std::vector<std::string>& channels, std::string& error)
{
    // Splits the path at its last slash and drops a trailing ".xml": "shots/run.xml" gives
    // directory "shots" and base "run". A bare "run.xml" is looked for in ".". A file called just
    // ".xml" keeps its name, since removing the ending would leave nothing.
    size_t slash = description.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string(".") : description.substr(0, slash);
    std::string file = slash == std::string::npos ? description : description.substr(slash + 1);
    std::string base =
        file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0 ? file.substr(0, file.size() - 4) : file;
    // Opened before the node is made, so an unreadable cache leaves the scene untouched.
    std::shared_ptr<const HostCache> cache = HostCache::open(directory, base, error);
    if (!cache) {
        return std::string();
    }
    int status = 0;
    NodePtr node = scene().createNode("cacheFile", nullptr, "cacheFile1", status);
    if (!node) {
        error = "the cache node cannot be made";
        return std::string();
    }
    scene().setValue(plugOf(node, "cachePath"), HostValue::ofText(directory));
    scene().setValue(plugOf(node, "cacheName"), HostValue::ofText(base));
    scene().setValue(plugOf(node, "format"),
                     HostValue::ofText(cache->description.distribution == HostCacheDescription::kOneFile
                                           ? "OneFile"
                                           : "OneFilePerFrame"));
    HostPlugAddress channelPlug = plugOf(node, "channel");
    HostPlugAddress output = plugOf(node, "outCacheData");
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A missing or empty channel name falls back to the shape's nodeText, the same name
        // writeCaches gives its channel, so a cache written from a shape can be attached to it
        // without naming channels. Names beyond the number of shapes are ignored.
        std::string channel = i < channels.size() && !channels[i].empty() ? channels[i] : nodeText(shapes[i]);
        scene().setValue(channelPlug.element(static_cast<int>(i)), HostValue::ofText(channel));
        // The cache feeds the start of the shape's deformer chain.
        HostPlugAddress destination = HostDeformer::geometryEntry(scene(), shapes[i]);
        if (destination.isNull()) {
            // The node is deleted on each failure from here on, so a cache node wired to only some
            // of the shapes does not stay in the scene.
            scene().deleteNode(node);
            error = "\"" + shapes[i]->name + "\" takes no geometry";
            return std::string();
        }
        // Whatever fed the entry before is unhooked first, so that the cache becomes its only
        // source.
        for (const HostPlugAddress& old : scene().sourcesOf(destination)) {
            scene().disconnect(old, destination);
        }
        if (scene().connect(output.element(static_cast<int>(i)), destination) != 0) {
            scene().deleteNode(node);
            error = "the cache cannot drive \"" + shapes[i]->name + "\"";
            return std::string();
        }
    }
    return node->name;
}

// Handles both modes of cacheFile. A query reads one cache node and returns early; otherwise
// -points is required, and -attachFile decides between attaching an existing cache and writing new
// ones.
bool runCacheFile(HxlCall& call)
{
    if (call.mode == HxlCall::kQuery) {
        std::string flag = call.queried();
        // When queried() names no flag, the first one present in this order is used, so a call
        // with both fileName and channelIndex answers fileName.
        for (const char* f : {"descriptionFileName", "fileName", "channelName", "channelIndex"}) {
            if (flag.empty() && call.has(f)) {
                flag = f;
            }
        }
        // The node may be given by -cacheFileNode or as the command's object; the flag wins.
        std::string name = call.has("cacheFileNode") ? call.str("cacheFileNode") : call.object();
        NodePtr cache = findNode(name);
        if (!cache || !cache->type->isA("cacheFile")) {
            return call.fail("no cache file node \"" + name + "\"");
        }
        std::string base = textOf(cache, "cachePath") + "/" + textOf(cache, "cacheName");
        if (flag == "descriptionFileName") {
            call.result = HxlValue(std::vector<std::string>{base + ".xml"});
        } else if (flag == "fileName") {
            // The description and the data files, as far as they can be read.
            std::string error;
            std::shared_ptr<const HostCache> files =
                HostCache::open(textOf(cache, "cachePath"), textOf(cache, "cacheName"), error);
            std::vector<std::string> names;
            if (files) {
                // If the cache cannot be opened, the answer shrinks to the description file, or to
                // an empty list when that is absent too. Neither case is an error.
                names = files->files();
            } else if (isFile(base + ".xml")) {
                names.push_back(base + ".xml");
            }
            call.result = HxlValue(names);
        } else if (flag == "channelName") {
            call.result = HxlValue(channelsOf(cache));
        } else if (flag == "channelIndex") {
            std::string object = call.str("channelIndex");
            NodePtr node = findNode(object);
            std::vector<std::string> channels = channelsOf(cache);
            // Stays -1 when neither search finds the object, and that is returned as an ordinary
            // result, not a failure. Both loops test index < 0, so the first match wins and a
            // connection beats a name.
            int index = -1;
            // The output that drives the object's geometry, else the
            // channel named after the object.
            NodePtr shape = cacheCommandsShapeOf(node);
            HostPlugAddress outputs = plugOf(cache, "outCacheData");
            for (int i : shape ? scene().logicalIndices(outputs) : std::vector<int>()) {
                if (index < 0 && HostDeformer::shapeDownstream(scene(), outputs.element(i)) == shape) {
                    index = i;
                }
            }
            for (size_t i = 0; i < channels.size() && index < 0; ++i) {
                NodePtr channelNode = findNode(channels[i]);
                // The test on `node` is needed because findNode can give null for both names; two
                // unknown names would otherwise count as the same node. Comparing nodes also
                // matches an object spelled differently from its channel.
                if (channels[i] == object || (node && channelNode == node)) {
                    index = static_cast<int>(i);
                }
            }
            call.result = HxlValue(index);
        } else {
            return call.fail("cannot query -" + flag);
        }
        return true;
    }
    std::vector<const HxlCall::FlagUse*> points = call.findAll("points");
    if (points.empty()) {
        return call.fail("name the objects to cache with -points");
    }
    std::vector<NodePtr> shapes;
    for (const HxlCall::FlagUse* use : points) {
        // Every name must resolve before anything is written or attached; one bad name fails the
        // whole command.
        NodePtr shape = cacheCommandsShapeOf(findNode(use->args.at(0).asString()));
        if (!shape) {
            return call.fail("no geometry \"" + use->args.at(0).asString() + "\" to cache");
        }
        shapes.push_back(shape);
    }
    if (shapes.size() > kMaxChannels) {
        return call.fail("too many objects to cache");
    }
    std::string directory = call.has("directory") ? call.str("directory") : std::string();
    // Trailing slashes go, so "a/b//" becomes "a/b", but a lone "/" is kept because it is the root
    // itself.
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    std::string nameError;
    // Both names are checked before any path made from them is opened or looked up; nameError
    // carries the reason of the first that fails.
    if ((!directory.empty() && !HostFile::checkName(directory, nameError)) ||
        (call.has("fileName") && !HostFile::checkName(call.str("fileName"), nameError))) {
        return call.fail(nameError);
    }
    if (call.has("attachFile")) {
        // cacheFile -attachFile -directory <folder> -fileName <base> -points <shape>... [-channelName <c>...]
        std::string base = call.has("fileName") ? call.str("fileName") : std::string();
        // attachCache splits its path at the last slash, so a slash inside the base name would
        // shift part of it into the directory.
        if (base.empty() || base.find('/') != std::string::npos) {
            return call.fail("name the cache to attach with -fileName");
        }
        std::vector<std::string> channels;
        for (const HxlCall::FlagUse* use : call.findAll("channelName")) {
            channels.push_back(use->args.at(0).asString());
        }
        std::string error;
        std::string node = attachCache(directory + "/" + base + ".xml", shapes, channels, error);
        if (node.empty()) {
            return call.fail(error);
        }
        call.result = HxlValue(node);
        return true;
    }
    if (!isDirectory(directory)) {
        return call.fail("the cache directory \"" + directory + "\" does not exist");
    }
    int distribution = HostCacheDescription::kOneFile;
    if (call.has("format")) {
        const std::string format = call.str("format");
        if (format == "OneFilePerFrame") {
            distribution = HostCacheDescription::kOneFilePerFrame;
        } else if (format != "OneFile") {
            return call.fail("unknown cache format \"" + format + "\"");
        }
    }
    double start = call.has("startTime") ? call.number("startTime") : 1.0;
    // Without an end time a single sample is taken at the start, and without either time that
    // sample is frame 1.
    double end = call.has("endTime") ? call.number("endTime") : start;
    double rate = call.has("simulationRate") ? call.number("simulationRate") : 1.0;
    double multiplier = call.has("sampleMultiplier") ? call.number("sampleMultiplier") : 1.0;
    double step = rate * multiplier;
    // The comparisons are negated so that NaN, for which each comparison is false, is rejected
    // too. These limits are what writeCaches relies on when it turns the range into a count: 1 to
    // 10 at rate 0.5 and multiplier 2 is a step of 1, hence 10 samples.
    if (!(end >= start) || !(step > 0.0) || (end - start) / step > kMaxFrames || std::fabs(start) > 1e7 ||
        std::fabs(end) > 1e7) {
        return call.fail("invalid cache time range");
    }
    for (const NodePtr& shape : shapes) {
        // cacheCommandsShapeOf lets through any node that takes geometry, but sampling loads the
        // shape as a mesh. Attaching has no such limit and has returned by now.
        if (!shape->type->isA("mesh")) {
            return call.fail("cannot cache the points of \"" + shape->name + "\"");
        }
    }
    std::vector<std::string> names;
    std::string error;
    if (!writeCaches(call, directory, shapes, distribution, start, end, step, names, error)) {
        return call.fail(error);
    }
    call.result = HxlValue(names);
    return true;
}

// doImportCacheFile(description, "xml", {shapes}, {channels}): a cache
// node reading the description, upstream of each shape.
bool runDoImportCacheFile(HxlCall& call)
{
    // at(0) relies on the minimum of one argument set at registration; the later arguments are
    // tested before they are read.
    std::string description = call.objects.at(0).asString();
    std::string nameError;
    if (!HostFile::checkName(description, nameError)) {
        return call.fail(nameError);
    }
    if (!isFile(description)) {
        return call.fail("cannot read the cache description \"" + description + "\"");
    }
    std::string type = call.objects.size() > 1 ? call.objects[1].asString() : std::string("xml");
    // Both accepted types take the same route through attachCache, which is not told which one was
    // given.
    if (type != "xml" && type != "mcc") {
        return call.fail("unknown cache type \"" + type + "\"");
    }
    std::vector<std::string> shapeNames =
        call.objects.size() > 2 ? call.objects[2].asStringArray() : std::vector<std::string>();
    std::vector<std::string> channels =
        call.objects.size() > 3 ? call.objects[3].asStringArray() : std::vector<std::string>();
    // The shapes argument may be left out of the call, but an empty list ends here, so a
    // description alone is not enough.
    if (shapeNames.empty() || shapeNames.size() > kMaxChannels) {
        return call.fail("name the shapes the cache drives");
    }
    std::vector<NodePtr> shapes;
    for (const std::string& name : shapeNames) {
        NodePtr shape = cacheCommandsShapeOf(findNode(name));
        if (!shape) {
            return call.fail("no geometry \"" + name + "\"");
        }
        shapes.push_back(shape);
    }
    std::string error;
    std::string node = attachCache(description, shapes, channels, error);
    if (node.empty()) {
        return call.fail(error);
    }
    call.result = HxlValue(node);
    return true;
}

} // namespace

void registerHxlCacheCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    // One handler serves create and query mode and tells them apart by call.mode. The flag names
    // in this table must match the strings runCacheFile passes to has, str, number and findAll.
    commands.add("cacheFile",
                 "refresh|r attachFile|af directory|dir:s format|fm:s startTime|st:f endTime|et:f simulationRate|smr:f "
                 "sampleMultiplier|spm:i points|pts:s* descriptionFileName|dfn fileName|f:s cacheFileNode|cfn:s! "
                 "channelIndex|chi:s! channelName|cnm:s* geometry|geo",
                 HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runCacheFile);
    // This command takes positional arguments instead of flags, so its spec is filled in by hand.
    // The limits match the handler: description, type, shapes and channels, with only the first
    // guaranteed to be there.
    HxlCommandSpec spec;
    spec.name = "doImportCacheFile";
    spec.rawArgs = true;
    spec.minObjects = 1;
    spec.maxObjects = 4;
    spec.run = runDoImportCacheFile;
    commands.add(std::move(spec));
}

} // namespace hoxa
