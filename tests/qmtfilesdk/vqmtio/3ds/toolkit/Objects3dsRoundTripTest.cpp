// The editor objects of the 3DS toolkit put into an empty database,
// written, loaded back and got again: meshes, materials with every map
// kind, cameras, omni and spot lights, the background and the mesh
// settings compare equal; and what the put calls refuse.

#include "Database3dsFixture.h"

#include <cmath>

#include "vqmtio/3ds/toolkit/Background3ds.h"
#include "vqmtio/3ds/toolkit/ChunkRecords3ds.h"
#include "vqmtio/3ds/toolkit/Camera3ds.h"
#include "vqmtio/3ds/toolkit/Light3ds.h"
#include "vqmtio/3ds/toolkit/Material3ds.h"
#include "vqmtio/3ds/toolkit/MeshObj3ds.h"
#include "vqmtio/3ds/toolkit/MeshSet3ds.h"

using namespace tds;

namespace {
// Equal bytes; no bytes are always equal (null arrays included).
int Cmp(const void* a, const void* b, size_t n)
{
    // This exit comes before the null checks, so an array that one side left null and the other
    // allocated with no elements still counts as equal.
    if (n == 0)
        return 0;
    // With bytes to compare, two null pointers match and a single null is a difference. Null does
    // not reach memcmp, which must not be given it.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : 1;
    return std::memcmp(a, b, n);
}

// Builds a mesh whose values follow from the element index, so that a swapped, shifted or dropped
// element shows up in ExpectSameMesh. The caller owns the result and gives it back with
// RelMeshObj3ds. When faces is not zero, vertices must not be zero either, because the corner
// numbers are taken modulo vertices; MakeMesh("empty", 0, 0) skips both loops.
mesh3ds* MakeMesh(const char* name, uint32_t vertices, uint32_t faces)
{
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, vertices, faces, InitTextArray3ds | InitVFlagArray3ds | InitSmoothArray3ds);
    std::strcpy(mesh->name, name);
    for (uint32_t i = 0; i < vertices; ++i) {
        // Whole and half numbers are exact in a float. Vertex 0 gets a z of -0.0, which the byte
        // comparison tells apart from 0.0, so even the sign of a zero has to survive.
        mesh->vertices[i] = point3ds{float(i), float(i) * 0.5f, -float(i)};
        // Tenths are not exact in binary, so these coordinates match byte for byte only if the
        // stored floats are passed on without arithmetic.
        mesh->texVertices[i] = textvert3ds{float(i) / 10.0f, 1.0f - float(i) / 10.0f};
        mesh->vertexFlags[i] = static_cast<uint16_t>(i * 3);
    }
    for (uint32_t i = 0; i < faces; ++i) {
        // The corners wrap round at the last vertex: with 6 vertices face 4 is 4, 5, 0, and with 3
        // vertices face 0 is 0, 1, 2. The fourth value is the same 7 for each face.
        mesh->faces[i] = face3ds{uint16_t(i % vertices), uint16_t((i + 1) % vertices), uint16_t((i + 2) % vertices),
                                 uint16_t(7)};
        // Each face gets a single bit, face 0 bit 0, face 1 bit 1 and so on. The modulo keeps the
        // shift below the 32 bits of the type, since a shift by 32 would be undefined.
        mesh->smoothGroups[i] = 1u << (i % 32);
    }
    // The twelve entries run from 0.25 to 11.25, all different and exact, so a transposed or
    // shifted matrix cannot pass.
    for (int i = 0; i < 12; ++i)
        mesh->localMatrix[i] = float(i) + 0.25f;
    mesh->meshColor = 3;
    // The count is set before InitMeshObjField3ds is asked for the group array, as that call gets
    // no count of its own. Only then can the two names be written.
    mesh->matGroupCount = 2;
    InitMeshObjField3ds(mesh, InitMatArray3ds);
    std::strcpy(mesh->matGroups[0].name, "red");
    // This name has exactly 16 characters, the most that the material of a face group may have.
    // The second group is given no faces here, so a group with a name alone makes the trip too.
    std::strcpy(mesh->matGroups[1].name, "sixteen_chars_ok");
    if (faces > 0) {
        // The index array of group 0 is made for two entries first; faceCount is then set by hand
        // to the same number, and the indices are filled last.
        InitMatArrayIndex3ds(mesh, 0, 2);
        mesh->matGroups[0].faceCount = 2;
        mesh->matGroups[0].faceIndices[0] = 0;
        mesh->matGroups[0].faceIndices[1] = 1;
    }
    mesh->hasMapping = true;
    mesh->mapping.mapType = 2;
    mesh->mapping.tileX = 3.0f;
    mesh->mapping.iconMatrix[8] = 1.0f;
    mesh->hasBoxMap = true;
    // Six different names, side0 to side5, let the comparison notice box maps that come back in
    // another order.
    for (int i = 0; i < 6; ++i)
        std::snprintf(mesh->boxMaps[i], sizeof(mesh->boxMaps[i]), "side%d", i);
    // Only three of the seven display flags compared by ExpectSameMesh are set. The other four
    // keep their initial values, so a flag that is mixed up with its neighbour shows as a
    // difference.
    mesh->hidden = true;
    mesh->frozen = true;
    mesh->receivesNoShadow = true;
    return mesh;
}

