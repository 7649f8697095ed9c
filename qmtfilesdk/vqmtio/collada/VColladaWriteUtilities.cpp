/*
 * Builds the XML elements of a Collada document with libxml2 and writes a finished tree to a file
 * descriptor. For a source, numbers are first turned into text and put in an array element, then
 * an accessor is added that refers to the array by id and says how many items it holds and how
 * many values make one. Sources come in two forms: one with its accessor in a technique_common,
 * and an older one with a technique of a named profile and params of flow "OUT". Names and paths
 * pass through their own text functions, which keep ids and URIs valid. Writing the document comes
 * last and reports lack of memory, a failed write and an incomplete text as different results.
 */
#include "vqmtio/collada/VColladaWriteUtilities.h"

#include <libxml/xmlsave.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "base/core/Utf8Text.h"
#include "base/core/QmtSdkMemory.h"
#include "vqmtio/collada/VColladaRawText.h"
#include "vqmtio/collada/VColladaReadUtilities.h"

namespace {
const xmlChar* X(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// The text is read as XML content, in which "&" starts an entity reference, so such characters
// must be escaped beforehand. With no namespace given, libxml2 lets the child take its parent's. A
// null parent gives a null child.
xmlNode* Child(xmlNode* parent, const char* name, const char* text = nullptr)
{
    return xmlNewChild(parent, nullptr, X(name), text != nullptr ? X(text) : nullptr);
}

// Takes the value as plain text, which libxml2 escapes when it saves. It adds and does not
// replace, so giving the same name twice to a node would write the attribute twice. The null test
// lets a chain of calls run on after an element could not be made.
void Attribute(xmlNode* node, const char* name, const std::string& value)
{
    if (node != nullptr)
        xmlNewProp(node, X(name), X(value.c_str()));
}

// Appends the text of a number as the writer writes every number.
void AppendNumber(std::string& out, double value)
{
    char buffer[VColladaRawText::kNumberTextMax];
    // The length comes from the formatter, so the buffer needs no terminator.
    out.append(buffer, VColladaRawText::FormatNumber(buffer, value));
}

// Appends the numbers, a blank between each two.
void AppendJoined(std::string& out, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ' ';
        AppendNumber(out, values[i]);
    }
}

// The same into an array's text.
void AppendJoined(VColladaRawText& out, const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.Append(' ');
        out.AppendNumber(values[i]);
    }
}

// A "float_array" holding the text of count numbers, with its id and count.
xmlNode* FloatArray(xmlNode* parent, const char* id, VColladaRawText& text, size_t count)
{
    // The count is of single numbers, not of items: 10 positions have a count of 30. The id must
    // not be null, since it becomes a std::string on its way to the attribute; sources get theirs
    // from ArrayId, which accepts null.
    xmlNode* array = Child(parent, "float_array");
    text.Attach(array);
    Attribute(array, "id", id);
    Attribute(array, "count", std::to_string(static_cast<int>(count)));
    return array;
}

// A "float_array" of the x y z of the count vectors the reader gives, one
// vector a line, read a bounded block at a time; read is set to how many
// were written.
xmlNode* Vector4Array(xmlNode* parent, const char* id, int count, const DAE_Vector4Reader& reader, int* read)
{
    constexpr int kBlock = 4096;
    // The block is no larger than the whole read: 10000 vectors are read as 4096, 4096 and 1808
    // through a block of 4096, while 10 need a block of 10. A count of zero or less gives an empty
    // block, and the loop does not run.
    std::vector<VQmtVector4> block(static_cast<size_t>(std::max(0, std::min(count, kBlock))));
    VColladaRawText text;
    // Reserves 12 bytes a number with its separator, so 36 a vector: 1000 vectors reserve 36002
    // bytes.
    text.Reserve(block.empty() ? 2 : static_cast<size_t>(count) * 36 + 2);
    text.Append('\n');
    *read = 0;
    while (*read < count) {
        const int wanted = std::min(kBlock, count - *read);
        // Holds the reader's answer between 0 and what was asked for, so that the loop below stays
        // inside the block whatever the reader returns.
        const int got = std::max(0, std::min(wanted, reader(*read, wanted, block.data())));
        for (int k = 0; k < got; ++k) {
            const VQmtVector4& v = block[static_cast<size_t>(k)];
            const double xyz[3] = {v[0], v[1], v[2]};
            AppendJoined(text, xyz, 3);
            text.Append('\n');
        }
        *read += got;
        // A short answer ends the reading. Without this, a reader that gives 0 would be asked for
        // the same start forever.
        if (got < wanted)
            break;
    }
    // Counts what was read and not what was asked for, so the attribute agrees with the text after
    // a short read.
    return FloatArray(parent, id, text, 3 * static_cast<size_t>(*read));
}

