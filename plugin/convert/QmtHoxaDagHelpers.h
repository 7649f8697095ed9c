#pragma once

// Free helpers over the host API shared by the conversions: status
// printing, matrix copies, DAG lookups, connections, attribute triples and
// dynamic attribute creation.

#include "api/HDagPath.h"
#include "api/HFnTransform.h"
#include "api/HMatrix.h"
#include "api/HObject.h"
#include "api/HPlug.h"
#include "api/HPoint.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"
#include "api/HTime.h"
#include "api/HTransformationMatrix.h"
#include "api/HTypeId.h"

// Prints a failed host status with its own error text and, when a label is
// given, once more under the label. A success prints nothing.
void DebugCheckStatus(const HStatus& status, const char* label);

bool ConvertMatrixHoxaToQMT(const HTransformationMatrix& transformationMatrix, double array[4][4]);
// The target takes the matrix with its rotation order set to XYZ.
bool ConvertMatrixQMTToHoxa(const double array[4][4], HTransformationMatrix& transformationMatrix);
// Element 0 of the transform's world matrix attribute.
bool ExtractWorldMatrix(const HFnTransform& transform, HMatrix& matrix);

// Shapes directly below the path that are not intermediate objects.
int GetShapeChildrenCount(const HDagPath& path);
// The first DAG path of that name: full path names for a name starting
// with "|", partial path names otherwise.
bool ExtractPath(const char* name, HDagPath& path);
bool ExtractFullPath(const char* name, HDagPath& path);
bool ExtractPartialPath(const char* name, HDagPath& path);

// Disconnects the first plug feeding plug.
bool DisconnectAllSource(const HPlug& plug);
// Disconnects every plug that plug feeds.
bool DisconnectAllDestination(const HPlug& plug);
// True when a plug connected to plug in the given directions belongs to a
// node of that type id.
bool IsIDPlugged(const HPlug& plug, const HTypeId& typeId, bool asDestination, bool asSource);

// Three double attributes of the transform's node as x, y and z; a missing
// attribute reads 0 and is not written.
void GetAttributeVector(const HFnTransform& transform, const char* const names[3], HPoint& point);
void SetAttributeVector(const HFnTransform& transform, const char* const names[3], const HPoint& point);
void GetHoxaJointOrient(const HFnTransform& transform, HPoint& point);
void SetHoxaJointOrient(const HFnTransform& transform, const HPoint& point);
void GetHoxaRotateAxis(const HFnTransform& transform, HPoint& point);
void SetHoxaRotateAxis(const HFnTransform& transform, const HPoint& point);

// A translate, rotate or scale channel driven by an animation curve with keys.
bool IsTransformAnimated(const HFnTransform& transform);

// Free dynamic attributes (not added to any node).
HObject CreateEnumAttribute(const char* longName, const char* shortName, const HStringArray& fields,
                            short defaultIndex);
HObject CreateBoolAttribute(const char* longName, const char* shortName, bool defaultValue);
HObject CreateDoubleAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum);
HObject CreateDoubleVectorAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                                    double maximum);
HObject CreateCentimeterAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                                  double maximum);
HObject CreateDegreeAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum);
HObject CreateSecondAttribute(const char* longName, const char* shortName, double defaultValue, double minimum,
                              double maximum);

// Bakes the selection's animation between two times.
void BakeSelection(const HTime& start, const HTime& end);
void DeleteSelectedChannels();
// Appends the pieces of text between blanks to result.
void SpaceRemover(const HString& text, HString& result);