// Compares a made mesh with one that was read back, taking the array sizes from the first. A
// failing ASSERT leaves only this helper; the test that called it goes on.
void ExpectSameMesh(const mesh3ds* a, const mesh3ds* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, b->name);
    EXPECT_EQ(a->vertexCount, b->vertexCount);
    EXPECT_EQ(0, Cmp(a->vertices, b->vertices, a->vertexCount * sizeof(point3ds)));
    EXPECT_EQ(a->texVertexCount, b->texVertexCount);
    EXPECT_EQ(0, Cmp(a->texVertices, b->texVertices, a->texVertexCount * sizeof(textvert3ds)));
    EXPECT_EQ(a->vertexFlagCount, b->vertexFlagCount);
    EXPECT_EQ(0, Cmp(a->vertexFlags, b->vertexFlags, a->vertexFlagCount * sizeof(uint16_t)));
    EXPECT_EQ(a->faceCount, b->faceCount);
    EXPECT_EQ(0, Cmp(a->faces, b->faces, a->faceCount * sizeof(face3ds)));
    if (a->faceCount > 0) {
        // smoothGroups has no count of its own. It runs parallel to the faces, so faceCount gives
        // its size and a mesh without faces skips it.
        ASSERT_NE(b->smoothGroups, nullptr);
        EXPECT_EQ(0, Cmp(a->smoothGroups, b->smoothGroups, a->faceCount * sizeof(uint32_t)));
    }
    EXPECT_EQ(0, Cmp(a->localMatrix, b->localMatrix, sizeof(a->localMatrix)));
    EXPECT_EQ(a->meshColor, b->meshColor);
    EXPECT_EQ(a->hasMapping, b->hasMapping);
    // The mapping is compared as raw bytes of the whole struct, so the fields that MakeMesh does
    // not touch must match as well.
    EXPECT_EQ(0, Cmp(&a->mapping, &b->mapping, sizeof(meshmap3ds)));
    EXPECT_EQ(a->hasBoxMap, b->hasBoxMap);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(a->boxMaps[i], b->boxMaps[i]);
    // The group count must match before the loop, because the loop runs to the count of the first
    // mesh and indexes the groups of both.
    ASSERT_EQ(a->matGroupCount, b->matGroupCount);
    for (uint32_t i = 0; i < a->matGroupCount; ++i) {
        EXPECT_STREQ(a->matGroups[i].name, b->matGroups[i].name);
        ASSERT_EQ(a->matGroups[i].faceCount, b->matGroups[i].faceCount);
        EXPECT_EQ(0, Cmp(a->matGroups[i].faceIndices, b->matGroups[i].faceIndices,
                                 a->matGroups[i].faceCount * sizeof(uint16_t)));
    }
    EXPECT_EQ(a->hidden, b->hidden);
    EXPECT_EQ(a->visibleInLofter, b->visibleInLofter);
    EXPECT_EQ(a->matte, b->matte);
    EXPECT_EQ(a->castsNoShadow, b->castsNoShadow);
    EXPECT_EQ(a->fastDisplay, b->fastDisplay);
    EXPECT_EQ(a->receivesNoShadow, b->receivesNoShadow);
    EXPECT_EQ(a->frozen, b->frozen);
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so a channel that was turned into another
// number form and back may differ by a tiny rounding error.
void ExpectSameColor(const fcolor3ds& a, const fcolor3ds& b)
{
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
}

// Compares one map with all its settings and the bytes attached to it. Floats may differ by
// rounding only; names, flags and data must be identical.
void ExpectSameBitmap(const bitmap3ds& a, const bitmap3ds& b)
{
    EXPECT_STREQ(a.name, b.name);
    EXPECT_FLOAT_EQ(a.percent, b.percent);
    EXPECT_EQ(a.tiling, b.tiling);
    EXPECT_EQ(a.ignoreAlpha, b.ignoreAlpha);
    EXPECT_EQ(a.filter, b.filter);
    EXPECT_FLOAT_EQ(a.blur, b.blur);
    EXPECT_EQ(a.mirror, b.mirror);
    EXPECT_EQ(a.negative, b.negative);
    EXPECT_FLOAT_EQ(a.uScale, b.uScale);
    EXPECT_FLOAT_EQ(a.vScale, b.vScale);
    EXPECT_FLOAT_EQ(a.uOffset, b.uOffset);
    EXPECT_FLOAT_EQ(a.vOffset, b.vOffset);
    EXPECT_FLOAT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.tintType, b.tintType);
    ExpectSameColor(a.tint1, b.tint1);
    ExpectSameColor(a.tint2, b.tint2);
    ExpectSameColor(a.redTint, b.redTint);
    ExpectSameColor(a.greenTint, b.greenTint);
    ExpectSameColor(a.blueTint, b.blueTint);
    // The size is asserted, not just expected, since it decides how many bytes are read from both
    // buffers below.
    ASSERT_EQ(a.dataSize, b.dataSize);
    if (a.dataSize > 0) {
        EXPECT_EQ(0, Cmp(a.data, b.data, a.dataSize));
    }
}

// Pointers to the sixteen map members let one loop fill them and another compare them. The order
// matters: MakeMaterial derives its values from the position, and maps stand at even positions
// with their masks at odd ones. Moving an entry changes which settings a map is tested with.
bitmap3ds material3ds::*const kMaps[] = {
    &material3ds::textureMap,   &material3ds::textureMask,   &material3ds::texture2Map,  &material3ds::texture2Mask,
    &material3ds::opacityMap,   &material3ds::opacityMask,   &material3ds::bumpMap,      &material3ds::bumpMask,
    &material3ds::specularMap,  &material3ds::specularMask,  &material3ds::shininessMap, &material3ds::shininessMask,
    &material3ds::selfIllumMap, &material3ds::selfIllumMask, &material3ds::reflectionMap, &material3ds::reflectionMask};

