#pragma once

#include "Qmt6WriterFixture.h"

#include "object/properties/VQmtPropertyHandle.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/fieldstream/VQmt.h"
#include "vqmtio/fieldstream/VQmtFileHeaderInfo.h"
#include "vqmtio/qmt6/VQmtReaderQmt6.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Hand-made version-6 files: a "Definitions" list, an "Objects" section and
// a "Connections" section written record by record, then read.
class Qmt6RecordFileFixture : public Qmt6WriterFixture
{
protected:
    typedef std::function<void(VQmt&)> Records;

    // Writes an ASCII file with the object types, the object records and
    // the "Connect" records (kind and names), then reads it into the scene.
    void ReadRecords(const std::vector<std::string>& types, const Records& objects,
                     const std::vector<std::vector<std::string>>& connections = {})
    {
        const std::string path = Path("made.qmt");
        VQmt file;
        ASSERT_TRUE(CreateRecordFile(file, path));
        if (references) {
            file.FieldWriteBegin("References");
            file.FieldWriteBlockBegin();
            references(file);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBegin("Definitions");
        file.FieldWriteBlockBegin();
        for (const std::string& type : types) {
            file.FieldWriteBegin("ObjectType");
            file.FieldWriteC(type.c_str());
            // The templates go with the first type.
            if (templates && &type == &types.front()) {
                file.FieldWriteBlockBegin();
                templates(file);
                file.FieldWriteBlockEnd();
            }
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Objects");
        file.FieldWriteBlockBegin();
        objects(file);
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        file.FieldWriteBegin("Connections");
        file.FieldWriteBlockBegin();
        for (const std::vector<std::string>& values : connections) {
            file.FieldWriteBegin("Connect");
            for (const std::string& value : values)
                file.FieldWriteC(value.c_str());
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
        if (mainRecords)
            mainRecords(file);
        ASSERT_TRUE(file.ProjectClose());

        reader.reset(new VQmtReaderQmt6(*manager, nullptr));
        ASSERT_TRUE(reader->FileOpen(path.c_str()));
        VQmtStreamOptions* options = reader->GetReadOptions(true);
        ASSERT_NE(options, nullptr);
        if (adjustOptions)
            adjustOptions(*options);
        EXPECT_TRUE(reader->Read(scene, options));
        readError = reader->GetLastErrorID();
        options->Destroy();
    }

    // A "Model" record with a "Properties60" block of the given records
    // (name, type, letters, then the values as written by write).
    static void Model(VQmt& file, const char* name, const std::function<void(VQmt&)>& properties,
                      const char* block = "Properties60")
    {
        file.FieldWriteBegin("Model");
        file.FieldWriteC((std::string("Model::") + name).c_str());
        file.FieldWriteC("Null");
        file.FieldWriteBlockBegin();
        file.FieldWriteI("Version", 232);
        if (properties) {
            file.FieldWriteBegin(block);
            file.FieldWriteBlockBegin();
            properties(file);
            file.FieldWriteBlockEnd();
            file.FieldWriteEnd();
        }
        file.FieldWriteBlockEnd();
        file.FieldWriteEnd();
    }

    static void Property(VQmt& file, const char* name, const char* type, const char* letters,
                         const std::function<void(VQmt&)>& values, const char* dataType = nullptr)
    {
        file.FieldWriteBegin("Property");
        file.FieldWriteC(name);
        file.FieldWriteC(type);
        if (dataType != nullptr)
            file.FieldWriteC(dataType);
        file.FieldWriteC(letters);
        if (values)
            values(file);
        file.FieldWriteEnd();
    }

    // The reader's templates go before the manager that made them.
    void TearDown() override
    {
        reader.reset();
        Qmt6WriterFixture::TearDown();
    }

    VQmtNode* Node(const char* name) { return dynamic_cast<VQmtNode*>(reader->FindObject(name)); }

    static VQmtProperty Find(VQmtObject* object, const char* name)
    {
        return VQmtProperty(object->GetRootProperty().GetPropertyHandle().Find(name, "|", true));
    }

    std::unique_ptr<VQmtReaderQmt6> reader;
    Records templates;
    Records references;
    // Records of the main section after "Connections".
    Records mainRecords;
    std::function<void(VQmtStreamOptions&)> adjustOptions;
    int readError = -1;
};
