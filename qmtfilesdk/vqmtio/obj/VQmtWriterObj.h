#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/core/VNumberRenamingStrategy.h"
#include "base/math/VQmtXMatrix.h"
#include "vqmtio/VQmtWriter.h"
#include "vqmtio/obj/VObjMaterial.h"
#include "vqmtio/obj/VObjOutputFile.h"
#include "vqmtio/qmt6/TriangulatedMeshes.h"

class VQmtMesh;
class VQmtNode;
class VQmtSurfaceMaterial;
class VQmtTexture;

// Writes a scene as an OBJ file and, when the scene has materials or
// textures, a material library (.mtl) beside it, with the textures copied
// into the OBJ file's folder. Every mesh node becomes one group ("g") with
// its points in world space, texture coordinates, normals, "usemtl" lines
// and faces; legacy NURBS and patches are triangulated first, meshes too
// with "TRIANGULATE" (the scene keeps its own geometry); with "DEFORMATION" the points written are those of
// the blend shapes and the skin at their default values (the meshes keep
// theirs).
//
// Both files are written beside their targets and put in place only when
// complete: a failed write returns false with the reason, and the files
// that were there stay as they were. The library takes the name
// LibraryPathFor gives, unless a file the scene was read from stands there:
// it then goes under the first free name "NAME_N.mtl" beside it, which a
// warning names; anything but a regular file there fails the write at once.
// One Write numbers its lines from 1.
class VQmtWriterObj : public VQmtWriter
{
public:
    explicit VQmtWriterObj(VQmtSdkManager& manager);
    ~VQmtWriterObj() override;

    bool FileCreate(const char* fileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    VQmtStreamOptions* GetWriteOptions() override;
    bool Write(VQmtDocument* document, VQmtStreamOptions* options) override;
    // Renames the scene's objects for the format and moves textures of
    // material properties into the geometries' layer elements;
    // PostprocessScene gives the scene back as it was.
    bool PreprocessScene(VQmtScene& scene) override;
    bool PostprocessScene(VQmtScene& scene) override;

    // The library written beside an output path: its extension becomes
    // ".mtl" (".mtl" is added to an output that is itself an .mtl file),
    // and blanks and backslashes in its file name become "_" ("my
    // scene.obj" gives "my_scene.mtl"), since "mtllib" separates names by
    // blanks and readers take a backslash for a folder separator. Only "/"
    // separates the folders of an output path.
    static std::string LibraryPathFor(const std::string& outputPath);
    // The folder of an output path: before its last "/", empty for none.
    static std::string OutputFolder(const std::string& outputPath);

private:
    // A character that an OBJ reader takes for the end of a library name.
    static bool IsLibraryNameSeparator(char c);
    // A corner's normal and texture-coordinate numbers are found from these.
    struct MeshLayout;

    void InitNodes(VQmtNode* node);
    static bool IsGeometryNode(VQmtNode* node);
    // The mesh written for a node: its triangulated one or its own.
    VQmtMesh* MeshOf(VQmtNode* node) const;
    bool CheckMaterials(VQmtNode* node) const;
    void WriteNode(VQmtNode* node, bool recursive);
    void WriteMesh(VQmtNode* node, VQmtMesh* mesh);
    void WritePoint(const char* keyword, const VQmtVector4& value, int components);

    // ---- Material library --------------------------------------------------
    // Starts the material library beside the target, or under a free name
    // beside it when the one there is a file the scene was read from; false
    // with the reason when it cannot be written there.
    bool InitMtlLib(std::string& reason);
    bool WriteMaterial(const VObjMaterial& entry);
    int FindObjMaterial(const VQmtSurfaceMaterial* material, const VQmtTexture* texture) const;
    void DestroyObjMaterials();
    // Writes the "usemtl" line of a pair, making its library entry first.
    void WriteUseMaterial(VQmtSurfaceMaterial* material, VQmtTexture* texture);
    // Copies the texture file into the OBJ file's folder; name is the file
    // name it has there (another one when a different file had its name).
    // False when it is not copied: not found, not an image or a movie, or
    // the copy could not be written.
    bool CopyTextureFile(const std::string& path, std::string& name);
    void RemoveMadeTextures();

    VObjOutputFile mObjFile;
    VObjOutputFile mLibraryFile;
    std::string mOutputPath;
    std::string mLibraryName;
    bool mTriangulate = false;
    bool mDeformation = true;
    bool mSceneHasMaterials = false;
    // Some node of the scene gives a mesh to write.
    bool mSceneHasMeshes = false;
    int mVertexNumber = 1;
    int mTextureCoordinateNumber = 1;
    int mNormalNumber = 1;
    VQmtSurfaceMaterial* mDefaultMaterial = nullptr;
    std::vector<VObjMaterial> mMaterials;
    // Texture files copied in this write: source path to the name written.
    std::vector<std::pair<std::string, std::string>> mCopiedTextures;
    // The texture files this write made beside the target: a failed write
    // removes them, leaving the folder as it was.
    std::vector<std::string> mMadeTextures;
    VNumberRenamingStrategy mRenaming;
    // The triangle meshes written in place of the geometry of a node (its
    // NURBS or patch, or its mesh with "TRIANGULATE"); the node keeps its
    // own. Destroyed after the write.
    TriangulatedMeshes mTriangulated{mManager};
    // What the preparation of the scene changed, undone after the write.
    struct SceneChanges;
    std::unique_ptr<SceneChanges> mSceneChanges;
};
