// Constraint records, bind and rest pose records. A constraint carries all
// its settings in its properties; the objects it acts on are connections.
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include "base/math/VQmtMatrix.h"
#include "object/VQmtSdkManager.h"
#include "scene/characters/VQmtCharacter.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "base/core/VName.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

bool VQmtWriterQmt6::WriteConstraints(VQmtScene& scene)
{
    const bool characters = GetOptionBool("CHARACTER", true);
    const bool constraints = GetOptionBool("CONSTRAINT", true);
    for (VQmtConstraint* constraint : qmt6::SourceObjectsOf<VQmtConstraint>(scene)) {
        const bool isCharacter = constraint->GetConstraintType() == VQmtConstraint::eCharacter;
        // Each constraint is governed by one option only: characters by "CHARACTER", all others by
        // "CONSTRAINT". With both off the loop still runs but writes nothing.
        if (isCharacter ? characters : constraints)
            WriteVQmtConstraint(constraint, scene);
    }
    return true;
}

bool VQmtWriterQmt6::WriteVQmtConstraint(VQmtConstraint* constraint, VQmtScene& scene)
{
    VQmt* file = File();
    // Opens the field that the final FieldWriteEnd closes; everything between must stay inside the
    // block.
    WriteVQmtObjectHeaderAndReferenceIfAny(constraint, "Constraint");
    file->FieldWriteBlockBegin();
    file->FieldWriteC("Type", constraint->GetTypeName());
    file->FieldWriteI("MultiLayer", 0);
    WriteVQmtObjectPropertiesAndFlags(constraint);
    // The type test is what makes the static_cast valid. Character records come last, after the
    // common properties and inside the same block.
    if (constraint->GetConstraintType() == VQmtConstraint::eCharacter)
        WriteVQmtCharacter(static_cast<VQmtCharacter*>(constraint), scene);
    file->FieldWriteBlockEnd();
    file->FieldWriteEnd();
    return true;
}

bool VQmtWriterQmt6::WritePose(VQmtScene& scene)
{
    VQmt* file = File();
    for (int count = scene.GetPoseCount(), i = 0; i < count; ++i) {
        VQmtPose* pose = scene.GetPose(i);
        if (pose == nullptr)
            continue;
        WriteVQmtObjectHeaderAndReferenceIfAny(pose, "Pose");
        file->FieldWriteBlockBegin();
        // A pose is one of two kinds, and the same flag decides in WriteVQmtPose whether "Local"
        // is written, so both must read it from the pose.
        file->FieldWriteC("Type", pose->GetIsBindPose() ? "BindPose" : "RestPose");
        file->FieldWriteI("Version", 100);
        WriteVQmtObjectPropertiesAndFlags(pose);
        WriteVQmtPose(pose);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}

bool VQmtWriterQmt6::WriteVQmtPose(VQmtPose* pose)
{
    VQmt* file = File();
    const int count = pose->GetEntryCount();
    // The count goes ahead of the entries and must equal the number of "PoseNode" blocks that
    // follow. The loop uses the same value and skips no entry: a count of 3 is followed by exactly
    // three blocks, a count of 0 by none.
    file->FieldWriteI("NbPoseNodes", count);
    const bool rest = !pose->GetIsBindPose();
    for (int i = 0; i < count; ++i) {
        file->FieldWriteBegin("PoseNode");
        file->FieldWriteBlockBegin();
        // The name is the one the pose keeps for the entry, so no node has to be looked up. It
        // carries the "Model::" prefix.
        file->FieldWriteC("Node", VQmtSdkManager::PrefixName("Model::", pose->GetNodeName(i).GetCurrentName()));
        // The matrix is written as one run of 16 doubles, the full 4 by 4.
        file->FieldWriteDn("Matrix", static_cast<const double*>(pose->GetMatrix(i)), 16);
        // Only rest poses say whether a matrix is local, as 1 or 0; bind pose entries end after
        // the matrix.
        if (rest)
            file->FieldWriteI("Local", pose->IsLocalMatrix(i) ? 1 : 0);
        file->FieldWriteBlockEnd();
        file->FieldWriteEnd();
    }
    return true;
}