// Makes a material with nearly all of its settings away from plain zero, and fills the maps in the
// order of kMaps. The caller owns it and releases it with ReleaseMaterial3ds.
material3ds* MakeMaterial(const char* name)
{
    material3ds* mat = nullptr;
    InitMaterial3ds(&mat);
    std::strcpy(mat->name, name);
    // Colours and amounts that bytes and whole percents hold exactly.
    mat->ambient = fcolor3ds{51 / 255.0f, 102 / 255.0f, 1.0f};
    mat->diffuse = fcolor3ds{1.0f, 0.0f, 0.0f};
    mat->specular = fcolor3ds{0.0f, 1.0f, 0.0f};
    mat->shininess = 0.5f;
    mat->shinStrength = 0.25f;
    mat->transparency = 0.75f;
    mat->reflectBlur = 0.125f;
    // The falloff is negative so that the sign has to survive the conversion as well as the
    // amount.
    mat->transFalloff = -0.25f;
    mat->selfIllumPct = 0.5f;
    mat->wireSize = 2.5f;
    mat->shading = 2;
    mat->useReflectBlur = mat->useTransFalloff = mat->twoSided = mat->selfIllum = true;
    mat->additive = mat->wireAbsolute = mat->faceMap = mat->phongSoft = true;
    int i = 0;
    for (bitmap3ds material3ds::*field : kMaps) {
        bitmap3ds& map = mat->*field;
        // The position becomes part of the name, map00.tga to map15.tga, so a map stored under the
        // wrong kind is seen by its name.
        std::snprintf(map.name, sizeof(map.name), "map%02d.tga", i);
        // The strengths cycle through 0.25, 0.5, 0.75 and 1.0, which are whole percents. Position
        // 14, for example, gives 14 % 4 + 1 = 3 and so 0.75.
        map.percent = float(i % 4 + 1) * 0.25f;
        // The reflection map gets a name and a strength only, and ExpectSameMaterial compares just
        // these two for it. The counter must be raised before the continue, or the reflection mask
        // would take position 14 instead of 15.
        if (field == &material3ds::reflectionMap) {
            ++i;
            continue;
        }
        // The settings cycle with different periods, so neighbouring maps get different
        // combinations. Position 4, for example, has tiling 2, ignoreAlpha true, filter 0, no
        // mirror, negative true and tint type 4.
        map.tiling = 1 + i % 3;
        map.ignoreAlpha = i % 2 == 0;
        map.filter = i % 2;
        map.blur = 0.5f;
        map.mirror = i % 3 == 0;
        map.negative = i % 4 == 0;
        map.uScale = 2.0f;
        map.vScale = 1.0f;
        map.uOffset = 0.25f;
        map.rotation = 30.0f;
        map.tintType = i % 5;
        // The tints that the tint type writes.
        if (map.tintType == TintTwoColor3ds || map.tintType == TintThreeColor3ds)
            map.tint1 = fcolor3ds{1.0f, 0.0f, 1.0f};
        if (map.tintType == TintRgb3ds)
            map.redTint = fcolor3ds{0.0f, 0.0f, 1.0f};
        // Odd positions are the masks, so only masks carry attached bytes while the maps are
        // tested without any.
        if (i % 2 == 1) {
            map.dataSize = 5 + i;
            map.data = static_cast<uint8_t*>(sm_malloc(__FILE__, __LINE__, map.dataSize));
            // The length differs from mask to mask, 6 bytes at position 1 and 20 at position 15,
            // and so does the pattern. The largest value is 19 * 7 + 15 = 148, so nothing wraps in
            // a byte.
            for (uint32_t b = 0; b < map.dataSize; ++b)
                map.data[b] = uint8_t(b * 7 + i);
        }
        ++i;
    }
    // autoReflectFirstFrame is left at its initial value here, and ExpectSameMaterial still
    // compares it.
    mat->autoReflect = true;
    mat->autoReflectFlat = true;
    mat->autoReflectSize = 256;
    mat->autoReflectNthFrame = 4;
    return mat;
}

// The second material comes from a get call and may be null when nothing was found, so it is
// checked. The first one is made by the test and is used without a check.
void ExpectSameMaterial(const material3ds* a, const material3ds* b)
{
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, b->name);
    ExpectSameColor(a->ambient, b->ambient);
    ExpectSameColor(a->diffuse, b->diffuse);
    ExpectSameColor(a->specular, b->specular);
    EXPECT_FLOAT_EQ(a->shininess, b->shininess);
    EXPECT_FLOAT_EQ(a->shinStrength, b->shinStrength);
    EXPECT_FLOAT_EQ(a->transparency, b->transparency);
    EXPECT_FLOAT_EQ(a->transFalloff, b->transFalloff);
    EXPECT_FLOAT_EQ(a->selfIllumPct, b->selfIllumPct);
    EXPECT_FLOAT_EQ(a->wireSize, b->wireSize);
    EXPECT_EQ(a->shading, b->shading);
    EXPECT_EQ(a->useReflectBlur, b->useReflectBlur);
    EXPECT_EQ(a->useTransFalloff, b->useTransFalloff);
    EXPECT_EQ(a->twoSided, b->twoSided);
    EXPECT_EQ(a->selfIllum, b->selfIllum);
    EXPECT_EQ(a->additive, b->additive);
    EXPECT_EQ(a->wireAbsolute, b->wireAbsolute);
    EXPECT_EQ(a->faceMap, b->faceMap);
    EXPECT_EQ(a->phongSoft, b->phongSoft);
    for (bitmap3ds material3ds::*field : kMaps) {
        // A pointer to a member says nothing in a failure message, so the name of the map is added
        // to it.
        SCOPED_TRACE((a->*field).name);
        if (field == &material3ds::reflectionMap) {
            EXPECT_STREQ(a->reflectionMap.name, b->reflectionMap.name);
            EXPECT_FLOAT_EQ(a->reflectionMap.percent, b->reflectionMap.percent);
            continue;
        }
        ExpectSameBitmap(a->*field, b->*field);
    }
    EXPECT_EQ(a->autoReflect, b->autoReflect);
    EXPECT_EQ(a->autoReflectFirstFrame, b->autoReflectFirstFrame);
    EXPECT_EQ(a->autoReflectFlat, b->autoReflectFlat);
    EXPECT_EQ(a->autoReflectSize, b->autoReflectSize);
    EXPECT_EQ(a->autoReflectNthFrame, b->autoReflectNthFrame);
}