// The reader holds a reference to the vector, so it must not outlive it; the calls here use it up
// within one expression. It copies without a range check and relies on start + count staying
// within the size, which holds when the total asked for is the vector's size.
DAE_Vector4Reader CopyReader(const std::vector<VQmtVector4>& values)
{
    return [&values](int start, int count, VQmtVector4* items) {
        std::copy(values.begin() + start, values.begin() + start + count, items);
        return count;
    };
}

std::string Join(const double* values, int count)
{
    std::string text;
    AppendJoined(text, values, count);
    return text;
}

// The sid goes on the inner value element and repeats the outer element's name. For the name
// "shininess" and kind "float", a float element with the sid "shininess" stands inside a shininess
// element.
xmlNode* Parameter(xmlNode* parent, const char* name, const char* kind, const std::string& text)
{
    xmlNode* element = Child(parent, name);
    xmlNode* value = Child(element, kind, text.c_str());
    Attribute(value, "sid", name);
    return element;
}

// The element that holds a source's accessor.
xmlNode* Technique(xmlNode* source, bool common)
{
    // When not common, the accessor goes into a technique of the profile "HOXA", so a reader that
    // knows just the common profile passes over it.
    if (common)
        return Child(source, "technique_common");
    return DAE_AddTechnique(source, "HOXA");
}

// A null id leaves the attribute out.
xmlNode* Source(xmlNode* parent, const char* id)
{
    xmlNode* source = Child(parent, "source");
    if (id != nullptr)
        Attribute(source, "id", id);
    return source;
}

// Both the array's id and the accessor's reference to it, with "#" in front, are made from this,
// so the two stay equal. For the id "geo-normals" they are "geo-normals-array" and
// "#geo-normals-array". A null id counts as empty.
std::string ArrayId(const char* id)
{
    return std::string(id != nullptr ? id : "") + "-array";
}

// An accessor over the array with a param of that type for each name, of
// flow "OUT" when flow is set.
void NamedAccessor(xmlNode* technique, const std::string& arraySource, int count,
                   const std::vector<const char*>& names, const char* type, bool flow = false)
{
    xmlNode* accessor = Child(technique, "accessor");
    Attribute(accessor, "source", arraySource);
    // The count is of items and the stride is the number of names: 10 positions with X, Y and Z
    // have count 10 and stride 3 over 30 numbers.
    Attribute(accessor, "count", std::to_string(count));
    Attribute(accessor, "stride", std::to_string(names.size()));
    // Collada matches params to an item's values by position, so the names must stand in the order
    // in which the values were written.
    for (const char* name : names) {
        xmlNode* param = Child(accessor, "param");
        Attribute(param, "name", name);
        Attribute(param, "type", type);
        if (flow)
            DAE_AddFlow(param, eDAE_FlowOut);
    }
}

// <param name type flow>text</param>, the type left out when null.
xmlNode* FlowParameter(xmlNode* parent, const char* name, const char* type, const std::string& text, DAE_Flow flow)
{
    xmlNode* param = Child(parent, "param", text.c_str());
    Attribute(param, "name", name);
    if (type != nullptr)
        Attribute(param, "type", type);
    DAE_AddFlow(param, flow);
    return param;
}

// An accessor of one param (named when the name is not empty) over count
// items of stride values, of flow "OUT" when flow is set.
xmlNode* OneParamAccessor(xmlNode* parent, const char* source, int count, int stride, const char* paramName,
                          const char* paramType, bool flow)
{
    xmlNode* accessor = Child(parent, "accessor");
    Attribute(accessor, "source", source);
    Attribute(accessor, "count", std::to_string(count));
    // A stride of 1 is the schema's default and is left out.
    if (stride != 1)
        Attribute(accessor, "stride", std::to_string(stride));
    xmlNode* param = Child(accessor, "param");
    // A param without a name still takes its place in the stride. Collada lets a reader skip such
    // a value, so the name matters to readers that bind by it.
    if (paramName != nullptr && *paramName != '\0')
        Attribute(param, "name", paramName);
    Attribute(param, "type", paramType);
    if (flow)
        DAE_AddFlow(param, eDAE_FlowOut);
    return accessor;
}

