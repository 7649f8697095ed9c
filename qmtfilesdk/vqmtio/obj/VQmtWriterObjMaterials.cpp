/*
 * Builds the material library that goes with an OBJ file and copies textures next to it.
 * InitMtlLib has to run first: it chooses the path, starts the library and sets mLibraryName, and
 * WriteMaterial writes nothing while no library is active. WriteUseMaterial then looks up a
 * material and texture pair in mMaterials, names and writes its entry on first use, and puts the
 * "usemtl" line in the OBJ file. WriteMaterial gets a texture's name from CopyTextureFile, which
 * records the names given and the files made.
 */
#include "vqmtio/obj/VQmtWriterObj.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/core/VName.h"
#include "base/files/FileSystem.h"
#include "base/files/PathFunctions.h"
#include "base/files/VFileReplacement.h"
#include "base/files/VMediaFile.h"
#include "base/files/VPrivateFolder.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/shading/VQmtSurfaceLambert.h"
#include "scene/shading/VQmtSurfacePhong.h"
#include "scene/shading/VQmtTexture.h"

namespace {

// A colour property of any surface material, looked up by name.
bool ObjColorProperty(VQmtSurfaceMaterial* material, const char* name, double* color)
{
    VQmtProperty property = material->FindProperty(name);
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble3)
        return false;
    // Read into a local first, so that color keeps its old content whenever the result is false.
    double value[3] = {0.0, 0.0, 0.0};
    if (!property.Get(value, eQmtDouble3))
        return false;
    for (int i = 0; i < 3; ++i)
        color[i] = value[i];
    return true;
}

// A property that is missing or not a double gives false and leaves value alone, so a caller can
// put a default such as 1.0 in it beforehand.
bool ObjDoubleProperty(VQmtSurfaceMaterial* material, const char* name, double& value)
{
    VQmtProperty property = material->FindProperty(name);
    if (!property.IsValid() || property.GetPropertyDataType().GetType() != eQmtDouble)
        return false;
    return property.Get(&value, eQmtDouble);
}
} // namespace

// reason doubles as the go-ahead: it must come in empty, each refusal fills it, and the library is
// begun only while it is still empty.
bool VQmtWriterObj::InitMtlLib(std::string& reason)
{
    const std::string usual = LibraryPathFor(mOutputPath);
    std::string path = usual;
    // The library beside the target is replaced unless it is a file the
    // scene was read from (the export then takes a free name beside it and
    // says so) or something other than a regular file: a FIFO there would
    // hold the export until something read it, a device would take the
    // library in place of its own content.
    const VFileReplacement::Target target = VFileReplacement::Examine(usual);
    // eRefused covers several cases; the one of a file the scene was read from is told apart by
    // its reason text alone, and it is the one that leads to another name instead of a failure.
    if (target.mKind == VFileReplacement::Target::eRefused && target.mReason == VFileReplacement::KeptReason()) {
        path = static_cast<const char*>(VPrivateFolder::FreeName(usual.c_str()));
        if (path.empty()) {
            reason = "it is a file the scene was read from, and no free name was found beside it";
            // FreeName gave an empty path; the usual one is put back so that the message below
            // names a file.
            path = usual;
        }
    } else if (target.mKind == VFileReplacement::Target::eRefused) {
        reason = target.mReason;
    } else if (target.IsSpecial()) {
        reason = "it is not a regular file, and is not replaced";
    }
    if (reason.empty() && !mLibraryFile.Begin(path))
        reason = mLibraryFile.GetError();
    if (!reason.empty()) {
        reason = "the material library \"" + path + "\" that goes beside the OBJ file cannot be written: " + reason;
        return false;
    }
    if (path != usual)
        AddWarning(("The material library is written to \"" + path + "\": \"" + usual +
                    "\" beside the OBJ file is a file the scene was read from, and is not written over. The OBJ "
                    "file names the library \"" + path.substr(path.rfind('/') + 1) + "\".")
                       .c_str());
    // The name after the last "/" (npos + 1 is 0: the whole path).
    mLibraryName = path.substr(path.rfind('/') + 1);
    mLibraryFile.Text("# \n# Tidevane material file\n# Created with Velstro QMT\n# \n");
    // Tests the name of the OBJ file, since the library's own name has its separators replaced
    // already. Folders do not count: "/my files/a.obj" gives no warning.
    const std::string outputName = mOutputPath.substr(mOutputPath.rfind('/') + 1);
    if (std::any_of(outputName.begin(), outputName.end(), IsLibraryNameSeparator))
        AddWarning(("The material library is written as \"" + usual +
                    "\": blanks and backslashes in its name become \"_\", since OBJ readers take the name after "
                    "\"mtllib\" as names separated by blanks, and a backslash as a folder separator")
                       .c_str());
    return true;
}

