// Constraint records and bind and rest pose records. A constraint's
// settings are its properties; the objects it acts on come through the
// connections.
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include "base/math/VQmtMatrix.h"
#include "base/math/qmtVectorTemplate.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/constraints/VQmtConstraint.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtPose.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/Qmt6WriterObjects.h"

#include <string>

namespace {
bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction is unsigned and would wrap when the text
    // is shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Older files keep the first source's offsets of a parent-child constraint
// in one "Offset" record: rotation, then translation.
void ReadParentChildOffset(VQmt* stream, VQmtConstraint& constraint)
{
    // Any version but 101, a missing one included since it defaults to 0, leaves the offsets as
    // the properties gave them.
    if (stream->FieldReadI("Version", 0) != 101)
        return;
    // Only the first property whose name ends in ".Offset R" takes the record; the return at the
    // end of the loop body leaves later sources untouched.
    for (const VQmtProperty& candidate : qmt6::PropertyHierarchy(constraint.GetRootProperty())) {
        const std::string name = candidate.GetName().Buffer();
        if (!EndsWith(name, ".Offset R"))
            continue;
        double values[6] = {};
        stream->FieldReadDn("Offset", values, nullptr, 6);
        VQmtProperty rotation = candidate;
        qmtVectorTemplate3<double> offsetR(values[0], values[1], values[2]);
        rotation.Set(&offsetR, eQmtDouble3);
        // The translation is found by its sibling's name: "A.Offset R" loses its last two
        // characters and gains " T", giving "A.Offset T". If there is no such property, only the
        // rotation is set.
        VQmtProperty translation = constraint.FindProperty((name.substr(0, name.size() - 2) + " T").c_str());
        if (translation.IsValid()) {
            // The record holds three translation numbers but the property takes four, so the
            // fourth is that of a default-constructed vector.
            qmtVectorTemplate4<double> offsetT(values[3], values[4], values[5], qmtVectorTemplate4<double>()[3]);
            translation.Set(&offsetT, eQmtDouble4);
        }
        return;
    }
}
} // namespace

bool VQmtReaderQmt6::ReadVQmtConstraint(VQmtConstraint& constraint)
{
    // With the option off, the method returns before it reads anything from the stream.
    if (!GetOptionBool("CONSTRAINT", true))
        return false;
    VQmt* stream = Stream();
    ReadPropertiesAndFlags(&constraint, stream, true);
    // This runs after the properties are read, so that the offsets of the record replace those
    // just stored.
    if (constraint.GetConstraintType() == VQmtConstraint::eParent)
        ReadParentChildOffset(stream, constraint);
    return true;
}

bool VQmtReaderQmt6::ReadVQmtPose(VQmtScene&, VQmtPose& pose, bool bindPose)
{
    VQmt* stream = Stream();
    // The writer stores the pose's own properties too: keep them.
    ReadPropertiesAndFlags(&pose, stream, true);
    // The count is only an upper bound: a missing count reads as 0 and adds no nodes, and the loop
    // stops early when the records run out.
    const int count = stream->FieldReadI("NbPoseNodes", 0);
    for (int i = 0; i < count; ++i) {
        if (!stream->FieldReadBegin("PoseNode"))
            break;
        if (stream->FieldReadBlockBegin()) {
            // The name is copied into a string because the stream's text does not outlast its next
            // read, and two more fields are read before the lookup.
            const std::string name = stream->FieldReadC("Node", "");
            VQmtMatrix matrix;
            const VQmtMatrix identity;
            stream->FieldReadDn("Matrix", static_cast<double*>(matrix), static_cast<const double*>(identity), 16);
            // A bind pose never looks at "Local", so its matrices are always added as global ones.
            const bool local = !bindPose && stream->FieldReadI("Local", 0) != 0;
            // A name that finds no object, or one that is not a node, drops just this entry; the
            // block and field are still closed so that the next record can be read.
            VQmtObject* object = FindObject(name.c_str());
            if (object != nullptr && object->Is(VQmtNode::ClassId))
                pose.Add(static_cast<VQmtNode*>(object), matrix, local, true);
            stream->FieldReadBlockEnd();
        }
        stream->FieldReadEnd();
    }
    return true;
}
