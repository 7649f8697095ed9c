// The shared libraries the programs ask the system to load at start-up, read
// from each file's dynamic section. The HTTP library (and the TLS,
// Kerberos, LDAP and name libraries it brings) is opened by the download
// on its first use, and the TIFF library (and the compression libraries it
// brings) by the first TIFF image read or written, and the cipher library by
// the first encrypted file, so that converting local files or starting the
// host loads none of them.

#include "RoadPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Bytes [offset, offset + size) of a file; false when the file is shorter.
bool ReadAt(std::ifstream& file, uint64_t offset, uint64_t size, std::string& bytes)
{
    if (size > (uint64_t(1) << 30))
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(&bytes[0], static_cast<std::streamsize>(size)));
}

// The first section of that type of a 64-bit ELF file and the string table
// it links to (the only parts read); false when the file cannot be read, is
// not one or has no such section.
bool SectionAndStrings(const std::string& path, uint32_t type, std::string& entries, std::string& names)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    Elf64_Ehdr header{};
    if (!ReadAt(file, 0, sizeof(header), bytes))
        return false;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    std::string table;
    if (!ReadAt(file, header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), table))
        return false;
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        std::memcpy(&s, table.data() + index * sizeof(Elf64_Shdr), sizeof(s));
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr wanted = section(i);
        if (wanted.sh_type != type || wanted.sh_link >= header.e_shnum)
            continue;
        const Elf64_Shdr strings = section(wanted.sh_link);
        return ReadAt(file, wanted.sh_offset, wanted.sh_size, entries) &&
               ReadAt(file, strings.sh_offset, strings.sh_size, names);
    }
    return false;
}

// The DT_NEEDED entries of a 64-bit ELF file, in order, read from its
// dynamic section; false when the file cannot be read or is not one.
bool NeededLibraries(const std::string& path, std::vector<std::string>& needed)
{
    std::string entries;
    std::string names;
    if (!SectionAndStrings(path, SHT_DYNAMIC, entries, names))
        return false;
    for (size_t d = 0; d + sizeof(Elf64_Dyn) <= entries.size(); d += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry{};
        std::memcpy(&entry, entries.data() + d, sizeof(entry));
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names.size())
            needed.push_back(names.c_str() + entry.d_un.d_val);
    }
    return true;
}

// The names a 64-bit ELF file defines for other loaded objects to find:
// the symbols of its dynamic symbol table that it defines itself.
bool ExportedNames(const std::string& path, std::vector<std::string>& exported)
{
    std::string entries;
    std::string names;
    if (!SectionAndStrings(path, SHT_DYNSYM, entries, names))
        return false;
    for (size_t d = 0; d + sizeof(Elf64_Sym) <= entries.size(); d += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol{};
        std::memcpy(&symbol, entries.data() + d, sizeof(symbol));
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
            symbol.st_name < names.size())
            exported.push_back(names.c_str() + symbol.st_name);
    }
    return true;
}

} // namespace

TEST(ProgramLibrariesTest, NoProgramLinksTheHttpTiffOrCipherLibrary)
{
    if (!roadprograms::kBuilt)
        GTEST_SKIP() << roadprograms::kNotBuilt;
    // The host's library, beside its program, is what the program loads.
    const std::string hoxa = roadprograms::kHoxa;
    const std::string hostLibrary = hoxa.substr(0, hoxa.rfind('/') + 1) + "libhoxaapi.so";
    for (const std::string& program :
         {std::string(roadprograms::kConvert), hoxa, hostLibrary, std::string(roadprograms::kPlugin)}) {
        std::vector<std::string> needed;
        ASSERT_TRUE(NeededLibraries(program, needed)) << program;
        // The reading itself works: every program needs the C library.
        bool libc = false;
        for (const std::string& name : needed) {
            libc = libc || name.rfind("libc.so", 0) == 0;
            EXPECT_EQ(name.find("libcurl"), std::string::npos) << program << " needs " << name;
            EXPECT_EQ(name.find("libtiff"), std::string::npos) << program << " needs " << name;
            EXPECT_EQ(name.find("libnettle"), std::string::npos) << program << " needs " << name;
        }
        EXPECT_TRUE(libc) << program;
    }
}

// The plug-in shows the host only what the host looks up in it: its entry
// points and the API version. Every other name is bound inside it when it
// is linked, so that loading it costs no look-up by name and no other
// loaded object can take one of its names.
TEST(ProgramLibrariesTest, ThePlugInExportsOnlyItsEntryPointsAndApiVersion)
{
    if (!roadprograms::kBuilt)
        GTEST_SKIP() << roadprograms::kNotBuilt;
    std::vector<std::string> exported;
    ASSERT_TRUE(ExportedNames(roadprograms::kPlugin, exported)) << roadprograms::kPlugin;
    const std::vector<std::string> allowed = {"initializePlugin", "uninitializePlugin", "_Z16initializePlugin7HObject",
                                              "_Z18uninitializePlugin7HObject", "HApiVersion"};
    bool entry = false;
    for (const std::string& name : exported) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << "the plug-in exports " << name;
        entry = entry || name.find("initializePlugin") != std::string::npos;
    }
    EXPECT_TRUE(entry);
    EXPECT_NE(std::find(exported.begin(), exported.end(), "HApiVersion"), exported.end());
}
