#include "vqmtio/collada/VColladaShadingReader.h"

#include "vqmtio/collada/VColladaDocumentSet.h"
#include "vqmtio/collada/VColladaParser.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

using namespace ColladaTree;

namespace {
// The layers a texture may name by its coordinate set; a file naming more
// is not believed.
const int kMaxTextureLayers = 64;
// The layer element types of the bump and normal maps.
const int kBumpChannel = 19;
const int kNormalMapChannel = 16;
} // namespace

VColladaShadingReader::VColladaShadingReader(VColladaParser& parser) : mParser(parser), mModel(parser.Model()) {}

bool VColladaShadingReader::ReadImage(xmlNode* image)
{
    const std::string id = Attribute(image, "id");
    std::string path, refused;
    const bool named = ImagePath(image, path, &refused);
    if (!named && !refused.empty()) {
        // What it names is left out: a texture of it without a word more.
        mParser.LeaveOutLink(Text(findChildByType(image, "init_from")), mParser.Key(id), refused);
        return true;
    }
    if (!named) {
        mParser.Error("Image " + id + " has no input file.");
        return false;
    }
    mModel.mImages.push_back(VColladaImage{mParser.Key(id), mParser.LinkedFile(path)});
    mModel.IndexLast(mModel.mImageIndex, mParser.Key(id), mModel.mImages.size());
    return true;
}

bool VColladaShadingReader::ImagePath(xmlNode* image, std::string& out, std::string* refused)
{
    xmlNode* from = findChildByType(image, "init_from");
    if (from == nullptr)
        return false;
    std::string path = Text(from);
    // A file URL keeps its path: "file:///abs/path" and
    // "file://localhost/abs/path" are "/abs/path", "file:///C|/maps" and
    // "file:///C:/maps" are "C:/maps", "file://./x.png" and "file://x.png" are "x.png" beside the
    // document; a file of another host is none to read. Other paths stay
    // as written.
    if (path.compare(0, 7, "file://") == 0) {
        path.erase(0, 5);
        std::string reason;
        if (!VColladaDocumentSet::LocalFilePath(path, reason)) {
            if (refused != nullptr)
                *refused = reason;
            return false;
        }
        // "/C|/maps" and "/C:/maps" are paths from a drive.
        if (path.size() >= 3 && path[0] == '/' && std::isalpha(static_cast<unsigned char>(path[1])) &&
            (path[2] == '|' || path[2] == ':'))
            path.erase(0, 1);
    }
    if (path.compare(0, 2, "./") == 0)
        path.erase(0, 2);
    const size_t bar = path.find('|');
    if (bar != std::string::npos)
        path[bar] = ':';
    // Percent-escapes of URLs ("%20") are decoded.
    out = DAE_PercentDecoded(path);
    return true;
}