// Numbers with one param per name over a technique (none when no names).
void NamesAccessor(xmlNode* technique, const char* id, const std::vector<std::string>& params, size_t valueCount,
                   bool flow)
{
    // The names must not be empty, as the stride divides the value count below; both callers test
    // for that first. Twelve values under three names give a count of 4, and values left over
    // after the last full item are not counted.
    const int stride = static_cast<int>(params.size());
    xmlNode* accessor = Child(technique, "accessor");
    Attribute(accessor, "source", "#" + ArrayId(id));
    Attribute(accessor, "count", std::to_string(static_cast<int>(valueCount) / stride));
    if (stride != 1)
        Attribute(accessor, "stride", std::to_string(stride));
    for (const std::string& name : params) {
        xmlNode* param = Child(accessor, "param");
        Attribute(param, "name", name);
        Attribute(param, "type", "float");
        if (flow)
            DAE_AddFlow(param, eDAE_FlowOut);
    }
}

// The values of matrices, each column by column (the order a Collada
// matrix is written) or row by row.
std::vector<double> MatrixValues(const std::vector<VQmtXMatrix>& matrices, bool byColumn)
{
    std::vector<double> values;
    values.reserve(matrices.size() * 16);
    for (const VQmtXMatrix& matrix : matrices) {
        // By column, i runs down a column first: i = 3, 7 and 11 read Get(3, 0), Get(3, 1) and
        // Get(3, 2). The math layer keeps the translation in row 3, so it lands at the end of each
        // of the first three written rows, where Collada expects it. By row, the same cells come
        // at 12, 13 and 14.
        for (int i = 0; i < 16; ++i)
            values.push_back(byColumn ? matrix.Get(i % 4, i / 4) : matrix.Get(i / 4, i % 4));
    }
    return values;
}
// A source of numbers with one param over items of stride values: the 1.4
// form, or the older one (a "technique" of the profile "COMMON", or "HOXA"
// when not common, and a param of flow "OUT").
xmlNode* NumberSource(xmlNode* parent, const char* id, const char* paramName, const std::vector<double>& values,
                      int stride, const char* paramType, bool common, bool older)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    // A stride of zero or less counts as 1, which keeps the division below valid and the
    // accessor's stride the same as the one its count was made with.
    const int step = stride > 0 ? stride : 1;
    xmlNode* technique = older ? DAE_AddTechnique(source, common ? "COMMON" : "HOXA") : Technique(source, common);
    OneParamAccessor(technique, ("#" + ArrayId(id)).c_str(), static_cast<int>(values.size()) / step, step, paramName,
                     paramType, older);
    return source;
}
} // namespace

long DAE_TakeNonFiniteCount()
{
    return VColladaRawText::TakeNonFiniteCount();
}

