#pragma once

#include "hxl/HxlValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hoxa {

// The syntax tree of a script text, built by HxlParser and run by
// HxlInterpreter.

struct HxlStatement;
struct HxlVariable;

// Operators, resolved when the text is read.
enum class HxlOp : std::uint8_t
{
    kNone,
    kOr,
    kAnd, // || &&
    kEq,
    kNe,
    kLt,
    kGt,
    kLe,
    kGe, // == != < > <= >=
    kAdd,
    kSub,
    kMul,
    kDiv,
    kMod, // + - * / %
    kNot,
    kNegate,
    kPlus, // unary ! - +
    kSet,  // =
    kIncrement,
    kDecrement // ++ --
};

// Trees are freed without recursion, so a deep one cannot exhaust the
// stack.
struct HxlExpression
{
    HxlExpression() = default;
    ~HxlExpression();
    HxlExpression(const HxlExpression&) = delete;
    HxlExpression& operator=(const HxlExpression&) = delete;

    enum Kind
    {
        kLiteral,      // value
        kVariable,     // name
        kIndex,        // a[b]
        kUnary,        // op a
        kBinary,       // a op b
        kTernary,      // a ? b : c
        kAssign,       // a op= b (op "=" "+=" "-=" "*=" "/=")
        kIncrement,    // ++/-- on a, prefix or postfix
        kCall,         // name(args)
        kSubstitution, // `statement`
        kArrayLiteral  // {args}
    };
    Kind kind = kLiteral;
    int line = 1;
    HxlValue value;
    std::string name;        // variable or function name, or operator
    HxlOp op = HxlOp::kNone; // the operator; for "+=" and the like, its arithmetic part
    bool prefix = false;
    std::unique_ptr<HxlExpression> a;
    std::unique_ptr<HxlExpression> b;
    std::unique_ptr<HxlExpression> c;
    std::vector<std::unique_ptr<HxlExpression>> args;
    std::unique_ptr<HxlStatement> statement;
    // The variable a name last resolved to, and when (see HxlInterpreter).
    mutable HxlVariable* resolved = nullptr;
    mutable std::uint64_t resolvedEpoch = 0;
};

// One word of a command statement: a flag, or a value (a literal, a bare
// word, a variable, an expression in parentheses or a substitution).
struct HxlCommandWord
{
    bool isFlag = false;
    std::string flag; // without the leading '-'
    std::unique_ptr<HxlExpression> value;
};

struct HxlDeclarator
{
    std::string name;
    bool isArray = false;
    std::unique_ptr<HxlExpression> init;
};

struct HxlParameter
{
    HxlValue::Type type = HxlValue::kString;
    std::string name;
};

struct HxlProcedure
{
    std::string name;
    bool isGlobal = false;
    HxlValue::Type returnType = HxlValue::kNone;
    std::vector<HxlParameter> params;
    std::shared_ptr<HxlStatement> body;
    // About how much memory the definition takes.
    size_t treeBytes = 0;
};

struct HxlStatement
{
    HxlStatement() = default;
    ~HxlStatement();
    HxlStatement(const HxlStatement&) = delete;
    HxlStatement& operator=(const HxlStatement&) = delete;

    enum Kind
    {
        kEmpty,
        kBlock,       // body
        kExpression,  // expr
        kCommand,     // name words
        kDeclaration, // type, global, declarators
        kIf,          // expr ? body[0] : body[1]
        kWhile,       // while (expr) body[0]
        kDoWhile,     // do body[0] while (expr)
        kFor,         // for (init; expr; step) body[0]
        kForIn,       // for ($name in expr) body[0]
        kReturn,      // expr (may be null)
        kBreak,
        kContinue,
        kProcedure // procedure
    };
    Kind kind = kEmpty;
    int line = 1;
    std::string name;
    std::vector<HxlCommandWord> words;
    std::unique_ptr<HxlExpression> expr;
    std::unique_ptr<HxlExpression> init;
    std::unique_ptr<HxlExpression> step;
    std::vector<std::unique_ptr<HxlStatement>> body;
    HxlValue::Type type = HxlValue::kNone;
    bool isGlobal = false;
    std::vector<HxlDeclarator> declarators;
    std::shared_ptr<HxlProcedure> procedure;
};

} // namespace hoxa
