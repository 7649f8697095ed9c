#pragma once

#include "Qmt7Fixture.h"

#include "base/diagnostics/AccumulatorEntry.h"
#include "base/diagnostics/VQmtUserNotification.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementMaterial.h"
#include "scene/geometry/VQmtLayerElementNormal.h"
#include "scene/geometry/VQmtLayerElementPolygonGroup.h"
#include "scene/geometry/VQmtLayerElementSmoothing.h"
#include "scene/geometry/VQmtLayerElementTexture.h"
#include "scene/geometry/VQmtLayerElementUV.h"
#include "scene/geometry/VQmtLayerElementUserData.h"
#include "scene/geometry/VQmtLayerElementVertexColor.h"
#include "scene/geometry/VQmtLayerElementVisibility.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtShape.h"

#include <functional>
#include <string>
#include <vector>

// A record read back from a file: its values in order, numbers (single
// values and the items of arrays alike) and words apart, and its value
// type codes ("I", "D", "S", "i" for an array of integers, "d" of doubles,
// "b" of booleans, ...).
struct Qmt7Record
{
    bool mFound = false;
    std::string mTypes;
    std::vector<double> mNumbers;
    std::vector<std::string> mWords;
};

// The version-7 fixture with meshes to build and the records of written
// files to look into (binary files: ASCII values carry no value types).
class Qmt7GeometryFixture : public Qmt7Fixture
{
protected:
    typedef VQmtLayerElement E;

    void SetUp() override
    {
        Qmt7Fixture::SetUp();
        // The reader's warnings go to the manager's notification.
        VQmtUserNotification::Create(manager, "", "");
    }

    // A mesh of the scene with points (i, i / 2, 1 + i) and the polygons
    // given, shown by a node of the same name (when withNode).
    VQmtMesh* MakeMesh(const char* name, int points, const std::vector<std::vector<int>>& polygons,
                       bool withNode = true)
    {
        VQmtMesh* mesh = VQmtMesh::Create(scene, name);
        mesh->InitControlPoints(points);
        for (int i = 0; i < points; ++i) {
            VQmtVector4 point(i, 0.5 * i, 1.0 + i, 0.0);
            mesh->SetControlPointAt(point, i);
        }
        for (const std::vector<int>& polygon : polygons) {
            mesh->BeginPolygon();
            for (int corner : polygon)
                mesh->AddPolygon(corner);
            mesh->EndPolygon();
        }
        if (withNode)
            AddNode(name)->SetNodeAttribute(mesh);
        return mesh;
    }

    template <class Element>
    static Element* AddElement(VQmtLayerContainer* owner, const char* name, E::EMappingMode mapping,
                               E::EReferenceMode reference)
    {
        Element* element = Element::Create(owner, name);
        element->SetMappingMode(mapping);
        element->SetReferenceMode(reference);
        return element;
    }

    static VQmtLayer* Layer(VQmtLayerContainer* owner, int index)
    {
        while (owner->GetLayerCount() <= index)
            owner->CreateLayer();
        return owner->GetLayer(index);
    }

    // Opens the file and enters the block of the n-th record of that name
    // in the "Objects" section; false when there is none.
    bool EnterObject(VQmt& file, const std::string& path, const char* recordName, int n = 0)
    {
        file.Qmt7Support(true);
        if (!file.ProjectOpen(path.c_str(), false, true))
            return false;
        if (!file.FieldReadBegin("Objects") || !file.FieldReadBlockBegin())
            return false;
        return file.FieldReadBegin(recordName, n) && file.FieldReadBlockBegin();
    }

    // The next record of that name in the current block, read whole.
    static Qmt7Record Next(VQmt& file, const char* name)
    {
        Qmt7Record record;
        if (!file.FieldReadBegin(name))
            return record;
        record.mFound = true;
        for (int count = file.FieldReadGetCount(), i = 0; i < count; ++i) {
            const char type = file.FieldReadGetType();
            record.mTypes += type;
            int items = 0;
            switch (type) {
            case 'I':
                record.mNumbers.push_back(file.FieldReadI());
                break;
            case 'L':
                record.mNumbers.push_back(static_cast<double>(file.FieldReadLL()));
                break;
            case 'F':
                record.mNumbers.push_back(file.FieldReadF());
                break;
            case 'D':
                record.mNumbers.push_back(file.FieldReadD());
                break;
            case 'i': {
                const int* values = file.FieldReadArrayI(items);
                for (int k = 0; k < items; ++k)
                    record.mNumbers.push_back(values[k]);
                break;
            }
            case 'd': {
                const double* values = file.FieldReadArrayD(items);
                for (int k = 0; k < items; ++k)
                    record.mNumbers.push_back(values[k]);
                break;
            }
            case 'f': {
                const float* values = file.FieldReadArrayF(items);
                for (int k = 0; k < items; ++k)
                    record.mNumbers.push_back(values[k]);
                break;
            }
            case 'b': {
                const bool* values = file.FieldReadArrayB(items);
                for (int k = 0; k < items; ++k)
                    record.mNumbers.push_back(values[k] ? 1 : 0);
                break;
            }
            default:
                record.mWords.push_back(file.FieldReadC());
                break;
            }
        }
        file.FieldReadEnd();
        return record;
    }

    static bool Enter(VQmt& file, const char* name)
    {
        return file.FieldReadBegin(name) && file.FieldReadBlockBegin();
    }
    static void Leave(VQmt& file)
    {
        file.FieldReadBlockEnd();
        file.FieldReadEnd();
    }

    // The "Layer" records of the open block: per layer, its entries as
    // (record name, typed index).
    static std::vector<std::vector<std::pair<std::string, int>>> LayerEntries(VQmt& file)
    {
        std::vector<std::vector<std::pair<std::string, int>>> layers;
        while (Enter(file, "Layer")) {
            std::vector<std::pair<std::string, int>> entries;
            while (Enter(file, "LayerElement")) {
                const std::string type = file.FieldReadC("Type", "");
                entries.emplace_back(type, file.FieldReadI("TypedIndex", -100));
                Leave(file);
            }
            layers.push_back(entries);
            Leave(file);
        }
        return layers;
    }

    // The details of the warnings the manager's notification holds under
    // the entry id; the notification is cleared.
    std::vector<std::string> TakeWarnings(int entryId)
    {
        std::vector<std::string> details;
        VQmtUserNotification* notification = manager->GetUserNotification();
        if (notification == nullptr)
            return details;
        if (AccumulatorEntry* entry = notification->GetEntry(entryId)) {
            for (int i = 0; i < entry->GetDetailsCount(); ++i)
                details.push_back(entry->GetDetail(i)->Buffer());
        }
        notification->ClearAccumulator();
        return details;
    }
};