std::string DAE_NumberText(double value)
{
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string DAE_MatrixText(const VQmtXMatrix& matrix)
{
    std::string text;
    // A blank goes before each value but the first, so the text has no blank or line break at
    // either end, unlike that of matrixToString.
    for (double value : MatrixValues({matrix}, true))
        text += (text.empty() ? "" : " ") + DAE_NumberText(value);
    return text;
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, double value)
{
    return Parameter(parent, name, "float", DAE_NumberText(value));
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const qmtVectorTemplate3<double>& colour)
{
    // A Collada color has four components, so the missing alpha is written as 1, opaque.
    const double values[4] = {colour[0], colour[1], colour[2], 1.0};
    return Parameter(parent, name, "color", Join(values, 4));
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtColor& colour)
{
    const double values[4] = {colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha};
    return Parameter(parent, name, "color", Join(values, 4));
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtVector4& vector)
{
    // The fourth component is dropped, as the value is a float3.
    const double values[3] = {vector[0], vector[1], vector[2]};
    return Parameter(parent, name, "float3", Join(values, 3));
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, bool value)
{
    return DAE_AddParameter(parent, name, "bool", value ? "TRUE" : "FALSE");
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const char* type, const char* value)
{
    xmlNode* element = Child(parent, name, value);
    // Here the sid is on the outer element, while the overloads that go through Parameter put it
    // on the value inside.
    Attribute(element, "sid", name);
    if (type != nullptr)
        Child(element, type, value);
    return element;
}

void DAE_AddFlow(xmlNode* element, DAE_Flow flow)
{
    // Indexed by the enum's value, so the texts and the enum must keep the same order. A value
    // outside 0 to 2 writes no attribute.
    static const char* const kFlows[3] = {"IN", "OUT", "INOUT"};
    const int index = static_cast<int>(flow);
    if (index >= 0 && index < 3)
        Attribute(element, "flow", kFlows[index]);
}

xmlNode* DAE_AddTechnique(xmlNode* parent, const char* profile)
{
    xmlNode* technique = Child(parent, "technique");
    Attribute(technique, "profile", profile);
    return technique;
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtColor& colour, DAE_Flow flow)
{
    // The alpha is left out here, since the param is a float3; the overload without a flow writes
    // it as the fourth value of a color.
    const double values[3] = {colour.mRed, colour.mGreen, colour.mBlue};
    return FlowParameter(parent, name, "float3", Join(values, 3), flow);
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtVector4& vector, DAE_Flow flow)
{
    const double values[3] = {vector[0], vector[1], vector[2]};
    return FlowParameter(parent, name, "float3", Join(values, 3), flow);
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, double value, DAE_Flow flow)
{
    return FlowParameter(parent, name, "float", DAE_NumberText(value), flow);
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, bool value, DAE_Flow flow)
{
    return FlowParameter(parent, name, "bool", value ? "TRUE" : "FALSE", flow);
}

xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const char* type, const char* value, DAE_Flow flow)
{
    // A null value becomes an empty text, because a std::string cannot be made from a null
    // pointer.
    return FlowParameter(parent, name, type, value != nullptr ? value : "", flow);
}

void DAE_AddInput(xmlNode* parent, const char* semantic, const char* source, int idx)
{
    xmlNode* input = Child(parent, "input");
    Attribute(input, "semantic", semantic);
    // The value -1 stands for no index; 0 is a real one and is written.
    if (idx != -1)
        Attribute(input, "idx", std::to_string(idx));
    // The source is a bare id and gets its "#" here. The accessor functions write their source as
    // it is given, so their callers must put the "#" in front.
    if (source != nullptr)
        Attribute(input, "source", std::string("#") + source);
}

void DAE_AddInput14(xmlNode* parent, const char* semantic, const char* source, int offset, int set)
{
    xmlNode* input = Child(parent, "input");
    Attribute(input, "semantic", semantic);
    // Offset and set are left out separately when they are -1. An offset of 0 is written, as it
    // names the first index of each group in a primitive's list.
    if (offset != -1)
        Attribute(input, "offset", std::to_string(offset));
    if (set != -1)
        Attribute(input, "set", std::to_string(set));
    if (source != nullptr)
        Attribute(input, "source", std::string("#") + source);
}

// The source must already begin with "#", and count is in items, not in single values.
xmlNode* DAE_ExportAccessor14(xmlNode* parent, const char* source, int count, int stride, const char* paramName,
                              const char* paramType)
{
    return OneParamAccessor(parent, source, count, stride, paramName, paramType, false);
}

xmlNode* DAE_ExportAccessor(xmlNode* parent, const char* source, int count, int stride, const char* paramName,
                            const char* paramType)
{
    return OneParamAccessor(parent, source, count, stride, paramName, paramType, true);
}

void DAE_AddXYZAccessor14(xmlNode* source, const char*, const char*, const char* arraySource, int count)
{
    NamedAccessor(Child(source, "technique_common"), arraySource, count, {"X", "Y", "Z"}, "float");
}

void DAE_AddSTAccessor14(xmlNode* source, const char*, const char*, const char* arraySource, int count)
{
    NamedAccessor(Child(source, "technique_common"), arraySource, count, {"S", "T"}, "float");
}

void DAE_AddXYZAccessor(xmlNode* source, const char* profile, const char*, const char* arraySource, int count)
{
    NamedAccessor(DAE_AddTechnique(source, profile), arraySource, count, {"X", "Y", "Z"}, "float", true);
}

