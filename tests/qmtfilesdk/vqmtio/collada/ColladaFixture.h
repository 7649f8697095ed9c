#pragma once

#include "base/diagnostics/VQmtUserNotification.h"
#include "base/time/VTime.h"
#include "object/VQmtSdkManager.h"
#include "object/datatypes/QmtTypes.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtStreamOptions.h"
#include "vqmtio/collada/VQmtReaderCollada.h"
#include "vqmtio/collada/VQmtWriterCollada.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A manager, a scene and a scratch folder (removed with its files); reads
// and writes Collada files with fresh readers and writers. The asset's
// dates are those of a fixed time (SOURCE_DATE_EPOCH), so that two writes
// give the same bytes.
class ColladaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        char folderTemplate[] = "/tmp/daetestXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + folder + "'").c_str());
        scene->Destroy();
        manager->Destroy();
        unsetenv("SOURCE_DATE_EPOCH");
    }

    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    static std::string Fixture(const std::string& name) { return std::string(QMT_TEST_DATA_DIR) + "/fixtures/" + name; }

    // Reads the file into the scene; the reader's result, its message text
    // in messages and its error in error.
    bool Read(const std::string& path, bool trace = false)
    {
        VQmtReaderCollada reader(*manager);
        messages.clear();
        error.clear();
        if (!reader.FileOpen(path.c_str())) {
            error = reader.GetLastErrorString();
            return false;
        }
        VQmtStreamOptions* options = reader.GetReadOptions(false);
        options->GetOption("TRACE").Set(&trace, eQmtBool);
        const bool read = reader.Read(scene, options);
        VString text;
        reader.GetMessage(text);
        messages = static_cast<const char*>(text);
        error = reader.GetLastErrorString();
        options->Destroy();
        reader.FileClose();
        return read;
    }

    // Writes the scene to the file with the default options; the file's
    // text, the writer's warnings in warnings when given.
    std::string WriteText(const std::string& path, std::vector<std::string>* warnings = nullptr)
    {
        VQmtWriterCollada writer(*manager);
        EXPECT_TRUE(writer.FileCreate(path.c_str()));
        VQmtStreamOptions* options = writer.GetWriteOptions();
        EXPECT_TRUE(writer.Write(scene, options)) << writer.GetLastErrorString();
        options->Destroy();
        writer.FileClose();
        if (warnings != nullptr)
            *warnings = writer.GetWarnings();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads a document given as text.
    bool ReadText(const std::string& text) { return Read(Put("document.dae", text)); }

    VQmtNode* Find(const char* name) { return scene->GetRootNode()->FindChild(name, true, false); }

    // A time given in seconds.
    static VTime Seconds(double seconds)
    {
        VTime time;
        time.SetSecondDouble(seconds);
        return time;
    }

    // A document of the given libraries and visual scene nodes, instanced by "scene".
    static std::string Document(const std::string& libraries, const std::string& nodes,
                                const std::string& version = "1.4.1")
    {
        return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"" +
               version + "\">\n<asset/>\n" + libraries + "<library_visual_scenes><visual_scene id=\"vs\">" + nodes +
               "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#vs\"/></scene>\n"
               "</COLLADA>\n";
    }

    // A triangle geometry of that id.
    static std::string Triangle(const std::string& id, const std::string& primitive = "triangles",
                                const std::string& p = "0 1 2", const std::string& extra = "")
    {
        return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
               "-pa\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#" + id +
               "-pa\" count=\"3\" stride=\"3\"/></technique_common></source><vertices id=\"" + id +
               "-v\"><input semantic=\"POSITION\" source=\"#" + id + "-p\"/></vertices><" + primitive +
               extra + "><input semantic=\"VERTEX\" source=\"#" + id + "-v\" offset=\"0\"/><p>" + p + "</p></" +
               primitive + "></mesh></geometry>";
    }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::string folder;
    std::string messages;
    std::string error;
};