// Pairs are matched by address, and a null texture is a key like any other: one material used with
// two textures and once without has three entries. Gives -1 when the pair has none yet.
int VQmtWriterObj::FindObjMaterial(const VQmtSurfaceMaterial* material, const VQmtTexture* texture) const
{
    for (size_t i = 0; i < mMaterials.size(); ++i) {
        if (mMaterials[i].mMaterial == material && mMaterials[i].mTexture == texture)
            return static_cast<int>(i);
    }
    return -1;
}

// Entries are compared by address, so ones kept past their scene could match a new object that
// happens to get the same address. The texture lists are not touched here.
void VQmtWriterObj::DestroyObjMaterials()
{
    mMaterials.clear();
    mLibraryFile.Discard();
    mLibraryName.clear();
}

void VQmtWriterObj::WriteUseMaterial(VQmtSurfaceMaterial* material, VQmtTexture* texture)
{
    int index = FindObjMaterial(material, texture);
    if (index < 0) {
        VObjMaterial entry;
        entry.mMaterial = material;
        entry.mTexture = texture;
        // The default material keeps its full name, others lose the namespace prefix. material
        // must not be null here.
        std::string name = material == mDefaultMaterial
                               ? std::string(material->GetName())
                               : std::string(static_cast<const char*>(material->GetNameWithoutNameSpacePrefix()));
        if (material != mDefaultMaterial) {
            const size_t blank = name.find(' ');
            if (blank != std::string::npos)
                name[blank] = '_';
        }
        // Different entries can arrive with the same name: two materials called "wood" in separate
        // namespaces, or one material with two textures. The name is therefore passed through
        // mRenaming, and the entry keeps the result, which "newmtl" and "usemtl" must share.
        VName unique(name.c_str());
        mRenaming.Rename(unique);
        entry.mName = unique.GetCurrentName();
        mMaterials.push_back(entry);
        index = static_cast<int>(mMaterials.size()) - 1;
        WriteMaterial(mMaterials.back());
    }
    // Written on every call, even when the pair is the one used last; only the library entry is
    // limited to one per pair.
    mObjFile.Text("usemtl " + mMaterials[static_cast<size_t>(index)].mName + "\n");
}

