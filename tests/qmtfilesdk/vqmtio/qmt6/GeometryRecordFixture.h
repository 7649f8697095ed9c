#pragma once

#include "base/core/QmtSdkMemory.h"
#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/qmt6/VQmtWriterQmt6.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One record as read back: its values in order, numbers and words apart,
// and the value type codes ("IDS..."), which tell separate values from
// arrays.
struct ReadRecord
{
    bool mFound = false;
    std::string mTypes;
    std::vector<double> mNumbers;
    std::vector<std::string> mWords;
};

// Writes records with the version-6 writer's record writers into a binary
// stream in memory, then reopens the bytes for reading with the field
// stream.
class GeometryRecordFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
    }
    void TearDown() override
    {
        scene->Destroy();
        manager->Destroy();
    }

    // Runs write with a writer whose records go into a new memory stream
    // (inside a block "Object" when asked), then opens the stream's bytes
    // for reading; the reading stream is left in the "Object" block.
    void Write(const std::function<void(VQmtWriterQmt6&)>& write, const char* exportVersion = "")
    {
        VQmt out;
        ASSERT_TRUE(out.ProjectCreate(nullptr, 0u, true, false, nullptr));
        {
            VQmtWriterQmt6 writer(*manager, nullptr);
            writer.SetFileExportVersion(exportVersion);
            writer.SetStreamInUse(&out);
            out.FieldWriteBegin("Object");
            out.FieldWriteBlockBegin();
            write(writer);
            out.FieldWriteBlockEnd();
            out.FieldWriteEnd();
            writer.SetStreamInUse(nullptr);
        }
        void* buffer = nullptr;
        unsigned long size = 0;
        ASSERT_TRUE(out.ProjectClose(&buffer, &size));
        bytes.assign(static_cast<char*>(buffer), static_cast<char*>(buffer) + size);
        QmtSdkFree(buffer);
        ASSERT_TRUE(in.ProjectOpen(bytes.data(), bytes.size(), false, true, nullptr)) << in.GetLastErrorString();
        ASSERT_TRUE(in.FieldReadBegin("Object"));
        ASSERT_TRUE(in.FieldReadBlockBegin());
    }

    // The next record of that name in the current block, read whole.
    ReadRecord Next(const char* name)
    {
        ReadRecord record;
        if (!in.FieldReadBegin(name))
            return record;
        record.mFound = true;
        for (int count = in.FieldReadGetCount(), i = 0; i < count; ++i) {
            const char type = in.FieldReadGetType();
            record.mTypes += type;
            switch (type) {
            case 'I':
                record.mNumbers.push_back(in.FieldReadI());
                break;
            case 'F':
                record.mNumbers.push_back(in.FieldReadF());
                break;
            case 'D':
                record.mNumbers.push_back(in.FieldReadD());
                break;
            default:
                record.mWords.push_back(in.FieldReadC());
                break;
            }
        }
        in.FieldReadEnd();
        return record;
    }

    // The record of that name inside the block of the next record named
    // blockName (which becomes the current block until Leave).
    bool Enter(const char* blockName) { return in.FieldReadBegin(blockName) && in.FieldReadBlockBegin(); }
    void Leave()
    {
        in.FieldReadBlockEnd();
        in.FieldReadEnd();
    }
    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    VQmt in;
    std::vector<char> bytes;
};
