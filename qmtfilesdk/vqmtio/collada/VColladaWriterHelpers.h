#pragma once

#include <libxml/tree.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/fcurve/VFCurve.h"
#include "base/math/VQmtVector4.h"
#include "object/datatypes/QmtTypes.h"
#include "object/properties/VQmtProperty.h"
#include "scene/geometry/VQmtLayerElement.h"
#include "scene/geometry/VQmtLayerElementArrayTemplate.h"
#include "scene/shading/VQmtTexture.h"
#include "vqmtio/collada/VColladaWriteUtilities.h"

// The small helpers that the Collada writer's sources share: element and
// attribute builders over libxml2, the tests of values that decide what is
// written, and the tables of rotation axes and texture channels.
namespace colladawriter {
typedef VQmtLayerElement E;

inline const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// The text as XML takes it: bytes that are not UTF-8 read as Latin-1, and
// the control characters that XML does not allow left out.
inline std::string XmlText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        for (size_t k = 1; length > 1 && k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 0;
        if (length == 0) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        } else {
            if (length > 1 || c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// An element made apart from the document: freed unless it joins the
// document, also when memory runs out on the way.
using XmlNodeHeld = std::unique_ptr<xmlNode, void (*)(xmlNode*)>;

// Makes a held element the last child of the parent; false, the element
// still held (and freed with its holder), when it could not join.
inline bool Adopt(xmlNode* parent, XmlNodeHeld& held)
{
    if (parent == nullptr || held == nullptr || xmlAddChild(parent, held.get()) == nullptr)
        return false;
    held.release();
    return true;
}

// Whether a text goes into the document as it is: printable ASCII, tabs and
// line feeds, nothing that XML escapes. The long index lists are such texts.
inline bool IsPlainText(const std::string& text)
{
    for (const char c : text) {
        if (!((c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n'))
            return false;
    }
    return true;
}

// A child element whose text is escaped as XML needs. A plain text is
// copied into the document once, without the copies escaping makes.
inline xmlNode* Child(xmlNode* parent, const char* name, const std::string& text = std::string())
{
    if (!text.empty() && text.size() <= size_t(INT_MAX) && IsPlainText(text)) {
        xmlNode* child = xmlNewChild(parent, nullptr, X(name), nullptr);
        if (child != nullptr)
            xmlNodeAddContentLen(child, X(text.c_str()), static_cast<int>(text.size()));
        return child;
    }
    return xmlNewTextChild(parent, nullptr, X(name), text.empty() ? nullptr : X(XmlText(text).c_str()));
}

inline void Attribute(xmlNode* element, const char* name, const std::string& value)
{
    // An element that memory did not allow has no attributes (libxml2
    // would make a free-standing one).
    if (element != nullptr)
        xmlNewProp(element, X(name), X(XmlText(value).c_str()));
}

inline std::string VectorText(const VQmtVector4& v)
{
    return DAE_NumberText(v[0]) + " " + DAE_NumberText(v[1]) + " " + DAE_NumberText(v[2]);
}

template <class T>
inline std::vector<T> Items(const VQmtLayerElementArrayTemplate<T>& array)
{
    const int count = array.GetCount();
    std::vector<T> items(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0)
        items.resize(static_cast<size_t>(array.GetRange(0, count, items.data())));
    return items;
}

inline bool NotZero(const VQmtVector4& v)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i]) < 1e-6))
            return true;
    return false;
}

inline bool NotValue(const VQmtVector4& v, double value)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(v[i] - value) < 1e-6))
            return true;
    return false;
}

inline bool AngleWritten(double angle)
{
    return !(std::fabs(angle) < 1e-6);
}

// The rotations of a rotation order, outermost first.
const int kRotationAxes[7][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
const char* const kAxisText[3] = {"1 0 0 ", "0 1 0 ", "0 0 1 "};
const char* const kRotateSid[3] = {"rotateX", "rotateY", "rotateZ"};
const char* const kChannel[3] = {"X", "Y", "Z"};

// Whether the current take's curve of a channel (0 X, 1 Y, 2 Z) of a
// three-number property holds no key and a value other than the
// property's own: a value held over the whole take, which the element
// written from the property does not hold.
inline bool HeldApart(VQmtProperty& property, int channel)
{
    VFCurve* curve = property.GetVFCurve(kChannel[channel]);
    if (curve == nullptr || curve->KeyGetCount() > 0)
        return false;
    double own[3] = {0.0, 0.0, 0.0};
    if (!property.Get(own, eQmtDouble3))
        return false;
    const float held = curve->GetValue();
    const float value = static_cast<float>(own[channel]);
    return !(held == value || (std::isnan(held) && std::isnan(value)));
}

// Whether the current take gives the property's channel values of its
// own: keys, or a value held apart from the property's.
inline bool Animated(VQmtProperty& property, const char* channel)
{
    VFCurve* curve = property.GetVFCurve(channel);
    if (curve == nullptr)
        return false;
    if (curve->KeyGetCount() > 0)
        return true;
    for (int c = 0; c < 3; ++c)
        if (std::strcmp(channel, kChannel[c]) == 0)
            return HeldApart(property, c);
    return false;
}

inline bool AnyAnimated(VQmtProperty& property)
{
    return Animated(property, "X") || Animated(property, "Y") || Animated(property, "Z");
}

// The user notification's entry of reading and writing files.
const int kReadWriteEntry = 6;
// The node that turns a camera or light from our view axis to Collada's
// is named after its node with this suffix; the turn in degrees.
const char* const kViewSuffix = "-View";
const double kViewTurn = -90.0;
// The texture channels: the layer element type of each and the parameter
// of the effect that its textures stand in.
const int kDiffuseChannel = 1;
const E::ELayerElementType kTextureTypes[6] = {E::eAmbientTextures,    E::eDiffuseTextures,  E::eEmissiveTextures,
                                               E::eReflectionTextures, E::eSpecularTextures, E::eTransparentTextures};
const char* const kChannelNames[6] = {"ambient", "diffuse", "emission", "reflective", "specular", "transparent"};
// The material property of each channel, where a texture may be connected.
const char* const kChannelProperties[6] = {"AmbientColor",    "DiffuseColor",  "EmissiveColor",
                                           "ReflectionColor", "SpecularColor", "TransparentColor"};

// A texture without a file name is the placeholder that readers give the
// untextured polygons of a textured mesh: it is no texture, so those
// polygons keep their own material and no image is written for it.
inline bool IsPlaceholder(const VQmtTexture* texture)
{
    return texture->GetFileName() == nullptr || *texture->GetFileName() == '\0';
}
} // namespace colladawriter