// Lambert and Phong materials are read through their typed members and return early; any other
// class is read by property name, where a missing colour simply leaves its line out.
bool VQmtWriterObj::WriteMaterial(const VObjMaterial& entry)
{
    if (!mLibraryFile.IsActive())
        return false;
    VObjOutputFile& out = mLibraryFile;
    out.Text("\nnewmtl " + entry.mName + "\n");
    // A texture with another use gets no "map_Kd" line, but the entry still receives its colours.
    if (entry.mTexture != nullptr && entry.mTexture->GetTextureUse() == VQmtTexture::eUseStandard) {
        const std::string path = entry.mTexture->GetFileName() != nullptr ? entry.mTexture->GetFileName() : "";
        // A texture not copied beside the file keeps the name it has.
        std::string name;
        // CopyTextureFile fills name even when it fails, so the path has to be put back: for a
        // missing "../tex/a.png" it leaves "a.png", while the library should keep "../tex/a.png".
        if (!CopyTextureFile(path, name))
            name = path;
        out.Text("map_Kd " + name + "\n");
    }
    // The factor is multiplied into the colour, as the library has no line for it: 0.8 with a
    // factor of 0.5 is written as 0.4.
    auto color = [&out](const char* keyword, const double* value, double factor) {
        out.Text(keyword);
        for (int i = 0; i < 3; ++i) {
            out.Write(" ", 1);
            out.Fixed(value[i] * factor);
        }
        out.Write("\n", 1);
    };
    auto number = [&out](const char* keyword, double value) {
        out.Text(keyword);
        out.Write(" ", 1);
        out.Fixed(value);
        out.Write("\n", 1);
    };
    // Transparency T is written twice: "d" (opacity, 1 - T) and "Tr" (T),
    // the two ways readers look for it; an opaque material needs neither.
    auto transparency = [&number](double value) {
        if (value == 0.0)
            return;
        number("d", 1.0 - value);
        number("Tr", value);
    };
    VQmtSurfaceMaterial* material = entry.mMaterial;
    if (VQmtSurfaceLambert* lambert = dynamic_cast<VQmtSurfaceLambert*>(material)) {
        const qmtVectorTemplate3<double> ambient = lambert->AmbientColor.Get();
        const double ambientValue[3] = {ambient[0], ambient[1], ambient[2]};
        color("Ka", ambientValue, lambert->AmbientFactor.Get());
        const qmtVectorTemplate3<double> diffuse = lambert->DiffuseColor.Get();
        const double diffuseValue[3] = {diffuse[0], diffuse[1], diffuse[2]};
        color("Kd", diffuseValue, lambert->DiffuseFactor.Get());
        // Phong is looked for inside the Lambert branch because it is a kind of Lambert; testing
        // Lambert alone would lose "Ks" and "Ns". "illum 2" goes with a highlight, "illum 1"
        // without.
        if (VQmtSurfacePhong* phong = dynamic_cast<VQmtSurfacePhong*>(material)) {
            const qmtVectorTemplate3<double> specular = phong->SpecularColor.Get();
            const double specularValue[3] = {specular[0], specular[1], specular[2]};
            color("Ks", specularValue, phong->SpecularFactor.Get());
            out.Text("illum 2\n");
            number("Ns", phong->Shininess.Get());
        } else {
            out.Text("illum 1\n");
        }
        // The three channels are averaged into one number: a colour of (1, 0.5, 0) with a factor
        // of 0.4 gives T = 0.4 * 1.5 / 3 = 0.2, so "d" is 0.8 and "Tr" 0.2.
        const qmtVectorTemplate3<double> transparent = lambert->TransparentColor.Get();
        transparency(lambert->TransparencyFactor.Get() * (transparent[0] + transparent[1] + transparent[2]) / 3.0);
        return !out.Failed();
    }
    double value[3];
    double factor = 1.0;
    if (ObjColorProperty(material, "AmbientColor", value)) {
        // Set again before each lookup: a missing factor leaves the variable as it was, and the
        // factor of the previous colour would be applied to this one.
        factor = 1.0;
        ObjDoubleProperty(material, "AmbientFactor", factor);
        color("Ka", value, factor);
    }
    if (ObjColorProperty(material, "DiffuseColor", value)) {
        factor = 1.0;
        ObjDoubleProperty(material, "DiffuseFactor", factor);
        color("Kd", value, factor);
    }
    if (ObjColorProperty(material, "SpecularColor", value)) {
        factor = 1.0;
        ObjDoubleProperty(material, "SpecularFactor", factor);
        color("Ks", value, factor);
    }
    out.Text("illum 2\n");
    double shininess = 0.0;
    // This property is scaled by 100, unlike Phong's Shininess, which is written as it stands: 0.2
    // gives an "Ns" of 20.
    if (ObjDoubleProperty(material, "ShininessExponent", shininess))
        number("Ns", shininess * 100.0);
    // value and factor still hold earlier results when a lookup fails, so each is used only if its
    // flag is set, with 1.0 in its place otherwise. A factor of 0.4 alone gives T = 0.4; with
    // neither property no transparency is written.
    const bool hasColor = ObjColorProperty(material, "TransparentColor", value);
    const bool hasFactor = ObjDoubleProperty(material, "TransparencyFactor", factor);
    if (hasColor || hasFactor) {
        const double average = hasColor ? (value[0] + value[1] + value[2]) / 3.0 : 1.0;
        transparency((hasFactor ? factor : 1.0) * average);
    }
    return !out.Failed();
}