void DAE_AddSTAccessor(xmlNode* source, const char* profile, const char*, const char* arraySource, int count)
{
    NamedAccessor(DAE_AddTechnique(source, profile), arraySource, count, {"S", "T"}, "float", true);
}

xmlNode* createChildArray(xmlNode* parent, const char* type, const std::string& text, const char* id, int count)
{
    // An empty name means that the type has no array element of its own; a plain "array" that
    // carries the type as an attribute is written instead.
    const std::string name = arrayOfType(type);
    xmlNode* array = nullptr;
    if (!name.empty()) {
        array = Child(parent, name.c_str());
        // Added as raw text, so that a "&" or "<" in a name is kept and escaped on saving. Passed
        // as the text of Child, it would be read as markup.
        xmlNodeAddContent(array, X(text.c_str()));
    } else {
        array = Child(parent, "array");
        xmlNodeAddContent(array, X(text.c_str()));
        Attribute(array, "type", type);
    }
    Attribute(array, "id", id);
    Attribute(array, "count", std::to_string(count));
    return array;
}

xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<double>& values)
{
    VColladaRawText text;
    text.Reserve(values.size() * 12 + 2);
    text.Append('\n');
    for (size_t i = 0; i < values.size(); ++i) {
        // Starts a new line before values 0, 16, 32 and so on, so a list of matrices has one
        // matrix on each line. The separator goes before the number, which leaves none after the
        // last.
        text.Append(i % 16 == 0 ? '\n' : ' ');
        text.AppendNumber(values[i]);
    }
    return FloatArray(parent, id, text, values.size());
}

xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values)
{
    int read = 0;
    // The number read is not needed here: CopyReader gives as many as it is asked for, so the
    // array holds the whole vector.
    return Vector4Array(parent, id, static_cast<int>(values.size()), CopyReader(values), &read);
}

xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values)
{
    VColladaRawText text;
    text.Reserve(values.size() * 24 + 2);
    text.Append('\n');
    for (const VQmtVector2& v : values) {
        const double uv[2] = {v[0], v[1]};
        AppendJoined(text, uv, 2);
        text.Append('\n');
    }
    return FloatArray(parent, id, text, 2 * values.size());
}

xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values)
{
    VColladaRawText text;
    text.Reserve(values.size() * 40 + 2);
    text.Append('\n');
    for (const VQmtColor& c : values) {
        const double rgba[4] = {c.mRed, c.mGreen, c.mBlue, c.mAlpha};
        // Four numbers a line with the alpha last, the order of the R, G, B and A params that the
        // colour accessors name.
        AppendJoined(text, rgba, 4);
        text.Append('\n');
    }
    return FloatArray(parent, id, text, 4 * values.size());
}

xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<std::string>& names, const char* type)
{
    std::string text = "\n";
    size_t line = 0;
    for (const std::string& name : names) {
        // Counts the bytes of the names without the blanks between them, and a name that starts a
        // new line is not counted for it. With names of 30 bytes, the first line takes two and
        // later lines three.
        line += name.size();
        if (line >= 71) {
            text += '\n';
            line = 0;
        } else {
            text += ' ';
        }
        // White space is what separates the names, so a name must hold none, or it would be read
        // back as two.
        text += name;
    }
    return createChildArray(parent, type, text, id, static_cast<int>(names.size()));
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<std::string>& params,
                            const std::vector<double>& values, bool common)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    xmlNode* technique = Technique(source, common);
    const std::string array = "#" + ArrayId(id);
    // Without names, the accessor has one unnamed param and a stride of 1. Returning here also
    // keeps an empty list away from NamesAccessor, which divides by its size.
    if (params.empty()) {
        DAE_ExportAccessor14(technique, array.c_str(), static_cast<int>(values.size()), 1, nullptr, "float");
        return source;
    }
    NamesAccessor(technique, id, params, values.size(), false);
    return source;
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<std::string>& names,
                            const char* paramType, bool common)
{
    xmlNode* source = Source(parent, id);
    // References to elements (morph targets) are an array of ids.
    const bool references = paramType != nullptr && std::strcmp(paramType, "IDREF") == 0;
    DAE_ExportArray(source, ArrayId(id).c_str(), names, references ? "IDREF" : "name");
    DAE_ExportAccessor14(Technique(source, common), ("#" + ArrayId(id)).c_str(), static_cast<int>(names.size()), 1,
                         nullptr, paramType);
    return source;
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values)
{
    return DAE_ExportSource14(parent, id, static_cast<int>(values.size()), CopyReader(values));
}

