#pragma once

#include <libxml/tree.h>

#include <functional>
#include <string>
#include <vector>

#include "base/math/VQmtColor.h"
#include "base/math/VQmtVector2.h"
#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "base/math/qmtVectorTemplate.h"

// Element builders of the Collada writer over a libxml2 tree: effect
// parameters, "input" elements, "source" elements with their arrays and
// accessors, and the text of a matrix. Each builder appends new elements at
// the end of the given parent's children (no namespace) and returns the
// element it made; attributes come in the order listed for each builder.
//
// Numbers are written in fixed notation with six decimals (1 gives
// "1.000000"), whatever the process's locale, and never as NaN or
// infinity: a value that is not finite is written as 0 (the writer reports
// such values before it writes them), and one that rounds to zero without
// a sign. A source of id S holds an array of id
// S + "-array", which its accessor names as "#" + S + "-array".

// The text of a number as written.
std::string DAE_NumberText(double value);
// The text of a "matrix" element: the library's matrix, which keeps the
// translation in row 3, column by column, its numbers as DAE_NumberText
// writes them.
std::string DAE_MatrixText(const VQmtXMatrix& matrix);
// The number of values that were not finite (written as 0) since the last
// call, on this thread; the count starts again.
long DAE_TakeNonFiniteCount();

// <name><float sid="name">value</float></name>
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, double value);
// <name><color sid="name">r g b 1.000000</color></name>
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const qmtVectorTemplate3<double>& colour);
// <name><color sid="name">r g b a</color></name>
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtColor& colour);
// <name><float3 sid="name">x y z</float3></name>
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtVector4& vector);

// <name sid="name">TRUE or FALSE<type>bool</type></name>
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, bool value);
// <name sid="name">value<type>value</type></name>, the child only when type
// is not null.
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const char* type, const char* value);

// The older forms (a "technique" of a profile, an input's "idx", params
// with a "flow"), for documents of those versions; the writer's documents
// use the forms above and below, but for the technique builder.
enum DAE_Flow
{
    eDAE_FlowIn = 0,
    eDAE_FlowOut = 1,
    eDAE_FlowInOut = 2
};
// flow="IN", "OUT" or "INOUT"; nothing for another value.
void DAE_AddFlow(xmlNode* element, DAE_Flow flow);
// <technique profile="profile">
xmlNode* DAE_AddTechnique(xmlNode* parent, const char* profile);
// <param name type="float3" flow>r g b</param> (and the same for a vector's
// x y z, "float", "bool" TRUE or FALSE, and a text of the type given, whose
// "type" is left out when null).
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtColor& colour, DAE_Flow flow);
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const VQmtVector4& vector, DAE_Flow flow);
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, double value, DAE_Flow flow);
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, bool value, DAE_Flow flow);
xmlNode* DAE_AddParameter(xmlNode* parent, const char* name, const char* type, const char* value, DAE_Flow flow);
// <input semantic idx source="#source">: idx left out when -1, the source when null.
void DAE_AddInput(xmlNode* parent, const char* semantic, const char* source, int idx);

// <input semantic offset set source="#source">: offset and set are left out
// when -1, the source when null.
void DAE_AddInput14(xmlNode* parent, const char* semantic, const char* source, int offset, int set);

// <accessor source count stride><param name type/></accessor>: the stride
// only when not 1, the param's name only when not empty.
xmlNode* DAE_ExportAccessor14(xmlNode* parent, const char* source, int count, int stride, const char* paramName,
                              const char* paramType);

// The same with the param's flow="OUT".
xmlNode* DAE_ExportAccessor(xmlNode* parent, const char* source, int count, int stride, const char* paramName,
                            const char* paramType);
// <technique_common><accessor source count stride="3"> with the "float"
// params X, Y, Z (S, T and stride 2 for the ST form); profile and id are
// not written. The forms without 14 put the accessor under a "technique"
// of the profile, with params of flow "OUT".
void DAE_AddXYZAccessor14(xmlNode* source, const char* profile, const char* id, const char* arraySource, int count);
void DAE_AddSTAccessor14(xmlNode* source, const char* profile, const char* id, const char* arraySource, int count);
void DAE_AddXYZAccessor(xmlNode* source, const char* profile, const char* id, const char* arraySource, int count);
void DAE_AddSTAccessor(xmlNode* source, const char* profile, const char* id, const char* arraySource, int count);

// An array element of a Collada parameter type ("float" gives
// "float_array", "name" "Name_array"...; another type an "array" with a
// "type") with the text, "id" and "count".
xmlNode* createChildArray(xmlNode* parent, const char* type, const std::string& text, const char* id, int count);

