#pragma once

#include <functional>
#include <vector>

class VQmt;
class VQmtCamera;
class VQmtCameraSwitcher;
class VQmtGlobalCameraSettings;
class VQmtLight;
class VQmtMarker;
class VQmtNode;
class VQmtNull;
class VQmtObject;
class VQmtScene;
class VQmtSkeleton;
class VStringList;

// The records of a node's display state and of the node attributes without
// geometry (null, marker, skeleton, camera, camera switcher, light), which
// files of version 6 and 7 write alike: inside a node's block there,
// inside an attribute's object record here. The stream stands inside the
// block that holds them.
class NodeAttributeRecords
{
public:
    // ---- Writing --------------------------------------------------------------------------
    // "Hidden" for an invisible node, "Shading" for the modes 1 to 5.
    static void WriteShading(VQmt* file, const VQmtNode& node);
    // "Culling".
    static void WriteCulling(VQmt* file, const VQmtNode& node);
    // "TypeFlags" with one value per flag.
    static void WriteTypeFlags(VQmt* file, const VStringList& flags);
    // A null's flags; no null stands for an absent attribute.
    static void WriteNull(VQmt* file, const VQmtNull* null);
    // The camera's values as records; false, writing nothing, for a camera
    // without a node.
    static bool WriteCamera(VQmt* file, VQmtCamera& camera);
    static void WriteCameraSwitcher(VQmt* file, const VQmtCameraSwitcher& switcher);
    static void WriteLight(VQmt* file);

    // Runs write while the node's properties hold its pivots and limits;
    // the properties get their own values back afterwards, so that a write
    // leaves the node as it was.
    static void WithPropertiesFromPivotsAndLimits(VQmtNode& node, const std::function<void()>& write);

    // ---- Reading --------------------------------------------------------------------------
    // Visibility and shading mode; both start from their defaults.
    static void ReadShading(VQmt* stream, VQmtNode& node);
    static void ReadCulling(VQmt* stream, VQmtNode& node);
    // The rotation after aiming and the up vector, (0, 0, 0) when absent.
    static void ReadTarget(VQmt* stream, VQmtNode& node);
    static void ReadNull(VQmt* stream, VQmtNull& null);
    // The old records of a skeleton of the type it has been given.
    static void ReadSkeleton(VQmt* stream, VQmtSkeleton& skeleton);
    static void ReadLight(VQmt* stream, VQmtLight& light);
    static void ReadCamera(VQmt* stream, VQmtCamera& camera);
    static void ReadCameraSwitcher(VQmt* stream, VQmtCameraSwitcher& switcher);
    // The old colour and look records, and an IK effector's reach.
    static void ReadMarker(VQmt* stream, VQmtMarker& marker);

    // After reading: the camera index curves of the switcher's node (the
    // node of global, when there is one) in every take name the cameras by
    // their position among the scene's camera nodes, in place of their
    // position in the switcher's list of names.
    static void ReorderCameraSwitcherIndices(VQmtScene& scene, VQmtCameraSwitcher* global);

    // The producer cameras of the settings, in the order of the file:
    // perspective, top, bottom, front, back, right, left (none left out).
    static std::vector<VQmtCamera*> ProducerCameras(const VQmtGlobalCameraSettings& settings);

    // The three numbers of the named record, when the record is there.
    static bool ReadDouble3(VQmt* stream, const char* name, double values[3]);
    static void SetDouble3(VQmtObject& object, const char* propertyName, const double values[3]);
    static void GetDouble3(const VQmtObject& object, const char* propertyName, double values[3]);
};