// The reader is asked for blocks in rising order, so the vectors need not be in memory all at
// once, though their text is.
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, int count, const DAE_Vector4Reader& read)
{
    xmlNode* source = Source(parent, id);
    int made = 0;
    Vector4Array(source, ArrayId(id).c_str(), count, read, &made);
    // Uses the number delivered and not the one asked for, so the accessor does not reach past the
    // array when the reader stops early.
    DAE_AddXYZAccessor14(source, nullptr, id, ("#" + ArrayId(id)).c_str(), made);
    return source;
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    DAE_AddSTAccessor14(source, nullptr, id, ("#" + ArrayId(id)).c_str(), static_cast<int>(values.size()));
    return source;
}

void DAE_ExportSourceArray14(xmlNode* source, const char* id, const std::vector<VQmtColor>& values)
{
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    NamedAccessor(Child(source, "technique_common"), "#" + ArrayId(id), static_cast<int>(values.size()),
                  {"R", "G", "B", "A"}, "double");
}

void DAE_ExportSourceArray(xmlNode* source, const char* id, const std::vector<VQmtColor>& values)
{
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    NamedAccessor(DAE_AddTechnique(source, "COMMON"), "#" + ArrayId(id), static_cast<int>(values.size()),
                  {"R", "G", "B", "A"}, "double", true);
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportSourceArray14(source, id, values);
    return source;
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtXMatrix>& matrices)
{
    // Column by column, as Collada writes a matrix. Two matrices give 32 numbers and an accessor
    // of count 2 and stride 16, so the count is taken from the matrices and not from the values.
    const std::vector<double> values = MatrixValues(matrices, true);
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    DAE_ExportAccessor14(Technique(source, true), ("#" + ArrayId(id)).c_str(), static_cast<int>(matrices.size()), 16,
                         nullptr, "float4x4");
    return source;
}

xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const char* paramName, const std::vector<double>& values,
                            int stride, const char* paramType, bool common)
{
    return NumberSource(parent, id, paramName, values, stride, paramType, common, false);
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    DAE_AddXYZAccessor(source, "COMMON", id, ("#" + ArrayId(id)).c_str(), static_cast<int>(values.size()));
    return source;
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    DAE_AddSTAccessor(source, "COMMON", id, ("#" + ArrayId(id)).c_str(), static_cast<int>(values.size()));
    return source;
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportSourceArray(source, id, values);
    return source;
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtXMatrix>& matrices)
{
    xmlNode* source = Source(parent, id);
    // Row by row as the math layer stores them, so the translation comes as values 12 to 14; the
    // 1.4 source has it at 3, 7 and 11.
    DAE_ExportArray(source, ArrayId(id).c_str(), MatrixValues(matrices, false));
    return source;
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<std::string>& names, const char* paramName,
                          const char* paramType, bool common)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), names, "name");
    DAE_ExportAccessor(DAE_AddTechnique(source, common ? "COMMON" : "HOXA"), ("#" + ArrayId(id)).c_str(),
                       static_cast<int>(names.size()), 1, paramName, paramType);
    return source;
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const char* paramName, const std::vector<double>& values,
                          int stride, const char* paramType, bool common)
{
    return NumberSource(parent, id, paramName, values, stride, paramType, common, true);
}

xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<std::string>& params,
                          const std::vector<double>& values, bool common)
{
    xmlNode* source = Source(parent, id);
    DAE_ExportArray(source, ArrayId(id).c_str(), values);
    // With no names, the source holds just its array and gets no technique, where the 1.4 form
    // adds an unnamed param.
    if (!params.empty())
        NamesAccessor(DAE_AddTechnique(source, common ? "COMMON" : "HOXA"), id, params, values.size(), true);
    return source;
}

std::string matrixToString(const VQmtXMatrix& matrix)
{
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // The same order as DAE_MatrixText, but with a line break after the last value, so that
        // matrices can be strung together one a line.
        AppendNumber(text, matrix.Get(i % 4, i / 4));
        text += i < 15 ? ' ' : '\n';
    }
    return text;
}

