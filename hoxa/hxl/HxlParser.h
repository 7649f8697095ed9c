#pragma once

#include "hxl/HxlAst.h"

#include <memory>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hoxa {

// Turns a script text into statements.
//
// Statements end at ';' outside strings (a block's closing brace and the
// end of the text end them too). A statement is a block, a declaration
// ("string $v = ...", "global int $a[] = {...}"), a control statement (if,
// while, do, for, for-in, return, break, continue), a procedure definition
// ("global proc string name(string $a) {...}"), an expression (an
// assignment, a call written name(args)), or a command: a name followed by
// words, each a flag ("-label"), a double-quoted string, a number, a
// variable, an expression in parentheses, a back-quoted command or a bare
// word. Strings take the escapes \" \\ \n \t \r.
class HxlParser
{
public:
    using Statements = std::vector<std::unique_ptr<HxlStatement>>;

    // Deepest nesting of blocks, parentheses, substitutions and operators
    // accepted (a chain "a + b + c" nests one level per operator).
    static constexpr int kMaxDepth = 200;
    // About how much memory the statements of one text may take.
    static constexpr size_t kMaxTreeBytes = 256u << 20;

    // False on a syntax error, with a message naming the line; memory
    // running out throws std::bad_alloc.
    bool parse(const std::string& text, Statements& out, std::string& error);

private:
    struct SyntaxError
    {
        std::string message;
    };

    [[noreturn]] void fail(const std::string& message) const;
    bool atEnd() const { return mPos >= mText.size(); }
    char peek(size_t ahead = 0) const;
    char next();
    void skipSpace();
    bool startsWith(const char* word) const;
    bool acceptChar(char c);
    void expectChar(char c);
    std::string peekIdentifier() const;
    std::string readIdentifier();
    bool acceptKeyword(const char* word);
    static bool isIdentStart(char c);
    static bool isIdentChar(char c);
    bool atStatementEnd();
    void endSimpleStatement();

    std::unique_ptr<HxlStatement> parseStatement();
    std::unique_ptr<HxlStatement> parseBlock();
    std::unique_ptr<HxlStatement> parseDeclaration(bool isGlobal);
    std::unique_ptr<HxlStatement> parseProcedure(bool isGlobal);
    std::unique_ptr<HxlStatement> parseCommand();
    std::unique_ptr<HxlStatement> parseFor();
    bool parseTypeName(HxlValue::Type& type);

    std::unique_ptr<HxlExpression> parseExpression();
    std::unique_ptr<HxlExpression> parseAssignment();
    std::unique_ptr<HxlExpression> parseTernary();
    std::unique_ptr<HxlExpression> parseBinary(int level);
    std::unique_ptr<HxlExpression> parseUnary();
    std::unique_ptr<HxlExpression> parsePostfix();
    std::unique_ptr<HxlExpression> parsePrimary();
    std::unique_ptr<HxlExpression> parseString();
    std::unique_ptr<HxlExpression> parseVariable();
    std::unique_ptr<HxlExpression> parseSubstitution();
    std::unique_ptr<HxlExpression> parseArrayLiteral();
    std::unique_ptr<HxlExpression> parseNumber();
    std::unique_ptr<HxlExpression> makeLiteral(HxlValue value);
    // A node of the tree at the current line, counted against the bound.
    template <typename Node>
    std::unique_ptr<Node> newNode(typename Node::Kind kind);
    std::unique_ptr<HxlExpression> newExpression(HxlExpression::Kind kind);
    std::unique_ptr<HxlStatement> newStatement(HxlStatement::Kind kind);
    // Counts memory the tree takes; fails when the text needs too much.
    void charge(size_t bytes);

    struct DepthGuard
    {
        explicit DepthGuard(HxlParser& parser);
        ~DepthGuard() { --mParser.mDepth; }
        HxlParser& mParser;
    };

    std::string_view mText;
    size_t mPos = 0;
    size_t mTreeBytes = 0;
    int mLine = 1;
    int mDepth = 0;
    int mInSubstitution = 0;
};

} // namespace hoxa
