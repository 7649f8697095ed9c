/*
 * Collects the parameters and technique names of an effect source without compiling it. read
 * starts from a file and parse from text in hand; both reset the earlier results and pass on to
 * parseText, which cuts the text into tokens and walks its top-level statements. An include leads
 * back into parseText, so what it declares joins the same lists at that place. mTotalSize counts
 * the bytes taken in and limits what further includes may read. After a failure the lists can hold
 * what was found up to then.
 */
#include "host/HostEffectFile.h"

#include "host/HostFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <set>

namespace hoxa {

namespace {

// Text holds a string's content without its quotes, and Include the bare file name. Punct is a
// single character, so a two-character operator comes as two tokens.
struct Token
{
    enum Kind
    {
        Word,
        Number,
        Text,
        Punct,
        Include
    } kind;
    std::string text;
};

bool isWordStart(char c)
{
    // The cast matters: the character functions are undefined for negative values, which plain
    // char can have for bytes above 127.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits the text into tokens; comments go, "#include" lines become one
// token holding the file name, other preprocessor lines go.
std::vector<Token> tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    size_t i = 0;
    // Stays true across leading blanks, so an indented "#include" is still taken as a directive.
    bool lineStart = true;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
            // The line break is left for the loop to read, so that lineStart is set for the next
            // line.
            continue;
        }
        if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // A comment that is not closed swallows the rest of the text.
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        if (c == '#' && lineStart) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos)
                end = n;
            const std::string line = text.substr(i + 1, end - i - 1);
            size_t at = line.find_first_not_of(" \t");
            if (at != std::string::npos && line.compare(at, 7, "include") == 0) {
                const size_t open = line.find('"', at + 7);
                // Without an opening quote close becomes npos as well, so an include in angle
                // brackets yields no token.
                const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                if (close != std::string::npos)
                    tokens.push_back({Token::Include, line.substr(open + 1, close - open - 1)});
            }
            i = end;
            continue;
        }
        lineStart = false;
        if (c == '"') {
            size_t j = i + 1;
            std::string value;
            // A backslash is dropped and the character after it kept, so an escaped quote does not
            // end the string. An unclosed string ends with its line.
            while (j < n && text[j] != '"' && text[j] != '\n') {
                if (text[j] == '\\' && j + 1 < n)
                    ++j;
                value += text[j++];
            }
            tokens.push_back({Token::Text, value});
            i = j < n ? j + 1 : n;
            continue;
        }
        if (isWordStart(c)) {
            size_t j = i;
            while (j < n && isWordChar(text[j]))
                ++j;
            tokens.push_back({Token::Word, text.substr(i, j - i)});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            size_t j = i;
            // Takes letters along, so "0.5f" is one token, suffix included. A sign belongs to the
            // number just after an e: "1e-3" stays whole, while "2-1" becomes three tokens.
            while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                             ((text[j] == '-' || text[j] == '+') && (text[j - 1] == 'e' || text[j - 1] == 'E'))))
                ++j;
            tokens.push_back({Token::Number, text.substr(i, j - i)});
            i = j;
            continue;
        }
        tokens.push_back({Token::Punct, std::string(1, c)});
        ++i;
    }
    return tokens;
}

// A statement whose type is not listed here is passed over by parseText. A type added here also
// needs a kind in attributeKind, or its parameters are dropped.
const std::set<std::string>& parameterTypes()
{
    static const std::set<std::string> types = {"bool",        "int",      "half",      "float",      "float2",
                                                "float3",      "float4",   "half2",     "half3",      "half4",
                                                "float3x3",    "float4x4", "string",    "texture",    "texture2D",
                                                "textureCUBE", "sampler",  "sampler2D", "samplerCUBE"};
    return types;
}

// Skips from an opening bracket at i to just past its match.
size_t skipBlock(const std::vector<Token>& tokens, size_t i, const char* open, const char* close)
{
    // Only Punct tokens count, so a bracket within a string does not upset the depth. For the
    // seven tokens "{ a { b } c }" from 0, depth returns to 0 at token 6 and the result is 7.
    // Without a match the result is the token count, which ends the callers' loops.
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Punct)
            continue;
        if (tokens[i].text == open)
            ++depth;
        else if (tokens[i].text == close && --depth == 0)
            return i + 1;
    }
    return tokens.size();
}