// Replaces what an XML name cannot hold by "_" and keeps the rest, so "2 box" becomes "__box".
// Different names can give the same text ("a b" and "a_b" do), so keeping ids unique is left to
// the caller. An empty name stays empty.
std::string DAE_IdText(const std::string& name)
{
    std::string text;
    text.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        uint32_t codePoint = 0;
        const size_t sequence = UTF8_Sequence(name.data() + at, name.size() - at, codePoint);
        if (sequence > 0) {
            // The XML library's own test of a name, the one that schema
            // validation applies: the character alone, or after a letter.
            const std::string character = (text.empty() ? "" : "a") + name.substr(at, sequence);
            // Zero means valid. The character is copied from the name and not from the tested
            // text, so the letter put in front for the test stays out of the result. A refused
            // character gives one "_" however many bytes it has.
            if (xmlValidateNCName(reinterpret_cast<const xmlChar*>(character.c_str()), 0) == 0)
                text.append(name, at, sequence);
            else
                text += '_';
            at += sequence;
            continue;
        }
        // Without a decoded sequence, the loop moves on by one byte, so a malformed name still
        // comes to its end and each refused byte gives its own "_".
        const char c = name[at++];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        // Digits, "-" and "." may stand in an XML name but not begin it, so they are kept once the
        // text has something in it.
        text += letter || (other && !text.empty()) ? c : '_';
    }
    return text;
}

const char DAE_AuthoringTool[] = "QMT COLLADA exporter";