bool VColladaShadingReader::ReadEffect(xmlNode* element)
{
    VColladaEffect effect;
    const std::string id = Attribute(element, "id");
    effect.mId = mParser.Key(id);
    xmlNode* profile = findChildByType(element, "profile_COMMON");
    if (profile == nullptr) {
        // Only profiles of shading languages: the materials of the effect
        // are read plain (no colours, no textures).
        std::string profiles;
        for (xmlNode* child : Elements(element)) {
            const std::string tag = Tag(child);
            if (tag.compare(0, 8, "profile_") == 0)
                profiles += (profiles.empty() ? "<" : ", <") + tag + ">";
        }
        mParser.Warning("effect " + id + " has no common profile" + (profiles.empty() ? "" : " (only " + profiles + ")") +
                ": its materials are read plain.");
        mModel.mEffects.push_back(std::move(effect));
        mModel.IndexLast(mModel.mEffectIndex, mModel.mEffects.back().mId, mModel.mEffects.size());
        return true;
    }
    xmlNode* technique = findChildByType(profile, "technique");
    if (technique == nullptr) {
        mParser.Error("no <technique> found in the common profile of effect " + effect.mId);
        return false;
    }
    xmlNode* shading = nullptr;
    for (xmlNode* child : Elements(technique)) {
        if (!IsSkipped(child) && !Is(child, "image") && !Is(child, "newparam") && !Is(child, "annotate")) {
            shading = child;
            break;
        }
    }
    if (shading == nullptr) {
        mParser.Error("no shading element found in effect " + effect.mId);
        return false;
    }
    // "newparam" samplers and surfaces, of the technique, its profile and
    // the effect (the nearest scope first): a texture names its image
    // through them. A surface names its image by "init_from" or by the
    // "ref" of "init_planar"'s "all".
    std::map<std::string, std::string> samplers;
    // The images declared in those scopes, by id, the nearest first.
    std::map<std::string, std::string> images;
    for (xmlNode* scope : {technique, profile, element}) {
        for (xmlNode* parameter : Elements(scope)) {
            if (Is(parameter, "image")) {
                std::string path, refused;
                if (ImagePath(parameter, path, &refused)) {
                    images.emplace(Attribute(parameter, "id"), mParser.LinkedFile(path));
                } else if (!refused.empty()) {
                    mParser.LeaveOutLink(Text(findChildByType(parameter, "init_from")),
                                         mParser.Key(Attribute(parameter, "id")), refused);
                } else {
                    mParser.Warning("Image " + Attribute(parameter, "id") + " has no input file.");
                }
                continue;
            }
            if (!Is(parameter, "newparam"))
                continue;
            const std::string sid = Attribute(parameter, "sid");
            if (xmlNode* surface = findChildByType(parameter, "surface")) {
                if (xmlNode* from = findChildByType(surface, "init_from")) {
                    samplers.emplace(sid, Text(from));
                } else if (xmlNode* planar = findChildByType(surface, "init_planar")) {
                    if (xmlNode* all = findChildByType(planar, "all"))
                        samplers.emplace(sid, Attribute(all, "ref"));
                }
            } else if (xmlNode* sampler = findChildByType(parameter, "sampler2D")) {
                if (xmlNode* source = findChildByType(sampler, "source"))
                    samplers.emplace(sid, Text(source));
            }
        }
    }
    effect.mShading = Tag(shading);
    const bool phong = strcasecmp(effect.mShading.c_str(), "phong") == 0;
    const bool lambert = strcasecmp(effect.mShading.c_str(), "lambert") == 0;
    for (xmlNode* parameter : Elements(shading)) {
        VColladaEffectParameter read;
        read.mName = Tag(parameter);
        // A colour or number that cannot be read as written leaves the
        // parameter at its default, with one warning: an effect's look is
        // no reason to refuse the document.
        auto readable = [&](xmlNode* value, size_t count, size_t orCount) {
            std::string holder;
            if (orCount != 0 && *DAE_GetContentPointer(value, holder) == '\0')
                return true; // an empty colour is white
            std::string fault = mParser.NumberFault(value);
            if (fault.empty())
                fault = mParser.CountFault(value, count, orCount);
            if (fault.empty())
                return true;
            mParser.Warning(fault + ": <" + read.mName + "> of effect " + id + " is left at its default.",
                            "effect parameter");
            return false;
        };
        if (xmlNode* color = findChildByType(parameter, "color")) {
            if (readable(color, 3, 4)) {
                read.mHasColor = true;
                mParser.Color(color, read.mColor, &read.mAlpha);
            }
        }
        read.mOpaque = Attribute(parameter, "opaque");
        read.mHasTexture = findChildByType(parameter, "texture") != nullptr;
        if (xmlNode* number = findChildByType(parameter, "float")) {
            if (readable(number, 1, 0)) {
                read.mHasFloat = true;
                read.mFloat = mParser.Number(number);
            }
        }
        const std::string& name = read.mName;
        const bool other = !phong && !lambert;
        if (name == "index_of_refraction" || (name == "reflective" && !phong) || (name == "reflectivity" && !phong) ||
            (name == "transparent" && other && read.mHasTexture)) {
            mParser.WarnOnce(name, "Material parameter not supported: " + name);
        }
        int channel = -1;
        if (name == "emission")
            channel = 10;
        else if (name == "ambient")
            channel = 12;
        else if (name == "diffuse")
            channel = 3;
        else if (name == "specular" && !lambert)
            channel = 15;
        else if (name == "transparent" && !other)
            channel = 20;
        else if (name == "reflective" && phong)
            channel = 22;
        if (channel >= 0) {
            std::vector<xmlNode*> textures;
            findChildrenByType(parameter, "texture", textures);
            for (xmlNode* texture : textures)
                ReadTexture(texture, channel, samplers, images, effect);
        }
        effect.mParameters.push_back(read);
    }
    ReadExtraMaps({technique, profile, element}, samplers, images, effect);
    mModel.mEffects.push_back(std::move(effect));
    mModel.IndexLast(mModel.mEffectIndex, mModel.mEffects.back().mId, mModel.mEffects.size());
    return true;
}

void VColladaShadingReader::ReadExtraMaps(std::initializer_list<xmlNode*> scopes,
                                          const std::map<std::string, std::string>& samplers,
                                          const std::map<std::string, std::string>& images, VColladaEffect& effect)
{
    // Exporters put the maps that the common profile has no parameter for
    // in techniques of their own profiles: a bump or normal map is read as
    // the material's; any other map is named once, as it is not read.
    for (xmlNode* scope : scopes) {
        for (xmlNode* extra : Elements(scope)) {
            if (!Is(extra, "extra"))
                continue;
            for (xmlNode* technique : Elements(extra)) {
                if (!Is(technique, "technique"))
                    continue;
                const std::string profile = Attribute(technique, "profile");
                for (xmlNode* map : Elements(technique)) {
                    std::vector<xmlNode*> textures;
                    findChildrenByType(map, "texture", textures);
                    if (textures.empty())
                        continue;
                    const std::string name = Tag(map);
                    const bool bump = strcasecmp(name.c_str(), "bump") == 0;
                    const bool normal = strcasecmp(name.c_str(), "normal") == 0 ||
                                        strcasecmp(name.c_str(), "normalmap") == 0 ||
                                        strcasecmp(name.c_str(), "normal_map") == 0 ||
                                        (bump && strcasecmp(Attribute(map, "bumptype").c_str(), "NORMALMAP") == 0);
                    if (!bump && !normal) {
                        mParser.WarnOnce("extra map " + profile + "/" + name,
                                         "The map <" + name + "> of profile \"" + profile + "\" (effect " +
                                             VColladaDocumentSet::Readable(effect.mId) +
                                             ") is not read: the common profile has no parameter for it.");
                        continue;
                    }
                    for (xmlNode* texture : textures)
                        ReadTexture(texture, normal ? kNormalMapChannel : kBumpChannel, samplers, images, effect);
                }
            }
        }
    }
}