bool VQmtWriterObj::CopyTextureFile(const std::string& path, std::string& name)
{
    name = static_cast<const char*>(ExtractFileName(path.c_str(), true));
    // Matched by the exact path text. A second spelling of the same file runs through the steps
    // below and, once the copy is there, ends at it by its equal content.
    for (const auto& copied : mCopiedTextures) {
        if (copied.first == path) {
            name = copied.second;
            return true;
        }
    }
    // Only a plain file name is ever written, and only into the OBJ
    // file's folder.
    if (name.empty() || name == "." || name == "..") {
        mMessage += ("Texture file \"" + path + "\" has no file name; it is not copied.\n").c_str();
        return false;
    }
    const std::string folder = OutputFolder(mOutputPath);
    auto destinationOf = [&folder](const std::string& file) {
        return folder.empty() ? file : folder + "/" + file;
    };
    if (!FileExist(path.c_str())) {
        mMessage += ("Unable to locate texture file \"" + path + "\".\n").c_str();
        return false;
    }
    // Only an image or a movie is copied; any other file stays the name
    // the scene gives it.
    std::string refusal;
    if (!VMediaFile::IsMedium(path.c_str(), &refusal)) {
        AddWarning(VMediaFile::KeptAsName(path.c_str(), "copied", refusal).c_str());
        return false;
    }
    std::string destination = destinationOf(name);
    // A file of equal content is no conflict and is shared. Otherwise numbers are tried from 1: if
    // "wood.png" and "wood_1.png" are both other files, the copy becomes "wood_2.png". A numbered
    // file with equal content also ends the search.
    if (FileExist(destination.c_str()) && !VMediaFile::SameContent(path.c_str(), destination.c_str())) {
        // Another file has the name: the copy gets a name of its own.
        const std::string stem = static_cast<const char*>(ExtractFileName(name.c_str(), false));
        const std::string extension = static_cast<const char*>(ExtractFileExtension(name.c_str()));
        for (int n = 1;; ++n) {
            const std::string candidate = stem + "_" + std::to_string(n) + (extension.empty() ? "" : "." + extension);
            const std::string candidatePath = destinationOf(candidate);
            if (!FileExist(candidatePath.c_str()) || VMediaFile::SameContent(path.c_str(), candidatePath.c_str())) {
                mMessage += ("Texture file \"" + destination + "\" already exists and is another file; the texture \"" +
                             path + "\" is copied as \"" + candidate + "\".\n")
                                .c_str();
                name = candidate;
                destination = candidatePath;
                break;
            }
        }
    }
    mCopiedTextures.emplace_back(path, name);
    // The destination can exist here only with equal content, so nothing is copied. It stays out
    // of mMadeTextures, because a failed write removes the files listed there and this one was not
    // made by it.
    if (FileExist(destination.c_str()))
        return true;
    if (!VMediaFile::CopyMedium(path.c_str(), destination.c_str(), &refusal)) {
        mMessage += ("Error writing texture file \"" + destination + "\": " + refusal + ".\n").c_str();
        return false;
    }
    mMadeTextures.push_back(destination);
    return true;
}
