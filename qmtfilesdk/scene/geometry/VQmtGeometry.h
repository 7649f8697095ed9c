#pragma once

#include "animation/take/IQmtShapeChannels.h"
#include "base/containers/VArrayTemplate.h"
#include "base/core/VError.h"
#include "base/core/VString.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometryBase.h"

class VFCurve;
class VQmtGeometryWeightedMap;
class VQmtNode;
class VQmtShape;

// Geometry that deformers can deform and that can carry blend shapes. The
// deformers are the deformer objects connected as sources of the geometry;
// the shapes are kept in a list with their names, and each shape has an
// animatable double property of the geometry, named like the shape, whose
// curve in a take is the shape's channel. The geometry also holds an
// optional pivot matrix that can be baked into its points and normals.
class VQmtGeometry : public VQmtGeometryBase, public IQmtShapeChannels
{
    QMT_OBJECT_DECLARE(VQmtGeometry, VQmtGeometryBase)

public:
    enum EError
    {
        eERROR_OUT_OF_RANGE = 0,
        eERROR_NULL_PARAMETER,
        eERROR_MATERIAL_NOT_FOUND,
        eERROR_MATERIAL_ALREADY_ADDED,
        eERROR_TEXTURE_NOT_FOUND,
        eERROR_TEXTURE_ALREADY_ADDED,
        eERROR_SHAPE_ALREADY_ADDED,
        eERROR_SHAPE_INVALID_NAME,
        eERROR_SHAPE_NAME_CLASH,
        eERROR_SHAPE_NO_CURVE_FOUND,
        eERROR_UNKNOWN,
        eERROR_COUNT
    };

    // How a surface is displayed; stored and copied as a number.
    enum ESurfaceMode
    {
        eRAW = 0,
        eLOW_NO_NORMALS = 1,
        eLOW = 2,
        eHIGH_NO_NORMALS = 3,
        eHIGH = 4,
    };

    // ---- Errors --------------------------------------------------------------
    VError& GetError() { return mError; }
    int GetLastErrorID() const { return mError.GetLastErrorID(); }
    const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

    // ---- Deformers -----------------------------------------------------------
    // Connects the deformer; its index, or -1 for null or a refused connection.
    int AddDeformer(VQmtDeformer* deformer);
    int GetDeformerCount() const;
    // Type 0 counts every deformer.
    int GetDeformerCount(VQmtDeformer::EDeformerType type) const;
    VQmtDeformer* GetDeformer(int index) const;
    // The index-th deformer of the type (every deformer for type 0).
    VQmtDeformer* GetDeformer(int index, VQmtDeformer::EDeformerType type) const;
    // Disconnects the deformer and returns it; it is not destroyed.
    VQmtDeformer* RemoveDeformer(int index);

    // ---- Weighted maps -------------------------------------------------------
    VQmtGeometryWeightedMap* GetSourceGeometryWeightedMap();
    int GetDestinationGeometryWeightedMapCount();
    VQmtGeometryWeightedMap* GetDestinationGeometryWeightedMap(int index);

    // ---- Shapes --------------------------------------------------------------
    // Adds the shape under its name (white space trimmed at both ends); the
    // new index, or -1 with the reason in the error object.
    virtual int AddShape(VQmtShape* shape, const char* name);
    // Forgets every shape and name; the shapes and their channels stay.
    virtual void ClearShape();
    virtual int GetShapeCount() const;
    virtual VQmtShape* GetShape(int index);
    virtual const VQmtShape* GetShape(int index) const;
    virtual const char* GetShapeName(int index) const;
    // The shape channel's curve in the take (null: the current take),
    // made first when create is true; null with error 9 when the geometry
    // has no property of that name.
    virtual VFCurve* GetShapeChannel(const char* shapeName, bool create = false, const char* takeName = nullptr);
    VFCurve* GetShapeChannel(int index, bool create = false, const char* takeName = nullptr) override;

    // A shape's still weight, in percent (100: the shape whole), as its
    // channel's curve holds the animated weight.
    void SetDefaultShape(const char* shapeName, double value);
    void SetDefaultShape(int index, double value);
    double GetDefaultShape(const char* shapeName);
    double GetDefaultShape(int index);

    bool AddShapeChannel(VString takeName, int index);
    bool RemoveShapeChannel(VString takeName, int index);
    // The shape's channel property, made while the geometry has a node.
    void CreateShapeChannelProperties(VString& shapeName);
    // "Shape %02d (Shape)" for index + 1; "" for a negative index.
    static VString CreateShapeChannelName(int index);
    // The name (trimmed at its right end) ending with " (Shape)".
    static VString CreateShapeChannelName(VString shapeName);

    // ---- Version-5 shape names ----------------------------------------------
    void ConvertShapeNamesToV5Format(VString takeName);
    void ConvertShapeNamesToV5Format(VString takeName, int index);
    void RevertShapeNamesToV6Format(VString takeName);
    void RevertShapeNamesToV6Format(VString takeName, int index);
    void CleanShapeChannels(VString takeName);
    void CleanShapeChannel(VString takeName, int index);
    void ClearTemporaryShapeNames();

    // ---- Node and document ---------------------------------------------------
    EAttributeType GetAttributeType() const override;
    void SetNode(VQmtNode& node) override;
    void UnsetNode() override;
    void SetDocument(VQmtDocument* document) override;

    // ---- Pivot ---------------------------------------------------------------
    void SetPivot(VQmtXMatrix& pivot);
    // The pivot, or identity without one; returns the argument.
    VQmtXMatrix& GetPivot(VQmtXMatrix& pivot) const;
    void CopyPivot(const VQmtGeometry* source);
    // Bakes the pivot into the points, the shapes' points and the normals;
    // the pivot itself stays.
    void ApplyPivot();

    // ---- Copies --------------------------------------------------------------
    void CopyDeformers(const VQmtGeometry* source);
    void CopyShapes(const VQmtGeometry* source);
    VQmtGeometry& operator=(const VQmtGeometry& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtGeometry(VQmtSdkManager& manager, const char* name);
    ~VQmtGeometry() override;

    void Destruct(bool recursive, bool dependents) override;

    // Runs the channel creation of one shape in every take of the node.
    void AddShapeChannels(VQmtNode* node, int index);

private:
    // Empties a list of owned strings.
    static void DeleteStrings(VArrayTemplate<VString*>& list);
    // The shape's property and its curve node in the take, without making it.
    VFCurveNode* FindShapeCurveNode(const char* shapeName, const VString& takeName);
    // Replaces the child named from by a copy named to.
    static void RenameChannel(VFCurveNode* node, const char* from, const char* to);

    VArrayTemplate<VQmtShape*> mShapes;
    VArrayTemplate<VString*> mShapeNames;
    VArrayTemplate<VString*> mPreConversionNames;
    VArrayTemplate<VString*> mV5Names;
    VArrayTemplate<VString*> mV5ChannelNames;
    VQmtXMatrix* mPivot;
    mutable VError mError;
};