// A relative name of plain parts, none of them "..".
bool staysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    // Compares whole parts between slashes of either kind: "a/../b" is refused, "a..b/c" is not.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// The file's text, when it is a regular file of at most limit bytes.
bool readBounded(const std::string& path, std::size_t limit, std::string& text, std::string* error)
{
    std::string why;
    if (!HostFile::read(path, limit, text, why)) {
        if (error != nullptr)
            *error = why;
        return false;
    }
    return true;
}

} // namespace

// Several types share a kind, so the kind alone does not tell a float3x3 from a float4x4 or a
// colour from a texture. An empty result means the type has no attribute.
std::string HostEffectFile::attributeKind(const std::string& type)
{
    if (type == "bool" || type == "int" || type == "string")
        return type;
    if (type == "float" || type == "half")
        return "float";
    if (type == "float2" || type == "half2")
        return "float2";
    if (type == "float3" || type == "half3")
        return "float3";
    if (type == "float4" || type == "half4")
        return "double4";
    if (type == "float3x3" || type == "float4x4")
        return "matrix";
    // Textures and samplers take a colour, which a file texture can feed.
    if (type.compare(0, 7, "texture") == 0 || type.compare(0, 7, "sampler") == 0)
        return "float3";
    return "";
}

bool HostEffectFile::read(const std::string& path, std::string* error)
{
    mParameters.clear();
    mTechniques.clear();
    mTotalSize = 0;
    // Includes are looked up beside the file: "fx/a.fx" gives "fx", and a bare "a.fx" gives the
    // current folder.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string text;
    if (!readBounded(path, kMaximumFileSize, text, error))
        return false;
    mTotalSize = text.size();
    return parseText(text, folder, 0, error);
}

bool HostEffectFile::parse(const std::string& text, const std::string& folder, std::string* error)
{
    mParameters.clear();
    mTechniques.clear();
    mTotalSize = text.size();
    // Text in hand is held to the same limit as a file.
    if (text.size() > kMaximumFileSize) {
        if (error != nullptr)
            *error = "the effect file is too large";
        return false;
    }
    return parseText(text, folder, 0, error);
}

// The checks on name and depth come before the file is opened. A file that includes itself is
// stopped by the depth or size limit, and one included twice is read and listed twice.
bool HostEffectFile::include(const std::string& name, const std::string& folder, int depth, std::string* error)
{
    if (!staysInside(name)) {
        if (error != nullptr)
            *error = "the include \"" + name + "\" lies outside the effect's folder";
        return false;
    }
    if (depth >= kMaximumIncludeDepth) {
        if (error != nullptr)
            *error = "includes nest too deeply";
        return false;
    }
    std::string text;
    // Capped by what is left of the total, so the sum cannot pass it. The subtraction needs
    // kMaximumFileSize to be no larger than kMaximumTotalSize, as the first text is checked
    // against the former alone.
    if (!readBounded(folder + "/" + name, std::min(kMaximumFileSize, kMaximumTotalSize - mTotalSize), text, error))
        return false;
    mTotalSize += text.size();
    // The include's own includes resolve in the same folder: nothing leaves it.
    return parseText(text, folder, depth + 1, error);
}