// Serves both light kinds: the common part is compared first, and the spot part only when the
// light has one.
void ExpectSameLight(const light3ds* a, const light3ds* b)
{
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->name, b->name);
    EXPECT_EQ(0, Cmp(&a->position, &b->position, sizeof(point3ds)));
    ExpectSameColor(a->color, b->color);
    EXPECT_FLOAT_EQ(a->multiplier, b->multiplier);
    EXPECT_EQ(a->isOff, b->isOff);
    EXPECT_EQ(a->attenuate, b->attenuate);
    EXPECT_FLOAT_EQ(a->innerRange, b->innerRange);
    EXPECT_FLOAT_EQ(a->outerRange, b->outerRange);
    // The list of the made light is read without a check, so it has to exist even for a light that
    // excludes nothing, as the spot light in the test below does.
    ASSERT_NE(b->excludes, nullptr);
    ASSERT_EQ(a->excludes->count, b->excludes->count);
    for (uint32_t i = 0; i < a->excludes->count; ++i)
        EXPECT_STREQ(a->excludes->list[i], b->excludes->list[i]);
    // Both lights must have a spot part or both must lack it. After that, testing one pointer is
    // enough to leave early for an omni light and to dereference both for a spot light.
    ASSERT_EQ(a->spot == nullptr, b->spot == nullptr);
    if (a->spot == nullptr)
        return;
    const spotinfo3ds& s = *a->spot;
    const spotinfo3ds& t = *b->spot;
    EXPECT_EQ(0, Cmp(&s.target, &t.target, sizeof(point3ds)));
    EXPECT_FLOAT_EQ(s.hotspot, t.hotspot);
    EXPECT_FLOAT_EQ(s.falloff, t.falloff);
    EXPECT_FLOAT_EQ(s.roll, t.roll);
    EXPECT_FLOAT_EQ(s.aspect, t.aspect);
    EXPECT_EQ(s.castShadows, t.castShadows);
    EXPECT_EQ(s.shadowType, t.shadowType);
    EXPECT_EQ(s.localShadow, t.localShadow);
    EXPECT_FLOAT_EQ(s.shadowBias, t.shadowBias);
    EXPECT_FLOAT_EQ(s.shadowFilter, t.shadowFilter);
    EXPECT_EQ(s.shadowMapSize, t.shadowMapSize);
    EXPECT_FLOAT_EQ(s.rayBias, t.rayBias);
    EXPECT_EQ(s.coneShape, t.coneShape);
    EXPECT_EQ(s.coneVisible, t.coneVisible);
    EXPECT_EQ(s.overshoot, t.overshoot);
    EXPECT_EQ(s.useProjector, t.useProjector);
    EXPECT_STREQ(s.projectorName, t.projectorName);
}
} // namespace

