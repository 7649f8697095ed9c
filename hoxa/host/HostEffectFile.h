#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hoxa {

// The parameters and techniques of an effect file, as the effect-shader
// node shows them: every top-level variable declaration is a parameter.
// The reader knows comments, string literals, annotations (<...>),
// initialisers and #include "file" lines; function bodies, structs and
// technique blocks are skipped. Includes are followed only to files inside
// the effect's own folder (no absolute paths, no "..") and only so deep;
// files and their total are bounded in size.
class HostEffectFile
{
public:
    struct Parameter
    {
        std::string name;
        std::string type;     // as declared: "float3", "sampler2D"...
        std::string semantic; // after ':', or empty
        std::string uiName;   // the "UIName" annotation, or empty
        std::vector<double> defaults;
    };

    static constexpr std::size_t kMaximumFileSize = 1 << 20;
    static constexpr std::size_t kMaximumTotalSize = 4 << 20;
    static constexpr int kMaximumIncludeDepth = 8;

    // Reads the file at path; false with the reason when it cannot be read.
    bool read(const std::string& path, std::string* error);
    // Reads effect text; includes resolve inside folder.
    bool parse(const std::string& text, const std::string& folder, std::string* error);

    const std::vector<Parameter>& parameters() const { return mParameters; }
    const std::vector<std::string>& techniques() const { return mTechniques; }

    // The attribute spec word for a parameter type ("float3", "matrix"...),
    // empty for a type the node does not show.
    static std::string attributeKind(const std::string& type);

private:
    bool parseText(const std::string& text, const std::string& folder, int depth, std::string* error);
    bool include(const std::string& name, const std::string& folder, int depth, std::string* error);

    std::vector<Parameter> mParameters;
    std::vector<std::string> mTechniques;
    std::size_t mTotalSize = 0;
};

} // namespace hoxa