bool HostEffectFile::parseText(const std::string& text, const std::string& folder, int depth, std::string* error)
{
    const std::vector<Token> tokens = tokenize(text);
    size_t i = 0;
    while (i < tokens.size()) {
        const Token& first = tokens[i];
        // Includes count at the top level; one inside a skipped block is not followed.
        if (first.kind == Token::Include) {
            if (!include(first.text, folder, depth, error))
                return false;
            ++i;
            continue;
        }
        if (first.kind == Token::Punct && first.text == "{") {
            i = skipBlock(tokens, i, "{", "}");
            continue;
        }
        // Takes care of leftovers such as the ';' after a struct's closing brace.
        if (first.kind != Token::Word) {
            ++i;
            continue;
        }
        if (first.text == "technique" || first.text == "technique10") {
            if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word)
                mTechniques.push_back(tokens[i + 1].text);
            // Passes over whatever stands between the name and the body. A technique without a
            // name is skipped and not listed.
            while (i < tokens.size() && !(tokens[i].kind == Token::Punct && tokens[i].text == "{"))
                ++i;
            i = skipBlock(tokens, i, "{", "}");
            continue;
        }
        // "uniform float gain" moves at on to "float". "static" is not passed over, so static
        // constants do not become parameters.
        size_t at = i;
        while (at < tokens.size() && tokens[at].kind == Token::Word &&
               (tokens[at].text == "uniform" || tokens[at].text == "extern" || tokens[at].text == "shared"))
            ++at;
        // The "(" after the name tells a function such as "float4 shade(" from a parameter of the
        // same type.
        const bool declaration =
            at + 1 < tokens.size() && tokens[at].kind == Token::Word && parameterTypes().count(tokens[at].text) != 0 &&
            tokens[at + 1].kind == Token::Word &&
            (at + 2 >= tokens.size() || tokens[at + 2].kind != Token::Punct || tokens[at + 2].text != "(");
        if (!declaration) {
            // Anything else (functions, structs, static constants) runs to
            // its ';' or through its block.
            while (i < tokens.size() &&
                   !(tokens[i].kind == Token::Punct && (tokens[i].text == ";" || tokens[i].text == "{")))
                ++i;
            if (i < tokens.size() && tokens[i].text == "{")
                i = skipBlock(tokens, i, "{", "}");
            else
                ++i;
            continue;
        }
        Parameter parameter;
        parameter.type = tokens[at].text;
        parameter.name = tokens[at + 1].text;
        i = at + 2;
        // Reads up to the closing ';'. Annotations and sampler blocks are jumped as a whole, since
        // a ';' inside them would end the declaration too early.
        while (i < tokens.size() && !(tokens[i].kind == Token::Punct && tokens[i].text == ";")) {
            const Token& token = tokens[i];
            if (token.kind == Token::Punct && token.text == ":" && i + 1 < tokens.size()) {
                parameter.semantic = tokens[i + 1].text;
                i += 2;
            } else if (token.kind == Token::Punct && token.text == "<") {
                const size_t end = skipBlock(tokens, i, "<", ">");
                // In < string UIName = "Gain"; > the text lies two tokens after UIName. The bound
                // keeps that token before the closing '>'. If the name occurs more than once, the
                // last one counts.
                for (size_t k = i; k + 3 < end; ++k)
                    if (tokens[k].kind == Token::Word && tokens[k].text == "UIName" &&
                        tokens[k + 2].kind == Token::Text)
                        parameter.uiName = tokens[k + 2].text;
                i = end;
            } else if (token.kind == Token::Punct && token.text == "{" &&
                       parameter.type.compare(0, 7, "sampler") == 0) {
                i = skipBlock(tokens, i, "{", "}");
            } else if (token.kind == Token::Number) {
                // Reading stops at a suffix, so "0.5f" gives 0.5. The minus is a token of its own,
                // so {1, -2, 0.5f} yields 1, -2 and 0.5. The 3 in a "float3(" is part of a word
                // and does not count.
                parameter.defaults.push_back(std::strtod(token.text.c_str(), nullptr));
                if (i > 0 && tokens[i - 1].kind == Token::Punct && tokens[i - 1].text == "-")
                    parameter.defaults.back() = -parameter.defaults.back();
                ++i;
            } else if (token.kind == Token::Word && (token.text == "true" || token.text == "false")) {
                parameter.defaults.push_back(token.text == "true" ? 1.0 : 0.0);
                ++i;
            } else {
                ++i;
            }
        }
        ++i;
        if (!attributeKind(parameter.type).empty())
            mParameters.push_back(parameter);
    }
    return true;
}

} // namespace hoxa