void VColladaShadingReader::ReadTexture(xmlNode* texture, int channel, const std::map<std::string, std::string>& samplers,
                                 const std::map<std::string, std::string>& images, VColladaEffect& effect)
{
    VColladaTextureUse use;
    std::string image = Attribute(texture, "texture");
    // A sampler's source is a surface, whose "init_from" is the image (two
    // steps at most; an image id is taken as it stands). Images are looked
    // up in the effect's scopes, then in the libraries.
    auto known = [&](const std::string& id) { return images.count(id) != 0 || mModel.FindImage(mParser.Key(id)) >= 0; };
    for (int step = 0; step < 2 && !known(image); ++step) {
        const auto found = samplers.find(image);
        if (found == samplers.end())
            break;
        image = found->second;
    }
    use.mImageId = mParser.Key(image);
    const auto scoped = images.find(image);
    if (scoped != images.end()) {
        use.mHasPath = true;
        use.mPath = scoped->second;
    }
    use.mChannel = channel;
    // The writer names a layer's coordinate set "CHANNEL" and its number.
    const std::string coordinates = Attribute(texture, "texcoord");
    use.mTexcoord = coordinates;
    if (coordinates.size() > 7 && coordinates.size() <= 9 && coordinates.compare(0, 7, "CHANNEL") == 0 &&
        std::all_of(coordinates.begin() + 7, coordinates.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        const int layer = std::stoi(coordinates.substr(7));
        if (layer < kMaxTextureLayers)
            use.mLayer = layer;
    }
    xmlNode* extra = findChildByType(texture, "extra");
    if (xmlNode* technique = getTechniqueNode(extra, "HOXA")) {
        use.mHasOptions = true;
        for (xmlNode* option : Elements(technique)) {
            std::string text = Text(option);
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
            if (Is(option, "wrapU")) {
                use.mClampU = text == "FALSE";
            } else if (Is(option, "wrapV")) {
                use.mClampV = text == "FALSE";
            } else if (Is(option, "blend_mode")) {
                if (text == "NONE") {
                    use.mBlendMode = 0;
                } else {
                    if (text != "ADD")
                        mParser.WarnOnce("blend_mode", "texture blend mode not recognized: " + Text(option));
                    use.mBlendMode = 1;
                }
            } else {
                mParser.WarnOnce(Tag(option), "this texture parameter not supported: " + Tag(option));
            }
        }
    }
    effect.mTextures.push_back(use);
}

bool VColladaShadingReader::ReadMaterial(xmlNode* element)
{
    VColladaMaterial material;
    material.mId = mParser.Key(Attribute(element, "id"));
    material.mName = Attribute(element, "name");
    xmlNode* instance = findChildByType(element, "instance_effect");
    if (instance == nullptr) {
        mParser.Error("no instance effect found for library " + material.mId);
        return false;
    }
    const std::string url = Attribute(instance, "url");
    material.mEffectId = mParser.Link(url);
    if (mModel.mUnreadLinks.count(material.mEffectId) != 0) {
        // Its effect is in a document that cannot be read: the material is
        // read plain.
        mModel.mMaterials.push_back(material);
        mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0 && mParser.IsLeftOut("effect", mParser.LocalId(url))) {
        // An effect that holds nothing leaves its material out, and says so.
        mParser.Warning("material " + Attribute(element, "id") + " is left out: its effect " + mParser.LocalId(url) +
                " holds nothing.");
        mModel.mLeftOut.insert(material.mId);
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0 && material.mEffectId.compare(0, 1, "\x01") == 0) {
        // A linked document that holds no such effect: the material is plain.
        mParser.Warning("the link \"" + url + "\" names nothing in its document: material " + Attribute(element, "id") +
                " is read plain.");
        mModel.mMaterials.push_back(material);
        mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
        return true;
    }
    if (mModel.FindEffect(material.mEffectId) < 0) {
        mParser.Error("Effect not found: " + url);
        return false;
    }
    mModel.mMaterials.push_back(material);
    mModel.IndexLast(mModel.mMaterialIndex, material.mId, mModel.mMaterials.size());
    return true;
}