// Puts one of each kind of record into a new database, makes the round trip and compares what is
// got with the records still held here. The originals therefore have to live until the comparisons
// are done.
TEST_F(Database3dsTest, EditorObjectsPutWrittenLoadedAndGotCompareEqual)
{
    database3ds* db = NewDb();

    meshset3ds* settings = nullptr;
    InitMeshSet3ds(&settings);
    settings->masterScale = 2.5f;
    settings->shadowBias = 0.5f;
    settings->rayBias = 0.25f;
    settings->shadowMapSize = 1024;
    settings->shadowFilter = 4.0f;
    settings->ambientColor = fcolor3ds{0.1f, 0.2f, 0.3f};
    // objectConstants[1] keeps its initial value, and the comparison of all three floats further
    // down covers it too.
    settings->objectConstants[0] = 1.0f;
    settings->objectConstants[2] = -3.0f;
    PutMeshSet3ds(db, settings);

    background3ds* bg = nullptr;
    InitBackground3ds(&bg);
    // bitmapName is a pointer and not a fixed field like the other names, so it is given a copy of
    // its own from strdup3ds.
    bg->bitmapName = strdup3ds("sky.jpg");
    bg->solidColor = fcolor3ds{0.5f, 0.25f, 0.125f};
    bg->gradientMidpoint = 0.3f;
    bg->gradientTop = fcolor3ds{1, 0, 0};
    bg->gradientMiddle = fcolor3ds{0, 1, 0};
    bg->gradientBottom = fcolor3ds{0, 0, 1};
    // Bitmap, solid colour and gradient are all filled although only the gradient is active. The
    // checks below expect the two inactive kinds to come back as well.
    bg->activeKind = UseVGradientBgnd3ds;
    PutBackground3ds(db, bg);

    // The three meshes cover an ordinary one, a name of exactly 10 characters, where 11 are
    // refused, and one without vertices or faces.
    std::vector<mesh3ds*> meshes = {MakeMesh("box", 6, 5), MakeMesh("ten_chars_", 3, 1), MakeMesh("empty", 0, 0)};
    for (mesh3ds* mesh : meshes)
        PutMesh3ds(db, mesh);

    material3ds* mat = MakeMaterial("sixteen_chars_ok");
    PutMaterial3ds(db, mat);
    // This material keeps its initial settings apart from the name, so that the defaults are shown
    // to survive too. It is put second, which is why it is got by index 1 later.
    material3ds* plain = nullptr;
    InitMaterial3ds(&plain);
    std::strcpy(plain->name, "plain");
    PutMaterial3ds(db, plain);

    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "cam");
    camera->position = point3ds{1, 2, 3};
    camera->target = point3ds{4, 5, 6};
    camera->roll = 15.0f;
    // The camera chunk holds a lens length of 2400 divided by the angle, as the chunk test below
    // checks for the default. Here that makes 2400 / 60 = 40, which has to turn back into 60
    // degrees.
    camera->fov = 60.0f;
    camera->coneVisible = true;
    camera->rangeNear = 1.0f;
    camera->rangeFar = 500.0f;
    PutCamera3ds(db, camera);

    light3ds* omni = nullptr;
    InitLight3ds(&omni);
    std::strcpy(omni->name, "omni");
    omni->position = point3ds{7, 8, 9};
    omni->color = fcolor3ds{1.0f, 0.5f, 0.0f};
    omni->multiplier = 2.0f;
    omni->isOff = true;
    omni->attenuate = true;
    omni->innerRange = 5.0f;
    omni->outerRange = 50.0f;
    // The excluded names are those of two meshes in this database. Their order counts, because
    // ExpectSameLight compares the lists entry by entry.
    AddToNameList3ds(&omni->excludes, "box");
    AddToNameList3ds(&omni->excludes, "empty");
    PutOmnilight3ds(db, omni);

    light3ds* spot = nullptr;
    // InitSpotlight3ds is used instead of InitLight3ds since the spot part behind spot->spot must
    // exist before its fields can be set.
    InitSpotlight3ds(&spot);
    std::strcpy(spot->name, "spot");
    spot->spot->target = point3ds{0, 0, -1};
    spot->spot->hotspot = 20.0f;
    spot->spot->falloff = 30.0f;
    spot->spot->roll = 5.0f;
    spot->spot->aspect = 1.5f;
    spot->spot->castShadows = true;
    spot->spot->shadowType = UseRayTraceShadow3ds;
    spot->spot->localShadow = true;
    spot->spot->shadowBias = 2.0f;
    spot->spot->shadowFilter = 5.0f;
    spot->spot->shadowMapSize = 256;
    spot->spot->rayBias = 0.5f;
    spot->spot->coneShape = Rectangular3ds;
    spot->spot->coneVisible = true;
    spot->spot->overshoot = true;
    spot->spot->useProjector = true;
    spot->spot->projectorName = strdup3ds("slide.tga");
    PutSpotlight3ds(db, spot);
    // The put calls above are not checked one by one. This stops the test before the round trip if
    // an error is set, and prints its texts and detail.
    ASSERT_EQ(ftkerr3ds, 0) << ErrorTexts() << ErrDetail3ds();

    database3ds* back = RoundTrip(db);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetDatabaseType3ds(back), MeshFile3ds);
    EXPECT_EQ(GetMeshCount3ds(back), 3u);
    EXPECT_EQ(GetMaterialCount3ds(back), 2u);
    EXPECT_EQ(GetCameraCount3ds(back), 1u);
    // Omni and spot lights are counted apart, so the two lights put above give one of each and
    // index 0 below means the first omni light.
    EXPECT_EQ(GetOmnilightCount3ds(back), 1u);
    EXPECT_EQ(GetSpotlightCount3ds(back), 1u);

    meshset3ds* settingsBack = nullptr;
    GetMeshSet3ds(back, &settingsBack);
    ASSERT_NE(settingsBack, nullptr);
    EXPECT_FLOAT_EQ(settingsBack->masterScale, 2.5f);
    EXPECT_FLOAT_EQ(settingsBack->shadowBias, 0.5f);
    EXPECT_FLOAT_EQ(settingsBack->rayBias, 0.25f);
    EXPECT_EQ(settingsBack->shadowMapSize, 1024);
    EXPECT_FLOAT_EQ(settingsBack->shadowFilter, 4.0f);
    ExpectSameColor(settingsBack->ambientColor, settings->ambientColor);
    EXPECT_EQ(0, Cmp(settingsBack->objectConstants, settings->objectConstants, sizeof(float) * 3));

    background3ds* bgBack = nullptr;
    GetBackground3ds(back, &bgBack);
    ASSERT_NE(bgBack, nullptr);
    EXPECT_STREQ(bgBack->bitmapName, "sky.jpg");
    ExpectSameColor(bgBack->solidColor, bg->solidColor);
    EXPECT_FLOAT_EQ(bgBack->gradientMidpoint, 0.3f);
    ExpectSameColor(bgBack->gradientTop, bg->gradientTop);
    ExpectSameColor(bgBack->gradientMiddle, bg->gradientMiddle);
    ExpectSameColor(bgBack->gradientBottom, bg->gradientBottom);
    EXPECT_EQ(bgBack->activeKind, UseVGradientBgnd3ds);

    // Each mesh is got twice, by name and by index. The index check shows that the meshes come
    // back in the order in which they were put.
    for (uint32_t i = 0; i < meshes.size(); ++i) {
        SCOPED_TRACE(meshes[i]->name);
        mesh3ds* byName = nullptr;
        GetMeshByName3ds(back, meshes[i]->name, &byName);
        // MakeMesh gave this mesh two groups and a box map, which it loses on the way, so
        // ExpectSameMesh would fail for it and only the expected losses are checked.
        if (meshes[i]->faceCount == 0) {
            // Without faces no group, smoothing or box map is written.
            ASSERT_NE(byName, nullptr);
            EXPECT_EQ(byName->faceCount, 0u);
            EXPECT_EQ(byName->matGroupCount, 0u);
            EXPECT_FALSE(byName->hasBoxMap);
        } else {
            ExpectSameMesh(meshes[i], byName);
        }
        mesh3ds* byIndex = nullptr;
        GetMeshByIndex3ds(back, i, &byIndex);
        ASSERT_NE(byIndex, nullptr);
        EXPECT_STREQ(byIndex->name, meshes[i]->name);
        RelMeshObj3ds(&byName);
        RelMeshObj3ds(&byIndex);
    }

    material3ds* matBack = nullptr;
    GetMaterialByName3ds(back, "sixteen_chars_ok", &matBack);
    // The error state is looked at right after the get, before the comparison, so a failed read is
    // reported with its own texts.
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    ExpectSameMaterial(mat, matBack);
    material3ds* plainBack = nullptr;
    GetMaterialByIndex3ds(back, 1, &plainBack);
    ExpectSameMaterial(plain, plainBack);

    camera3ds* cameraBack = nullptr;
    GetCameraByName3ds(back, "cam", &cameraBack);
    ASSERT_NE(cameraBack, nullptr);
    EXPECT_STREQ(cameraBack->name, "cam");
    EXPECT_EQ(0, Cmp(&cameraBack->position, &camera->position, sizeof(point3ds)));
    EXPECT_EQ(0, Cmp(&cameraBack->target, &camera->target, sizeof(point3ds)));
    EXPECT_FLOAT_EQ(cameraBack->roll, 15.0f);
    EXPECT_FLOAT_EQ(cameraBack->fov, 60.0f);
    EXPECT_TRUE(cameraBack->coneVisible);
    EXPECT_FLOAT_EQ(cameraBack->rangeNear, 1.0f);
    EXPECT_FLOAT_EQ(cameraBack->rangeFar, 500.0f);

    light3ds* omniBack = nullptr;
    GetOmnilightByIndex3ds(back, 0, &omniBack);
    ExpectSameLight(omni, omniBack);
    light3ds* spotBack = nullptr;
    GetSpotlightByName3ds(back, "spot", &spotBack);
    ExpectSameLight(spot, spotBack);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();

    // The loop takes the pointers by reference because RelMeshObj3ds is given the address of the
    // pointer; otherwise it would work on a copy. The test releases both the records it made and
    // those it got back, as neither belongs to a database.
    for (mesh3ds*& mesh : meshes)
        RelMeshObj3ds(&mesh);
    ReleaseMeshSet3ds(&settings);
    ReleaseMeshSet3ds(&settingsBack);
    ReleaseBackground3ds(&bg);
    ReleaseBackground3ds(&bgBack);
    ReleaseMaterial3ds(&mat);
    ReleaseMaterial3ds(&matBack);
    ReleaseMaterial3ds(&plain);
    ReleaseMaterial3ds(&plainBack);
    ReleaseCamera3ds(&camera);
    ReleaseCamera3ds(&cameraBack);
    ReleaseLight3ds(&omni);
    ReleaseLight3ds(&omniBack);
    ReleaseLight3ds(&spot);
    ReleaseLight3ds(&spotBack);
}

