#include "host/HostAttribute.h"
#include "host/HostDeformer.h"
#include "host/HostNodeType.h"
#include "host/HostScene.h"
#include "host/HostSession.h"
#include "hxl/HxlCall.h"
#include "hxl/HxlInterpreter.h"
#include "hxl/HxlSceneAccess.h"
#include "hxl/HxlSceneCommands.h"
#include "host/HostSceneAccess.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace hoxa {

using namespace HxlSceneAccess;

namespace {

using NodePtr = std::shared_ptr<HostNode>;

// Channels one cache may hold, and frames it may span.
constexpr size_t kMaxChannels = 4096;
constexpr double kMaxFrames = 1e6;

using detail::plugOf;

std::string textOf(const NodePtr& node, const char* name)
{
    HostValue v;
    HostPlugAddress p = plugOf(node, name);
    return !p.isNull() && scene().getValue(p, v) ? v.text : std::string();
}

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
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file name from a node name: letters, digits and '_' only.
std::string fileBase(const std::string& name)
{
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("cache") : out;
}

std::string xmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::vector<std::string> channelsOf(const NodePtr& cache)
{
    std::vector<std::string> out;
    HostPlugAddress channels = plugOf(cache, "channel");
    for (int index : scene().logicalIndices(channels)) {
        HostValue v;
        scene().getValue(channels.element(index), v);
        out.push_back(v.text);
    }
    return out;
}

// Writes the description and the data (the points at the current time) of
// one cached shape.
bool writeCache(const std::string& directory, const std::string& base, const NodePtr& shape, double start,
                double end, std::string& error)
{
    std::string channel = nodeText(shape);
    std::ofstream xml(directory + "/" + base + ".xml", std::ios::binary | std::ios::trunc);
    xml << "<?xml version=\"1.0\"?>\n<HoxaCache>\n"
        << "  <cacheType Type=\"OneFile\" Format=\"mcc\"/>\n"
        << "  <time Range=\"" << HxlValue::formatFloat(start) << "-" << HxlValue::formatFloat(end) << "\"/>\n"
        << "  <Channels>\n    <channel0 ChannelName=\"" << xmlText(channel)
        << "\" ChannelType=\"FloatVectorArray\" ChannelInterpretation=\"positions\"/>\n"
        << "  </Channels>\n</HoxaCache>\n";
    std::vector<double> points = HostDeformer::worldPoints(scene(), shape);
    std::ofstream data(directory + "/" + base + ".mc", std::ios::binary | std::ios::trunc);
    for (double v : points) {
        float f = static_cast<float>(v);
        data.write(reinterpret_cast<const char*>(&f), sizeof f);
    }
    if (!xml || !data) {
        error = "cannot write the cache of \"" + shape->name + "\" in " + directory;
        return false;
    }
    return true;
}

bool runCacheFile(HxlCall& call)
{
    if (call.mode == HxlCall::kQuery) {
        std::string flag = call.queried();
        for (const char* f : {"descriptionFileName", "fileName", "channelName", "channelIndex"}) {
            if (flag.empty() && call.has(f)) {
                flag = f;
            }
        }
        std::string name = call.has("cacheFileNode") ? call.str("cacheFileNode") : call.object();
        NodePtr cache = findNode(name);
        if (!cache || !cache->type->isA("cacheFile")) {
            return call.fail("no cache file node \"" + name + "\"");
        }
        std::string base = textOf(cache, "cachePath") + "/" + textOf(cache, "cacheName");
        if (flag == "descriptionFileName") {
            call.result = HxlValue(std::vector<std::string>{base + ".xml"});
        } else if (flag == "fileName") {
            std::vector<std::string> files;
            for (const char* ext : {".xml", ".mc"}) {
                if (isFile(base + ext)) {
                    files.push_back(base + ext);
                }
            }
            call.result = HxlValue(files);
        } else if (flag == "channelName") {
            call.result = HxlValue(channelsOf(cache));
        } else if (flag == "channelIndex") {
            std::string object = call.str("channelIndex");
            NodePtr node = findNode(object);
            std::vector<std::string> channels = channelsOf(cache);
            int index = -1;
            for (size_t i = 0; i < channels.size() && index < 0; ++i) {
                NodePtr channelNode = findNode(channels[i]);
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
    std::string directory = call.has("directory") ? call.str("directory") : std::string();
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    if (!isDirectory(directory)) {
        return call.fail("the cache directory \"" + directory + "\" does not exist");
    }
    double start = call.has("startTime") ? call.number("startTime") : 1.0;
    double end = call.has("endTime") ? call.number("endTime") : start;
    if (!(end >= start) || end - start > kMaxFrames) {
        return call.fail("invalid cache time range");
    }
    std::vector<NodePtr> shapes;
    for (const HxlCall::FlagUse* use : points) {
        NodePtr shape = cacheCommandsShapeOf(findNode(use->args.at(0).asString()));
        if (!shape) {
            return call.fail("no geometry \"" + use->args.at(0).asString() + "\" to cache");
        }
        shapes.push_back(shape);
    }
    std::vector<std::string> names;
    for (const NodePtr& shape : shapes) {
        std::string base = fileBase(shape->name);
        std::string error;
        if (!writeCache(directory, base, shape, start, end, error)) {
            return call.fail(error);
        }
        names.push_back(base);
    }
    call.result = HxlValue(names);
    return true;
}

// doImportCacheFile(description, "xml", {shapes}, {channels}): a cache
// node reading the description, upstream of each shape.
bool runDoImportCacheFile(HxlCall& call)
{
    std::string description = call.objects.at(0).asString();
    if (!isFile(description)) {
        return call.fail("cannot read the cache description \"" + description + "\"");
    }
    std::string type = call.objects.size() > 1 ? call.objects[1].asString() : std::string("xml");
    if (type != "xml" && type != "mcc") {
        return call.fail("unknown cache type \"" + type + "\"");
    }
    std::vector<std::string> shapeNames = call.objects.size() > 2 ? call.objects[2].asStringArray() : std::vector<std::string>();
    std::vector<std::string> channels = call.objects.size() > 3 ? call.objects[3].asStringArray() : std::vector<std::string>();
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
    size_t slash = description.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string(".") : description.substr(0, slash);
    std::string file = slash == std::string::npos ? description : description.substr(slash + 1);
    std::string base = file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0 ? file.substr(0, file.size() - 4) : file;
    int status = 0;
    NodePtr cache = scene().createNode("cacheFile", nullptr, "cacheFile1", status);
    if (!cache) {
        return call.fail("the cache node cannot be made");
    }
    scene().setValue(plugOf(cache, "cachePath"), HostValue::ofText(directory));
    scene().setValue(plugOf(cache, "cacheName"), HostValue::ofText(base));
    scene().setValue(plugOf(cache, "format"), HostValue::ofText("OneFile"));
    HostPlugAddress channelPlug = plugOf(cache, "channel");
    HostPlugAddress output = plugOf(cache, "outCacheData");
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string channel = i < channels.size() && !channels[i].empty() ? channels[i] : nodeText(shapes[i]);
        scene().setValue(channelPlug.element(static_cast<int>(i)), HostValue::ofText(channel));
        // The cache feeds the start of the shape's deformer chain.
        HostPlugAddress destination = HostDeformer::geometryEntry(scene(), shapes[i]);
        if (destination.isNull()) {
            scene().deleteNode(cache);
            return call.fail("\"" + shapes[i]->name + "\" takes no geometry");
        }
        for (const HostPlugAddress& old : scene().sourcesOf(destination)) {
            scene().disconnect(old, destination);
        }
        if (scene().connect(output.element(static_cast<int>(i)), destination) != 0) {
            scene().deleteNode(cache);
            return call.fail("the cache cannot drive \"" + shapes[i]->name + "\"");
        }
    }
    call.result = HxlValue(cache->name);
    return true;
}

} // namespace

void registerHxlCacheCommands(HxlInterpreter& interpreter)
{
    HxlCommandRegistry& commands = interpreter.commands();
    commands.add("cacheFile",
                 "refresh|r directory|dir:s format|fm:s startTime|st:f endTime|et:f simulationRate|smr:f "
                 "sampleMultiplier|spm:i points|pts:s* descriptionFileName|dfn fileName|f:s cacheFileNode|cfn:s! "
                 "channelIndex|chi:s! channelName|cnm:s* geometry|geo",
                 HxlCommandSpec::kCreateMode | HxlCommandSpec::kQueryMode, runCacheFile);
    HxlCommandSpec spec;
    spec.name = "doImportCacheFile";
    spec.rawArgs = true;
    spec.minObjects = 1;
    spec.maxObjects = 4;
    spec.run = runDoImportCacheFile;
    commands.add(std::move(spec));
}

} // namespace hoxa
