#include "ObjectTestClasses.h"
#include "object/VQmtDocument.h"
#include "object/VQmtSdkManager.h"
#include "object/VQmtDocumentInfo.h"
#include "scene/assets/VQmtLibrary.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/geometry/VQmtCluster.h"
#include "scene/geometry/VQmtDeformer.h"
#include "scene/geometry/VQmtGeometry.h"
#include "scene/geometry/VQmtGeometryWeightedMap.h"
#include "scene/geometry/VQmtSkin.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeAttribute.h"
#include "scene/graph/VQmtScene.h"
#include "scene/shading/VQmtShadingNode.h"
#include "scene/shading/VQmtTexture.h"

#include <gtest/gtest.h>

TEST(VQmtSdkManager, ASecondManagerSharesClassesButNotTheFileIndex)
{
    ManagerPtr first(VQmtSdkManager::Create());
    const int count = first->GetQmtClassCount();
    ManagerPtr second(VQmtSdkManager::Create());
    EXPECT_EQ(second->GetQmtClassCount(), count);
    EXPECT_EQ(second->FindClass("VQmtNode"), VQmtNode::ClassId);
    EXPECT_FALSE(second->FindQmtFileClass("Model", "").IsValid());
    EXPECT_EQ(first->FindQmtFileClass("Model", ""), VQmtNode::ClassId);
    EXPECT_GT(second->GetQmtDataTypeCount(), 0);
}