// Puts meshes with one count too large at a time and checks the error and the untouched database,
// then shows that the largest permitted count makes the round trip.
TEST_F(Database3dsTest, CountsAFileCannotHoldAreRefusedBeforeAnythingIsWritten)
{
    database3ds* db = NewDb();
    mesh3ds* mesh = nullptr;
    // 65536 is one more than the largest count that is written. The face count stays at a valid 1,
    // so only the vertices can be the cause.
    InitMeshObj3ds(&mesh, 65536, 1, 0);
    std::strcpy(mesh->name, "big");
    PutMesh3ds(db, mesh);
    EXPECT_TRUE(HasError(ERR_INVALID_DATA)) << ErrorTexts();
    // The detail text has to give both the number and the name of the mesh, so that a user can
    // tell which object was refused.
    EXPECT_NE(std::string(ErrDetail3ds()).find("65536 vertices"), std::string::npos) << ErrDetail3ds();
    EXPECT_NE(std::string(ErrDetail3ds()).find("big"), std::string::npos) << ErrDetail3ds();
    // The list is cleared after each refusal, so that the next check sees only the error of its
    // own put call.
    ClearErrList3ds();
    EXPECT_EQ(GetMeshCount3ds(db), 0u);
    // The count alone would not show a half-written object, so the tree itself is searched for an
    // object chunk.
    EXPECT_EQ(Find(db->root, NAMED_OBJECT), nullptr);

    // Faces, texture vertices and the faces of a material group as well.
    RelMeshObj3ds(&mesh);
    InitMeshObj3ds(&mesh, 3, 70000, 0);
    std::strcpy(mesh->name, "faces");
    PutMesh3ds(db, mesh);
    EXPECT_NE(std::string(ErrDetail3ds()).find("70000 faces"), std::string::npos) << ErrDetail3ds();
    ClearErrList3ds();
    RelMeshObj3ds(&mesh);
    InitMeshObj3ds(&mesh, 3, 1, 0);
    std::strcpy(mesh->name, "group");
    mesh->matGroupCount = 1;
    InitMeshObjField3ds(mesh, InitMatArray3ds);
    // No index array is made for this group, so the put call has to refuse the count before it
    // reads an index.
    mesh->matGroups[0].faceCount = 65536;
    PutMesh3ds(db, mesh);
    EXPECT_TRUE(HasError(ERR_INVALID_DATA)) << ErrorTexts();
    ClearErrList3ds();
    EXPECT_EQ(GetMeshCount3ds(db), 0u);

    // 65,535 is the largest count written.
    RelMeshObj3ds(&mesh);
    InitMeshObj3ds(&mesh, 65535, 1, 0);
    std::strcpy(mesh->name, "largest");
    PutMesh3ds(db, mesh);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
    database3ds* back = RoundTrip(db);
    mesh3ds* got = nullptr;
    GetMeshByName3ds(back, "largest", &got);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->vertexCount, 65535u);
    RelMeshObj3ds(&got);
    RelMeshObj3ds(&mesh);
}

