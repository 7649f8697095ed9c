/*
 * Builds clusters in memory, has the QMT 6 writer write each one and compares the records read
 * back with what was set. The first test goes through link modes together with the optional
 * associate model and parent matrix, and checks which records appear. The second fixes how the
 * written transform relates to the link matrix. Both follow the same path: fill the cluster, call
 * Write with a lambda that uses the writer, then fetch records by name.
 */
#include "GeometryRecordFixture.h"

#include "base/math/VQmtXMatrix.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/graph/VQmtNode.h"

#include <cmath>

namespace {
typedef std::vector<double> Numbers;
typedef std::vector<std::string> Words;

// Relies on the matrix converting to a pointer to its 16 doubles, stored one after another, so two
// matrices can be compared as plain lists.
Numbers Values(const VQmtXMatrix& matrix)
{
    const double* raw = matrix;
    return Numbers(raw, raw + 16);
}

void ExpectNear(const Numbers& actual, const Numbers& expected)
{
    // The size check has to stop the helper, because the loop indexes expected by positions of
    // actual.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << "value " << i;
}
} // namespace

typedef GeometryRecordFixture ClusterRecordTest;

TEST_F(ClusterRecordTest, ModeWordsAndOptionalRecords)
{
    struct Case
    {
        VQmtCluster::ELinkMode mMode;
        const char* mWord; // null: no record
        bool mAssociate;
        bool mParent;
    };
    const Case cases[] = {
        {VQmtCluster::eNORMALIZE, nullptr, false, false},
        {VQmtCluster::eADDITIVE, "Additive", true, false},
        {VQmtCluster::eTOTAL1, "Total1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mMode);
        VQmtCluster* cluster = VQmtCluster::Create(scene, "cluster");
        cluster->SetLinkMode(c.mMode);
        cluster->SetUserData("id", "data");
        if (c.mAssociate) {
            VQmtNode* model = VQmtNode::Create(scene, "model");
            cluster->SetAssociateModel(model);
        }
        if (c.mParent) {
            VQmtXMatrix parent;
            parent.SetT(VQmtVector4(1, 2, 3));
            cluster->SetTransformParentMatrix(parent);
        }
        Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtCluster(*cluster); });
        const ReadRecord mode = Next("Mode");
        EXPECT_EQ(mode.mFound, c.mWord != nullptr);
        if (c.mWord != nullptr) {
            EXPECT_EQ(mode.mWords, Words{c.mWord});
        }
        EXPECT_EQ(Next("UserData").mWords, (Words{"id", "data"}));
        const ReadRecord indexes = Next("Indexes");
        // The cluster has no control points, yet both the index and the weight record are expected
        // to exist; an empty cluster does not drop them.
        EXPECT_TRUE(indexes.mFound);
        EXPECT_TRUE(indexes.mNumbers.empty());
        EXPECT_TRUE(Next("Weights").mFound);
        EXPECT_EQ(in.FieldGetInstanceCount("AssociateModel") == 1, c.mAssociate);
        const ReadRecord parent = Next("TransformParent");
        EXPECT_EQ(parent.mFound, c.mParent);
        if (c.mParent) {
            // Translation sits in elements 12 to 14 of the flat matrix, so T = (1, 2, 3) gives 1
            // at position 12 and 3 at position 14.
            EXPECT_EQ(parent.mNumbers[12], 1.0);
            EXPECT_EQ(parent.mNumbers[14], 3.0);
        }
    }
}

TEST_F(ClusterRecordTest, TransformIsWrittenRelativeToTheCleanedLink)
{
    VQmtCluster* cluster = VQmtCluster::Create(scene, "cluster");
    cluster->AddControlPointIndex(4, 0.25);
    cluster->AddControlPointIndex(7, 0.75);
    VQmtXMatrix link, transform;
    // Rotation and scale make the order of multiplication matter: with this link, link * relative
    // and relative * link differ, so the product checked at the end fits one order only.
    link.SetTRS(VQmtVector4(1, 2, 3), VQmtVector4(0, 90, 0), VQmtVector4(2, 2, 2));
    transform.SetTRS(VQmtVector4(5, 0, 0), VQmtVector4(0, 0, 0), VQmtVector4(1, 1, 1));
    cluster->SetTransformLinkMatrix(link);
    cluster->SetTransformMatrix(link);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtCluster(*cluster); });
    EXPECT_EQ(Next("Indexes").mNumbers, (Numbers{4, 7}));
    EXPECT_EQ(Next("Weights").mNumbers, (Numbers{0.25, 0.75}));
    // Equal transform and link: the identity.
    ExpectNear(Next("Transform").mNumbers, Values(VQmtXMatrix()));
    ExpectNear(Next("TransformLink").mNumbers, Values(link));

    // The link's transform followed by the written one gives the transform
    // back.
    cluster->SetTransformMatrix(transform);
    Write([&](VQmtWriterQmt6& writer) { writer.WriteVQmtCluster(*cluster); });
    const Numbers written = Next("Transform").mNumbers;
    // Guards the loop below, which reads 16 elements without checking.
    ASSERT_EQ(written.size(), 16u);
    VQmtXMatrix relative;
    for (int i = 0; i < 16; ++i)
        static_cast<double*>(relative)[i] = written[i];
    // Equivalent to relative = inverse(link) * transform. The values have been through an
    // inversion, hence a comparison within 1e-9 and not an exact one.
    ExpectNear(Values(link * relative), Values(transform));
}