// Arrays: the texts start with a line feed. Doubles: sixteen values a line;
// vectors, UVs and colours: one element a line; names: blank-separated,
// a line broken before the name that brings a line to 71 characters.
xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<double>& values);
xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values);
xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values);
xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values);
// type "name" gives a "Name_array", "IDREF" an "IDREF_array".
xmlNode* DAE_ExportArray(xmlNode* parent, const char* id, const std::vector<std::string>& names,
                         const char* type = "name");

// Sources. Numbers with one param per name (count = values / names, stride
// = names) or, without names, one unnamed "float" param over every value;
// common puts the accessor under "technique_common", else under a
// "technique" of the profile "HOXA".
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<std::string>& params,
                            const std::vector<double>& values, bool common);
// Names with one unnamed param of the type.
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<std::string>& names,
                            const char* paramType, bool common);
// Positions and normals (X, Y, Z), texture coordinates (S, T), colours
// (R, G, B, A, stride 4).
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values);
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values);
// Reads count items from start into items and gives how many it read.
using DAE_Vector4Reader = std::function<int(int start, int count, VQmtVector4* items)>;
// Positions and normals read a bounded block at a time, so that they are
// never copied whole: the form above over the count items the reader gives
// (the ones before the first block it does not fill).
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, int count, const DAE_Vector4Reader& read);
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values);
// Matrices, sixteen values each in the order a Collada matrix is written
// (row by row, the translation in the fourth column), one "float4x4" param.
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const std::vector<VQmtXMatrix>& matrices);

// The colour array of a source and its accessor of the "double" params R,
// G, B, A (stride 4): under "technique_common", or for the older form a
// "technique" of the profile "COMMON" with params of flow "OUT".
void DAE_ExportSourceArray14(xmlNode* source, const char* id, const std::vector<VQmtColor>& values);
void DAE_ExportSourceArray(xmlNode* source, const char* id, const std::vector<VQmtColor>& values);
// Numbers with one param of the name and type given (count = values /
// stride), under "technique_common" when common, else a "technique" of the
// profile "HOXA".
xmlNode* DAE_ExportSource14(xmlNode* parent, const char* id, const char* paramName, const std::vector<double>& values,
                            int stride, const char* paramType, bool common);

// Sources of the older form: accessors under a "technique" of the profile
// "COMMON" ("HOXA" for the forms with common false), params of flow "OUT".
// Matrices give the array alone, each matrix row by row.
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtVector4>& values);
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtVector2>& values);
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtColor>& values);
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<VQmtXMatrix>& matrices);
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<std::string>& names, const char* paramName,
                          const char* paramType, bool common);
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const char* paramName, const std::vector<double>& values,
                          int stride, const char* paramType, bool common);
// No accessor when params is empty; else one param per name, of type "float".
xmlNode* DAE_ExportSource(xmlNode* parent, const char* id, const std::vector<std::string>& params,
                          const std::vector<double>& values, bool common);

// The sixteen numbers of a Collada matrix (the translation of row 3 in the
// fourth column), each followed by a blank but the last, by a line feed.
std::string matrixToString(const VQmtXMatrix& matrix);

// A name made fit for an id (an XML NCName): ASCII letters and "_" stay,
// digits, "-" and "." stay after the first character, UTF-8 characters stay
// where a name may hold them (letters of other scripts; combining marks and
// the like not first); every other character becomes "_" (each byte of text
// that is not UTF-8). Empty when the name is.
std::string DAE_IdText(const std::string& name);
// A path as a URI reference holds it: every byte that a path segment of a
// URI cannot hold as it is (blanks, "%", "#", "?", bytes beyond ASCII...) as
// a percent-escape ("%20"). A ":" is escaped too unless colons is true (a
// relative reference whose first segment held one would read as a scheme).
std::string DAE_UriPathText(const std::string& path, bool colons);
// The authoring tool our writer names in a document's asset, by which a
// read knows our own files.
extern const char DAE_AuthoringTool[];
// How a document went to its file.
enum DAE_WriteResult
{
    eDAE_WriteDone,
    eDAE_WriteNotMade,
    eDAE_WriteFailed,
    eDAE_WriteOutOfMemory
};
// Writes a document to a descriptor as libxml2 formats it (its declaration
// of UTF-8 first, elements indented) through a bounded buffer, so that its
// text is never held whole. eDAE_WriteNotMade when libxml2 could not
// format it whole, eDAE_WriteFailed with errno's value in error when a
// write to the descriptor failed, eDAE_WriteOutOfMemory (the library's
// allocation failure noted) when memory ran out on the way, also when
// libxml2 dropped text and said so only in its error report. Resets
// libxml2's last error.
DAE_WriteResult DAE_WriteDocument(xmlDoc* document, int descriptor, int* error);