// Each block puts a record with one name that is too long, expects ERR_STRING_TOO_LONG and clears
// the list. The other names in the record are short enough or empty, so the error can be traced to
// one field.
TEST_F(Database3dsTest, NamesLongerThanAFileHoldsAreRefusedNeverCut)
{
    database3ds* db = NewDb();
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, 0, 0, 0);
    std::strcpy(mesh->name, "eleven_char");
    PutMesh3ds(db, mesh);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    EXPECT_NE(std::string(ErrDetail3ds()).find("\"eleven_char\" has 11 characters"), std::string::npos)
        << ErrDetail3ds();
    ClearErrList3ds();
    // A name filling its whole field without an end is too long as well.
    std::memset(mesh->name, 'x', sizeof(mesh->name));
    // Without a zero byte in the field the length has to be measured within the field's size; a
    // plain strlen would run on into whatever follows it.
    PutMesh3ds(db, mesh);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    // The material of a face group holds at most 16 characters.
    InitMeshObj3ds(&mesh, 3, 1, 0);
    std::strcpy(mesh->name, "ok");
    mesh->matGroupCount = 1;
    InitMeshObjField3ds(mesh, InitMatArray3ds);
    // The mesh is now called "ok", so the refusal can only come from the 17 characters of the
    // group's material.
    std::strcpy(mesh->matGroups[0].name, "seventeen_chars__");
    PutMesh3ds(db, mesh);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    RelMeshObj3ds(&mesh);

    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "camera_name");
    PutCamera3ds(db, camera);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    ReleaseCamera3ds(&camera);

    light3ds* light = nullptr;
    InitSpotlight3ds(&light);
    std::strcpy(light->name, "light");
    // The light's own name fits, and the 12 characters of the excluded name are what must be
    // refused. Names inside a list are checked like the name of the object itself.
    AddToNameList3ds(&light->excludes, "exclude_long");
    PutLight3ds(db, light);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    ReleaseLight3ds(&light);

    material3ds* mat = nullptr;
    InitMaterial3ds(&mat);
    std::strcpy(mat->name, "seventeen_chars__");
    PutMaterial3ds(db, mat);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    // The material name is made valid first, so that this time the 19 characters of the map name
    // cause the error.
    std::strcpy(mat->name, "ok");
    std::strcpy(mat->bumpMap.name, "a_map_file_name.tga");
    PutMaterial3ds(db, mat);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    ReleaseMaterial3ds(&mat);

    background3ds* bg = nullptr;
    InitBackground3ds(&bg);
    bg->bitmapName = strdup3ds("thirteen.tga1");
    PutBackground3ds(db, bg);
    EXPECT_TRUE(HasError(ERR_STRING_TOO_LONG)) << ErrorTexts();
    ClearErrList3ds();
    ReleaseBackground3ds(&bg);

    // Nothing of the refused records reached the database.
    EXPECT_EQ(Find(db->root, NAMED_OBJECT), nullptr);
    EXPECT_EQ(Find(db->root, MAT_ENTRY), nullptr);
    EXPECT_EQ(Find(db->root, BIT_MAP), nullptr);
}

// Looks at the chunk tree directly instead of reading records back, because a put and a get that
// share the same mistake would still agree with each other. The tags are compared in order, so an
// added, missing or moved chunk fails.
TEST_F(Database3dsTest, RecordsAreWrittenAsTheChunksAFileHolds)
{
    database3ds* db = NewDb();
    chunk3ds* mdata = Find(db->root, MDATA);

    // A default material: name, three colours, amounts, shading 3, wire size.
    material3ds* mat = nullptr;
    InitMaterial3ds(&mat);
    std::strcpy(mat->name, "m");
    // The same 0.257 goes into two amounts to show their different conversion to whole percents:
    // 25.7 becomes 26 for the falloff and 25 for the shininess.
    mat->transFalloff = 0.257f;
    mat->shininess = 0.257f;
    PutMaterial3ds(db, mat);
    chunk3ds* entry = Find(mdata, MAT_ENTRY);
    EXPECT_EQ(ChildTags(entry),
              (std::vector<chunktag3ds>{MAT_NAME, MAT_AMBIENT, MAT_DIFFUSE, MAT_SPECULAR, MAT_SHININESS, MAT_SHIN2PCT,
                                        MAT_TRANSPARENCY, MAT_XPFALL, MAT_REFBLUR, MAT_SHADING, MAT_SELF_ILPCT,
                                        MAT_WIRESIZE}));
    // Gives the whole-number percentage stored below the chunk with this tag. The tag must be
    // present in the entry, since the results of both searches are used without a check.
    auto percent = [&](chunktag3ds tag) {
        return static_cast<ShortData3ds*>(Find(Find(entry, tag), INT_PERCENTAGE)->data)->value;
    };
    EXPECT_EQ(percent(MAT_XPFALL), 26); // rounded
    EXPECT_EQ(percent(MAT_SHININESS), 25); // truncated
    EXPECT_EQ(static_cast<ShortData3ds*>(Find(entry, MAT_SHADING)->data)->value, 3);

    // An omni light: colour, ranges and multiplier in that order; a default
    // spot light adds the spot with its roll and ray bias only.
    light3ds* light = nullptr;
    InitLight3ds(&light);
    std::strcpy(light->name, "omni");
    PutLight3ds(db, light);
    // This search takes the first named object, which is the omni light only because no other
    // object has been put yet. It has to stay ahead of the put of the spot light.
    EXPECT_EQ(ChildTags(Find(Find(db->root, NAMED_OBJECT), N_DIRECT_LIGHT)),
              (std::vector<chunktag3ds>{COLOR_F, DL_OUTER_RANGE, DL_INNER_RANGE, DL_MULTIPLIER}));
    InitSpotlight3ds(&light);
    std::strcpy(light->name, "spot");
    PutLight3ds(db, light);
    // The spot chunk lies several levels below MDATA, inside the light of a named object; Find
    // looks through the deeper levels and not just the direct children.
    chunk3ds* spot = Find(mdata, DL_SPOTLIGHT);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(ChildTags(spot), (std::vector<chunktag3ds>{DL_SPOT_ROLL, DL_RAY_BIAS}));
    const SpotlightData3ds* spotData = static_cast<SpotlightData3ds*>(spot->data);
    EXPECT_EQ(spotData->hotspotAngle, 44.0f);
    EXPECT_EQ(spotData->falloffAngle, 45.0f);
    ReleaseLight3ds(&light);

    // A default camera: lens 2400 / 45, ranges always written.
    camera3ds* camera = nullptr;
    InitCamera3ds(&camera);
    std::strcpy(camera->name, "cam");
    PutCamera3ds(db, camera);
    chunk3ds* cam = Find(mdata, N_CAMERA);
    // The default angle of 45 degrees gives a lens length of about 53.33.
    EXPECT_FLOAT_EQ(static_cast<CameraData3ds*>(cam->data)->focalLength, 2400.0f / 45.0f);
    EXPECT_EQ(ChildTags(cam), (std::vector<chunktag3ds>{CAM_RANGES}));
    ReleaseCamera3ds(&camera);

    // A mesh without vertices or faces: the matrix and the colour only.
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, 0, 0, 0);
    std::strcpy(mesh->name, "void");
    PutMesh3ds(db, mesh);
    // The mesh is looked up by name because the two lights and the camera already stand before it
    // as named objects.
    chunk3ds* voidObject = nullptr;
    FindNamedObject3ds(db, "void", &voidObject);
    ASSERT_NE(voidObject, nullptr);
    EXPECT_EQ(ChildTags(Find(voidObject, N_TRI_OBJECT)), (std::vector<chunktag3ds>{MESH_MATRIX, MESH_COLOR}));
    RelMeshObj3ds(&mesh);
    ReleaseMaterial3ds(&mat);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}

