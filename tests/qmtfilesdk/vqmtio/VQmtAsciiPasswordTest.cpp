// An ASCII scene file carries no password: an export asked for one is
// refused, with the reason, and leaves no file; an import given a password
// for a file that has none (of any form) says so, and why.

#include "object/VQmtSdkManager.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtScene.h"
#include "vqmtio/VQmtExporter.h"
#include "vqmtio/VQmtIOPluginRegistry.h"
#include "vqmtio/VQmtImporter.h"
#include "vqmtio/VQmtStreamOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Gives each test a scene with one node and a temporary folder of its own, with helpers that
// export the scene and look for the resulting file.
class AsciiPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = VQmtSdkManager::Create();
        scene = VQmtScene::Create(manager, "Scene");
        scene->GetRootNode()->AddChild(VQmtNode::Create(scene, "box"));
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place with the name it creates.
        char folderTemplate[] = "/tmp/asciipasswordXXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }
    // The scene goes before the manager that created it, and the folder is removed with whatever
    // the test left in it.
    void TearDown() override
    {
        scene->Destroy();
        manager->Destroy();
        std::system(("rm -rf '" + folder + "'").c_str());
    }

    // Sets both the switch and the text. Set takes an untyped address plus a type tag, so the
    // variable behind the pointer must match the tag: a bool for eQmtBool, a VString for
    // eQmtString.
    static void SetPassword(VQmtStreamOptions* options, const char* password)
    {
        const bool enable = true;
        options->GetOption("PASSWORD ENABLE").Set(&enable, eQmtBool);
        const VString text(password);
        options->GetOption("PASSWORD").Set(&text, eQmtString);
    }

    // Exports the scene with the writer of that description, with a
    // password when one is given; the exporter's result and reason.
    bool Export(const char* description, const std::string& path, const char* password, std::string& reason)
    {
        VQmtExporter* exporter = VQmtExporter::Create(manager, "");
        exporter->Initialize(path.c_str());
        // The writer is looked up by description because the ASCII and binary forms share the
        // extension qmt, so the path alone could not choose between them.
        exporter->SetFileFormat(manager->GetIOPluginRegistry()->FindWriterIDByDescription(description));
        VQmtStreamOptions* options = exporter->GetExportOptions();
        EXPECT_NE(options, nullptr);
        // Null leaves the password options untouched, which differs from passing an empty string:
        // that would still turn the switch on.
        if (password != nullptr)
            SetPassword(options, password);
        const bool written = exporter->Export(scene, options);
        // Copied into the caller's string while the exporter still exists; the options are then
        // released through the exporter before it is destroyed.
        reason = exporter->GetLastErrorString();
        exporter->ReleaseExportOptions(options);
        exporter->Destroy();
        return written;
    }

    // F_OK asks only whether the path exists, not whether it may be read or written.
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    VQmtSdkManager* manager = nullptr;
    VQmtScene* scene = nullptr;
    std::string folder;
};

} // namespace