// Percent-encodes byte by byte: a blank becomes %20, and a letter of two UTF-8 bytes such as C3 A9
// becomes %C3%A9. The "/" is kept as the separator. A "%" is encoded too, so the path must not be
// encoded already. Without colons, ":" becomes %3A, which keeps the start of a relative path from
// being read as a scheme.
std::string DAE_UriPathText(const std::string& path, bool colons)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string text;
    text.reserve(path.size());
    for (const char c : path) {
        // A plain char may be signed, and a negative one shifted below would index before the
        // start of the hex digits.
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::strchr("-._~!$&'()*+,;=@/", c) != nullptr || (c == ':' && colons);
        // strchr also finds the terminator of its list, so a zero byte would count as kept without
        // the second test.
        if (kept && c != '\0') {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    return text;
}

namespace {
// The text of a document on its way to a descriptor: libxml2 hands it over
// in small pieces, written out a bounded buffer at a time. The last bytes
// and the count are kept, so that a text cut short is seen.
struct DocumentSink
{
    // Stays the caller's: the sink writes to it and does not close it.
    int mDescriptor = -1;
    std::vector<char> mBuffer;
    size_t mUsed = 0;
    // The errno of the write that failed, 0 until then. Once it is set, Write refuses further
    // pieces, so nothing is written after a gap.
    int mError = 0;
    size_t mTotal = 0;
    std::string mTail;

    // Must have room for the root's end tag and the line break after it, or a complete document
    // would be taken for one cut short.
    static constexpr size_t kTailBytes = 256;

    bool Flush()
    {
        // A write may take fewer bytes than it is given, so the loop goes on from where the last
        // one stopped. One broken off by a signal is tried again.
        for (size_t done = 0; done < mUsed;) {
            const ssize_t count = ::write(mDescriptor, mBuffer.data() + done, mUsed - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                // A write that takes nothing without an error sets no errno, so it is reported as
                // EIO; trying again could loop without end.
                mError = count < 0 ? errno : EIO;
                return false;
            }
            done += static_cast<size_t>(count);
        }
        mUsed = 0;
        return true;
    }

    // Called by libxml2 with the sink as context. It returns the full length when the piece was
    // taken and -1 to make the save fail.
    static int Write(void* context, const char* data, int length)
    {
        auto* sink = static_cast<DocumentSink*>(context);
        if (sink->mError != 0 || length < 0)
            return -1;
        for (size_t done = 0; done < static_cast<size_t>(length);) {
            // Flushes when the buffer is full and more is to come. The buffer must have a size by
            // now: with none, no byte would be copied and the loop would not end.
            if (sink->mUsed == sink->mBuffer.size() && !sink->Flush())
                return -1;
            // A piece larger than the free room is split: with 4 bytes free, a piece of 10 fills
            // them, the buffer is flushed, and the other 6 go to its start.
            const size_t n = std::min(static_cast<size_t>(length) - done, sink->mBuffer.size() - sink->mUsed);
            std::memcpy(sink->mBuffer.data() + sink->mUsed, data + done, n);
            sink->mUsed += n;
            done += n;
        }
        sink->mTotal += static_cast<size_t>(length);
        // The tail's room is reserved before the save: appending never allocates.
        const size_t keep = std::min(static_cast<size_t>(length), kTailBytes);
        // Drops just enough from the front for the new bytes: a tail of 250 and a piece of 10 lose
        // 4 bytes and leave 256.
        if (sink->mTail.size() + keep > kTailBytes)
            sink->mTail.erase(0, sink->mTail.size() + keep - kTailBytes);
        sink->mTail.append(data + length - keep, keep);
        return length;
    }

    // Whether the text ends with the root element's end tag: libxml2 drops
    // what it cannot buffer once memory ran out, and its save calls do not
    // always say so.
    bool EndsWith(const xmlDoc* document) const
    {
        const xmlNode* root = xmlDocGetRootElement(document);
        // A document without a root has no end tag to look for, so having written something is
        // taken as enough.
        if (root == nullptr || root->name == nullptr)
            return mTotal > 0;
        const std::string end = std::string("</") + reinterpret_cast<const char*>(root->name) + ">";
        size_t last = mTail.size();
        // Steps back over the line break that the save puts after the root.
        while (last > 0 && (mTail[last - 1] == '\n' || mTail[last - 1] == '\r'))
            --last;
        const std::string selfClosed = "/>";
        // An element without children may be saved in its short form, so "/>" is accepted as the
        // end then. With children it would be the end of some inner element and show that the text
        // was cut.
        return (last >= end.size() && mTail.compare(last - end.size(), end.size(), end) == 0) ||
               (root->children == nullptr && last >= selfClosed.size() &&
                mTail.compare(last - selfClosed.size(), selfClosed.size(), selfClosed) == 0);
    }
};

constexpr size_t kDocumentSinkBytes = size_t(1) << 20;
} // namespace

// The error is set to an errno only with eDAE_WriteFailed and is 0 for the other results. A
// failure can leave part of the text at the descriptor, and dealing with that is up to the caller.
DAE_WriteResult DAE_WriteDocument(xmlDoc* document, int descriptor, int* error)
{
    *error = 0;
    DocumentSink sink;
    sink.mDescriptor = descriptor;
    try {
        // Both are allocated before the save, because Write is called from libxml2's C code,
        // through which an exception must not pass.
        sink.mBuffer.resize(kDocumentSinkBytes);
        sink.mTail.reserve(2 * DocumentSink::kTailBytes);
    } catch (const std::bad_alloc&) {
        QmtSdkNoteAllocationFailure();
        return eDAE_WriteOutOfMemory;
    }
    // libxml2's output buffer drops every write after a grow that failed;
    // only its error report and the text's missing end show it.
    xmlResetLastError();
    // No close callback is given, so closing the save context leaves the descriptor open.
    xmlSaveCtxt* context = xmlSaveToIO(&DocumentSink::Write, nullptr, &sink, "UTF-8", XML_SAVE_FORMAT);
    if (context == nullptr)
        return DAE_XmlRanOutOfMemory() ? eDAE_WriteOutOfMemory : eDAE_WriteNotMade;
    const long saved = xmlSaveDoc(context, document);
    // Closing flushes what libxml2 still holds into the sink and frees the context, so it must
    // come before the sink's own last flush and is needed even when the save failed.
    const int closed = xmlSaveClose(context);
    // Writes the last, partly filled buffer. The result is not looked at here because a failure
    // leaves its errno in mError.
    if (sink.mError == 0)
        sink.Flush();
    // A failed write is tested first, since it also makes the save fail and would otherwise be
    // reported as a document that could not be made.
    if (sink.mError != 0) {
        *error = sink.mError;
        return eDAE_WriteFailed;
    }
    if (DAE_XmlRanOutOfMemory())
        return eDAE_WriteOutOfMemory;
    // Besides the two return values, the text itself must end with the root's end, which catches
    // output that was lost without an error.
    return saved < 0 || closed < 0 || !sink.EndsWith(document) ? eDAE_WriteNotMade : eDAE_WriteDone;
}