// Puts records a second time and checks that the existing chunks are updated where they are, with
// no new ones beside them and no loss of what the record itself does not know.
TEST_F(Database3dsTest, ReplacingARecordKeepsItsPlaceAndItsExtraData)
{
    database3ds* db = NewDb();
    mesh3ds* mesh = nullptr;
    InitMeshObj3ds(&mesh, 1, 0, 0);
    // One mesh record serves for three objects by changing its name between the calls, so what a
    // put call stores must not depend on the record afterwards.
    for (const char* name : {"a", "b", "c"}) {
        std::strcpy(mesh->name, name);
        PutMesh3ds(db, mesh);
    }
    chunk3ds* b = nullptr;
    FindNamedObject3ds(db, "b", &b);
    // This chunk is added to the tree by hand and is not part of the mesh record. It is still
    // there after the second put only if that call keeps the children it does not write itself.
    chunk3ds* xdata = nullptr;
    InitChunkAs3ds(&xdata, XDATA_SECTION);
    AddChild3ds(Find(b, N_TRI_OBJECT), xdata);
    mesh->vertices[0].x = 42.0f;
    std::strcpy(mesh->name, "b");
    PutMesh3ds(db, mesh);
    chunk3ds* again = nullptr;
    FindNamedObject3ds(db, "b", &again);
    // The pointer is compared, not just the contents: the object must still be the same chunk, so
    // pointers to it held elsewhere stay usable.
    EXPECT_EQ(again, b);
    EXPECT_NE(Find(Find(b, N_TRI_OBJECT), XDATA_SECTION), nullptr);
    // The list is brought up to date before it is read. Three entries with b at index 1 show that
    // it was neither appended at the end nor doubled.
    UpdateNamedObjectList3ds(db);
    ASSERT_EQ(db->namedObjectList->count, 3u);
    EXPECT_EQ(db->namedObjectList->list[1].chunk, b);
    mesh3ds* got = nullptr;
    GetMeshByName3ds(db, "b", &got);
    ASSERT_NE(got, nullptr);
    // The changed coordinate shows that the second put really replaced the geometry and did not
    // merely leave the old object alone.
    EXPECT_EQ(got->vertices[0].x, 42.0f);
    RelMeshObj3ds(&got);
    RelMeshObj3ds(&mesh);

    // The background flag: one flag chunk, reused in place, removed for none.
    background3ds* bg = nullptr;
    InitBackground3ds(&bg);
    bg->activeKind = UseBitmapBgnd3ds;
    PutBackground3ds(db, bg);
    chunk3ds* flag = Find(db->root, USE_BIT_MAP);
    ASSERT_NE(flag, nullptr);
    bg->activeKind = UseVGradientBgnd3ds;
    PutBackground3ds(db, bg);
    // The pointer taken before the second put now shows the new tag, so the chunk was retagged and
    // no second flag was added.
    EXPECT_EQ(flag->tag, USE_V_GRADIENT);
    // No bitmap name was set, and the chunk is there all the same with an empty string.
    EXPECT_STREQ(static_cast<StringData3ds*>(Find(db->root, BIT_MAP)->data)->name, "");
    EXPECT_EQ(ChildTags(Find(db->root, V_GRADIENT)).size(), 6u);
    bg->activeKind = NoBgnd3ds;
    PutBackground3ds(db, bg);
    // With no background active the flag chunk is marked with NULL_CHUNK, and its pointer can
    // still be read here. Getting the background must then report no active kind.
    EXPECT_EQ(flag->tag, NULL_CHUNK);
    background3ds* got2 = nullptr;
    GetBackground3ds(db, &got2);
    ASSERT_NE(got2, nullptr);
    EXPECT_EQ(got2->activeKind, NoBgnd3ds);
    ReleaseBackground3ds(&bg);
    ReleaseBackground3ds(&got2);

    // Settings written twice keep one chunk of each tag.
    meshset3ds* set = nullptr;
    InitMeshSet3ds(&set);
    PutMeshSet3ds(db, set);
    PutMeshSet3ds(db, set);
    int scales = 0;
    // Only the direct children of MDATA are counted, each match adding 1. A second put that
    // appended its chunks would give 2.
    for (chunk3ds* child = Find(db->root, MDATA)->children; child != nullptr; child = child->sibling)
        scales += child->tag == MASTER_SCALE;
    EXPECT_EQ(scales, 1);
    EXPECT_EQ(ChildTags(Find(db->root, AMBIENT_LIGHT)), (std::vector<chunktag3ds>{COLOR_F, LIN_COLOR_F}));
    ReleaseMeshSet3ds(&set);
    EXPECT_EQ(ftkerr3ds, 0) << ErrorTexts();
}