// Each ASCII form is refused twice: once with no file at the path, and once over a file written
// without a password.
TEST_F(AsciiPasswordTest, APasswordAskedOfAnAsciiFileIsRefusedAndNothingIsWritten)
{
    const char* const ascii[] = {"QMT 5.0 ascii (*.qmt)", "QMT ascii (*.qmt)", "QMT 7.0 ascii (*.qmt)"};
    for (const char* description : ascii) {
        SCOPED_TRACE(description);
        const std::string path = folder + "/ascii.qmt";
        std::string reason;
        // The path is free at this point, so the existence check below proves that the refused
        // export created nothing.
        EXPECT_FALSE(Export(description, path, "secret", reason));
        EXPECT_EQ(reason, "An ASCII file carries no password: write the file as binary or encrypted to protect it "
                          "with a password, or give no password");
        EXPECT_FALSE(Exists(path));

        // A file there already stays as it was.
        ASSERT_TRUE(Export(description, path, nullptr, reason)) << reason;
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::fseek(file, 0, SEEK_END);
        // The offset at the end of the file is its length in bytes, kept to compare with the
        // length after the refused export.
        const long size = std::ftell(file);
        std::fclose(file);
        EXPECT_FALSE(Export(description, path, "secret", reason));
        file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::fseek(file, 0, SEEK_END);
        EXPECT_EQ(std::ftell(file), size);
        std::fclose(file);
        // The -A flag lists hidden names too, so any leftover temporary file would make the
        // listing differ from the single name and the shell test return non-zero.
        EXPECT_EQ(std::system(("test \"$(ls -A '" + folder + "')\" = ascii.qmt").c_str()), 0)
            << "nothing is left beside the file";
        // The next form uses the same path and expects it to be free at its start.
        std::remove(path.c_str());
    }
    // A binary file keeps its password.
    std::string reason;
    // The counterpart to the refusals: the same helper and password succeed with a binary writer,
    // so it is the ASCII form that causes the refusal.
    EXPECT_TRUE(Export("QMT 7.0 binary (*.qmt)", folder + "/binary.qmt", "secret", reason)) << reason;
}

TEST_F(AsciiPasswordTest, APasswordGivenForAFileWithoutOneIsSaidNotToBeUsed)
{
    // The file is read (it is not protected, its content is in clear), but
    // the read does not pass for a check of the password; why the file has
    // none is told by its form.
    const struct
    {
        const char* form;
        // The middle part of the expected message, placed between two fixed pieces of text when
        // the message is checked.
        const char* why;
    } forms[] = {
        {"QMT 7.0 ascii (*.qmt)", "(an ASCII file carries no password)"},
        {"QMT ascii (*.qmt)", "(an ASCII file carries no password)"},
        {"QMT 5.0 ascii (*.qmt)", "(an ASCII file carries no password)"},
        {"QMT 7.0 binary (*.qmt)", "(the binary file was written without one)"},
        {"QMT binary (*.qmt)", "(the binary file was written without one)"},
        {"QMT 5.0 binary (*.qmt)", "(the binary file was written without one)"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        const std::string path = folder + "/unprotected.qmt";
        std::string reason;
        ASSERT_TRUE(Export(form.form, path, nullptr, reason)) << reason;
        // Both imports must succeed; they differ only in the message. The empty text counts as no
        // password given, the other as one that was not used.
        for (const char* password : {"", "wrong"}) {
            SCOPED_TRACE(password);
            VQmtImporter* importer = VQmtImporter::Create(manager, "");
            int id = -1;
            // The reader is chosen by detection from the written file, not from the row's
            // description.
            ASSERT_TRUE(manager->GetIOPluginRegistry()->DetectFileFormat(path.c_str(), id));
            importer->SetFileFormat(id);
            ASSERT_TRUE(importer->Initialize(path.c_str())) << importer->GetLastErrorString();
            VQmtStreamOptions* options = importer->GetImportOptions(VQmtImporter::eParseFile);
            ASSERT_NE(options, nullptr);
            const VString text(password);
            options->GetOption("PASSWORD").Set(&text, eQmtString);
            VQmtScene* target = VQmtScene::Create(manager, "Target");
            EXPECT_TRUE(importer->Import(target, options)) << importer->GetLastErrorString();
            VString message;
            importer->GetMessage(message);
            const std::string said = static_cast<const char*>(message);
            const std::string expected = std::string("a password was given, but the file is not password protected ") +
                                         form.why + ": it was read without one.";
            // Compares two truth values, so it checks both presence and absence: "wrong" has
            // length 5 and needs the sentence in the message, while the empty text has length 0
            // and the sentence must be missing.
            EXPECT_EQ(said.find(expected) != std::string::npos, text.GetLen() > 0) << said;
            importer->ReleaseImportOptions(options);
            target->Destroy();
            importer->Destroy();
        }
        std::remove(path.c_str());
    }
}
