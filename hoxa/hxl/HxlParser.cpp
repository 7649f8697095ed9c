/*
 * Turns the text of a script into a tree of statements and expressions by recursive descent,
 * reading straight from the characters with no separate token pass. parse() resets the shared
 * cursor and counters, then takes one statement after another; parseStatement() picks a form from
 * the first character or word, and the expression methods call one another from assignment down to
 * primary, loosest binding first. Two syntaxes meet here: command statements, whose words are
 * split by spaces, and ordinary expressions. Errors leave through fail(), which throws to parse(),
 * so no method passes an error back. mDepth bounds nesting and mTreeBytes bounds the size of the
 * tree, and both are kept up to date while it grows.
 */
#include "hxl/HxlParser.h"

#include <cctype>
#include <cstring>
#include <new>

namespace hoxa {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters that end a bare word of a command.
bool endsBareWord(char c)
{
    return isSpace(c) || c == ';' || c == '"' || c == '`' || c == '(' || c == ')' || c == '{' || c == '}';
}

// Whether text[start, end) is a number so far (digits, a point, a sign).
bool startsNumber(std::string_view text, size_t start, size_t end)
{
    // A sign counts only in first place, so "-1.5" passes and "1-2" does not. An empty range
    // passes too, which is why parseCommand() checks that it has read a character before it asks.
    for (size_t i = start; i < end; ++i) {
        char c = text[i];
        if (!(isDigit(c) || c == '.' || ((c == '-' || c == '+') && i == start))) {
            return false;
        }
    }
    return true;
}

// Compares whole strings, so the order of the table does not matter. It covers each operator in
// parseBinary()'s levels; one added there needs a row here, or its node gets kNone.
HxlOp binaryOp(const char* op)
{
    static const struct
    {
        const char* text;
        HxlOp op;
    } kOps[] = {{"||", HxlOp::kOr}, {"&&", HxlOp::kAnd}, {"==", HxlOp::kEq}, {"!=", HxlOp::kNe}, {"<=", HxlOp::kLe},
                {">=", HxlOp::kGe}, {"<", HxlOp::kLt},   {">", HxlOp::kGt},  {"+", HxlOp::kAdd}, {"-", HxlOp::kSub},
                {"*", HxlOp::kMul}, {"/", HxlOp::kDiv},  {"%", HxlOp::kMod}};
    for (const auto& entry : kOps) {
        if (std::strcmp(entry.text, op) == 0) {
            return entry.op;
        }
    }
    return HxlOp::kNone;
}

} // namespace

// A throw from this constructor skips the guard's own destructor, so mDepth stays one too high.
// That does not matter, because fail() ends the whole parse and parse() sets the count to zero
// before the next one.
HxlParser::DepthGuard::DepthGuard(HxlParser& parser) : mParser(parser)
{
    if (++mParser.mDepth > kMaxDepth) {
        mParser.fail("nesting too deep");
    }
}

// Gives all or nothing: on a syntax error the statements already read are dropped and error holds
// the message. On success error is left as it was, so callers must go by the return value.
bool HxlParser::parse(const std::string& text, Statements& out, std::string& error)
{
    // All state is set afresh because a parse that ended in a throw leaves it wherever it stood:
    // parseSubstitution() and parseBinary(), for instance, take back their counts only on the
    // normal way out.
    mText = text;
    mPos = 0;
    mTreeBytes = 0;
    mLine = 1;
    mDepth = 0;
    mInSubstitution = 0;
    out.clear();
    try {
        // The loop ends because parseStatement() either uses up at least one character or throws.
        for (;;) {
            skipSpace();
            if (atEnd()) {
                break;
            }
            if (peek() == '}') {
                fail("unexpected '}'");
            }
            out.push_back(parseStatement());
        }
    } catch (const SyntaxError& e) {
        out.clear();
        error = e.message;
        return false;
    } catch (const std::bad_alloc&) {
        // Memory running out is no fault of the text: the caller hears of it
        // as such, so that a command that ran the text does not take it for
        // a syntax error and go on with its work half done.
        out.clear();
        throw;
    }
    return true;
}

void HxlParser::fail(const std::string& message) const
{
    // The message takes its line from mLine at this moment, so code that wants to blame an earlier
    // line must set mLine first, as parseString() does.
    throw SyntaxError{"Syntax error: line " + std::to_string(mLine) + ": " + message};
}

char HxlParser::peek(size_t ahead) const
{
    // Past the end this gives '\0' and does not throw, so lookahead needs no bounds check. A '\0'
    // may also stand in the text itself, so only atEnd() tells that the text is over.
    return mPos + ahead < mText.size() ? mText[mPos + ahead] : '\0';
}

char HxlParser::next()
{
    if (atEnd()) {
        fail("unexpected end of text");
    }
    // Keeps mLine right by counting each newline it passes. Code that moves mPos directly must
    // step only over characters known not to be newlines, or put mLine back as well.
    char c = mText[mPos++];
    if (c == '\n') {
        ++mLine;
    }
    return c;
}

void HxlParser::skipSpace()
{
    // Goes round again after each comment, since more space or another comment may follow. Methods
    // that call this first can therefore treat a comment just like a space.
    for (;;) {
        while (!atEnd() && isSpace(peek())) {
            next();
        }
        if (peek() == '/' && peek(1) == '/') {
            while (!atEnd() && peek() != '\n') {
                next();
            }
            continue;
        }
        if (peek() == '/' && peek(1) == '*') {
            next();
            next();
            while (!(peek() == '*' && peek(1) == '/')) {
                if (atEnd()) {
                    fail("unterminated comment");
                }
                next();
            }
            next();
            next();
            continue;
        }
        return;
    }
}

bool HxlParser::startsWith(const char* word) const
{
    // Needs mPos to be no greater than the text size, since compare() throws beyond that. It
    // matches bare characters, not whole words, so it suits operators; keywords go through
    // acceptKeyword().
    return mText.compare(mPos, std::strlen(word), word) == 0;
}

bool HxlParser::acceptChar(char c)
{
    skipSpace();
    // The atEnd() test tells a real character from the '\0' that peek() gives at the end. Leading
    // space stays consumed even when the answer is false.
    if (peek() == c && !atEnd()) {
        next();
        return true;
    }
    return false;
}

void HxlParser::expectChar(char c)
{
    if (!acceptChar(c)) {
        fail(std::string("expected '") + c + "'");
    }
}

bool HxlParser::isIdentStart(char c)
{
    // The cast matters: isalpha() is undefined for negative values other than EOF, and a plain
    // char above 127 can be negative.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool HxlParser::isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string HxlParser::peekIdentifier() const
{
    // Returns an empty string when no identifier starts here; callers use that as their "no word"
    // case.
    size_t end = mPos;
    if (end < mText.size() && isIdentStart(mText[end])) {
        while (end < mText.size() && isIdentChar(mText[end])) {
            ++end;
        }
    }
    return std::string(mText.substr(mPos, end - mPos));
}

std::string HxlParser::readIdentifier()
{
    std::string word = peekIdentifier();
    // Adding to mPos without next() is sound here because an identifier holds no newline, so mLine
    // cannot fall behind. The same holds for the keyword skips in parseStatement().
    mPos += word.size();
    return word;
}

bool HxlParser::acceptKeyword(const char* word)
{
    skipSpace();
    // Compares the whole identifier, so "elsewhere" is not taken for "else", nor "index" for "in".
    if (peekIdentifier() == word) {
        mPos += std::strlen(word);
        return true;
    }
    return false;
}

bool HxlParser::atStatementEnd()
{
    skipSpace();
    // Only looks, apart from skipping space. The back quote ends a statement only inside a
    // substitution; elsewhere it opens one.
    return atEnd() || peek() == ';' || peek() == '}' || (mInSubstitution > 0 && peek() == '`');
}

void HxlParser::endSimpleStatement()
{
    skipSpace();
    // Consumes a ';' but leaves '}' and '`' for the method that opened them. This lets the last
    // statement of a block or substitution go without its semicolon, as in "{ return 1 }".
    if (peek() == ';') {
        next();
        return;
    }
    if (atEnd() || peek() == '}' || (mInSubstitution > 0 && peek() == '`')) {
        return;
    }
    fail(std::string("unexpected '") + peek() + "'");
}

bool HxlParser::parseTypeName(HxlValue::Type& type)
{
    // Leaves both type and the cursor untouched when the word is no type, so parseProcedure() can
    // go on to read the same word as the procedure's name.
    std::string word = peekIdentifier();
    if (word == "string") {
        type = HxlValue::kString;
    } else if (word == "int") {
        type = HxlValue::kInt;
    } else if (word == "float") {
        type = HxlValue::kFloat;
    } else {
        return false;
    }
    mPos += word.size();
    return true;
}

std::unique_ptr<HxlStatement> HxlParser::parseStatement()
{
    DepthGuard guard(*this);
    skipSpace();
    // Made after the space is skipped, so the node carries the line on which the statement starts.
    // Branches that call another parse method drop this node and return that method's own.
    auto statement = newStatement(HxlStatement::kEmpty);
    if (atEnd()) {
        fail("unexpected end of text");
    }
    char c = peek();
    if (c == ';') {
        next();
        return statement;
    }
    // At the start of a statement '{' is always a block; it opens an array literal only where an
    // expression or a command word is expected.
    if (c == '{') {
        return parseBlock();
    }
    std::string word = peekIdentifier();
    if (word == "if") {
        mPos += 2;
        statement->kind = HxlStatement::kIf;
        expectChar('(');
        statement->expr = parseExpression();
        expectChar(')');
        // body[0] is the branch taken when the condition holds, and body[1] is there only if an
        // "else" follows. In "if ($a) if ($b) x; else y;" the inner call sees the "else" first, so
        // it belongs to the inner "if".
        statement->body.push_back(parseStatement());
        if (acceptKeyword("else")) {
            statement->body.push_back(parseStatement());
        }
        return statement;
    }
    if (word == "while") {
        mPos += 5;
        statement->kind = HxlStatement::kWhile;
        expectChar('(');
        statement->expr = parseExpression();
        expectChar(')');
        statement->body.push_back(parseStatement());
        return statement;
    }
    if (word == "do") {
        mPos += 2;
        statement->kind = HxlStatement::kDoWhile;
        statement->body.push_back(parseStatement());
        if (!acceptKeyword("while")) {
            fail("expected 'while'");
        }
        expectChar('(');
        statement->expr = parseExpression();
        expectChar(')');
        endSimpleStatement();
        return statement;
    }
    if (word == "for") {
        mPos += 3;
        return parseFor();
    }
    if (word == "return") {
        mPos += 6;
        statement->kind = HxlStatement::kReturn;
        // A bare "return" leaves expr null, which is how it differs from one with a value.
        if (!atStatementEnd()) {
            statement->expr = parseExpression();
        }
        endSimpleStatement();
        return statement;
    }
    if (word == "break" || word == "continue") {
        mPos += word.size();
        statement->kind = word == "break" ? HxlStatement::kBreak : HxlStatement::kContinue;
        endSimpleStatement();
        return statement;
    }
    if (word == "global") {
        mPos += 6;
        skipSpace();
        if (peekIdentifier() == "proc") {
            mPos += 4;
            return parseProcedure(true);
        }
        return parseDeclaration(true);
    }
    if (word == "proc") {
        mPos += 4;
        return parseProcedure(false);
    }
    if (word == "string" || word == "int" || word == "float") {
        // A declaration needs a variable after the type.
        size_t after = mPos + word.size();
        while (after < mText.size() && isSpace(mText[after])) {
            ++after;
        }
        // Without a '$' after the type the word is nothing special: "int $x" is a declaration,
        // "int($x)" goes on to be a call and "int x" a command.
        if (after < mText.size() && mText[after] == '$') {
            return parseDeclaration(false);
        }
    }
    // The '(' must touch the word to make a call. "print($x)" is parsed as an expression, while
    // "print ($x)" is a command with one parenthesised word.
    if (!word.empty() && peek(word.size()) != '(') {
        return parseCommand();
    }
    statement->kind = HxlStatement::kExpression;
    statement->expr = parseExpression();
    endSimpleStatement();
    return statement;
}

std::unique_ptr<HxlStatement> HxlParser::parseBlock()
{
    DepthGuard guard(*this);
    auto block = newStatement(HxlStatement::kBlock);
    expectChar('{');
    for (;;) {
        skipSpace();
        if (atEnd()) {
            fail("missing '}'");
        }
        // The closing brace is looked for before each statement, so "{}" gives a block with an
        // empty body.
        if (peek() == '}') {
            next();
            break;
        }
        block->body.push_back(parseStatement());
    }
    return block;
}

std::unique_ptr<HxlStatement> HxlParser::parseDeclaration(bool isGlobal)
{
    auto statement = newStatement(HxlStatement::kDeclaration);
    statement->isGlobal = isGlobal;
    skipSpace();
    if (!parseTypeName(statement->type)) {
        fail("expected a type");
    }
    // Each round reads one declarator. An expression never takes a comma itself, so in "int $a =
    // 1, $b" the initialiser stops after the 1 and the comma starts the next variable.
    do {
        skipSpace();
        if (peek() != '$') {
            fail("expected a variable name");
        }
        next();
        charge(sizeof(HxlDeclarator));
        HxlDeclarator declarator;
        declarator.name = readIdentifier();
        if (declarator.name.empty()) {
            fail("expected a variable name");
        }
        if (acceptChar('[')) {
            declarator.isArray = true;
            skipSpace();
            if (peek() != ']') {
                parseExpression(); // the size is a hint only
            }
            expectChar(']');
        }
        if (acceptChar('=')) {
            declarator.init = parseExpression();
        }
        statement->declarators.push_back(std::move(declarator));
    } while (acceptChar(','));
    endSimpleStatement();
    return statement;
}

std::unique_ptr<HxlStatement> HxlParser::parseProcedure(bool isGlobal)
{
    auto statement = newStatement(HxlStatement::kProcedure);
    // Taken after the statement node is charged, so treeBytes covers the procedure object and its
    // body but not the kProcedure statement that holds them.
    size_t treeStart = mTreeBytes;
    charge(sizeof(HxlProcedure));
    auto procedure = std::make_shared<HxlProcedure>();
    procedure->isGlobal = isGlobal;
    skipSpace();
    HxlValue::Type type;
    // The return type is optional. "proc int[] f()" gets the array form of int, while "proc f()"
    // keeps the returnType that HxlProcedure starts with.
    if (parseTypeName(type)) {
        procedure->returnType = type;
        if (acceptChar('[')) {
            expectChar(']');
            procedure->returnType = HxlValue::arrayType(type);
        }
        skipSpace();
    }
    procedure->name = readIdentifier();
    if (procedure->name.empty()) {
        fail("expected a procedure name");
    }
    expectChar('(');
    skipSpace();
    if (peek() != ')') {
        do {
            skipSpace();
            HxlParameter param;
            if (!parseTypeName(param.type)) {
                fail("expected a parameter type");
            }
            skipSpace();
            if (peek() != '$') {
                fail("expected a parameter name");
            }
            next();
            param.name = readIdentifier();
            if (param.name.empty()) {
                fail("expected a parameter name");
            }
            if (acceptChar('[')) {
                expectChar(']');
                param.type = HxlValue::arrayType(param.type);
            }
            procedure->params.push_back(param);
        } while (acceptChar(','));
    }
    expectChar(')');
    skipSpace();
    if (peek() != '{') {
        fail("expected '{'");
    }
    // Held by shared pointers, so whoever copies the procedure pointer keeps the body alive after
    // the statement tree has gone.
    procedure->body = std::shared_ptr<HxlStatement>(parseBlock().release());
    procedure->treeBytes = mTreeBytes - treeStart;
    statement->procedure = procedure;
    return statement;
}

std::unique_ptr<HxlStatement> HxlParser::parseFor()
{
    auto statement = newStatement(HxlStatement::kEmpty);
    expectChar('(');
    skipSpace();
    // for ($x in $array)
    if (peek() == '$') {
        // "for ($i = 0; ...)" also starts with '$', so the variable is read on trial and the
        // cursor goes back if no "in" follows. mLine must go back with mPos, since acceptKeyword()
        // may have crossed a newline that will be read again. No node is made before that point,
        // so mTreeBytes needs no undoing.
        size_t save = mPos;
        int saveLine = mLine;
        next();
        std::string name = readIdentifier();
        if (!name.empty() && acceptKeyword("in")) {
            statement->kind = HxlStatement::kForIn;
            statement->name = name;
            statement->expr = parseExpression();
            expectChar(')');
            statement->body.push_back(parseStatement());
            return statement;
        }
        mPos = save;
        mLine = saveLine;
    }
    statement->kind = HxlStatement::kFor;
    // Each of the three parts may be left out and then stays null, so "for (;;)" sets none of
    // init, expr and step.
    if (!acceptChar(';')) {
        statement->init = parseExpression();
        expectChar(';');
    }
    if (!acceptChar(';')) {
        statement->expr = parseExpression();
        expectChar(';');
    }
    if (!acceptChar(')')) {
        statement->step = parseExpression();
        expectChar(')');
    }
    statement->body.push_back(parseStatement());
    return statement;
}

std::unique_ptr<HxlStatement> HxlParser::parseCommand()
{
    auto statement = newStatement(HxlStatement::kCommand);
    statement->name = readIdentifier();
    for (;;) {
        // Space separates the words, and operators have no meaning between them: "cmd $a + 1"
        // passes three words, while "cmd ($a + 1)" passes one value.
        skipSpace();
        if (atEnd()) {
            break;
        }
        char c = peek();
        if (c == ';' || c == '}' || (mInSubstitution > 0 && c == '`')) {
            break;
        }
        if (c == ')') {
            fail("unexpected ')'");
        }
        charge(sizeof(HxlCommandWord));
        HxlCommandWord word;
        // A letter or underscore must follow the dash to make a flag, so "-5" falls through to the
        // bare word branch and becomes a number.
        if (c == '-' && isIdentStart(peek(1))) {
            next();
            word.isFlag = true;
            word.flag = readIdentifier();
        } else if (c == '"') {
            word.value = parseString();
        } else if (c == '$') {
            // Reads just the variable with its subscripts and a possible "++" or "--". Going
            // through parseExpression() instead would swallow the next words as operands.
            word.value = parsePostfix();
        } else if (c == '`') {
            word.value = parseSubstitution();
        } else if (c == '(') {
            DepthGuard guard(*this);
            next();
            word.value = parseExpression();
            expectChar(')');
        } else if (c == '{') {
            word.value = parseArrayLiteral();
        } else {
            // A bare word; one that reads wholly as a number is that number.
            size_t start = mPos;
            // The branches above have dealt with every character that ends a bare word, so at
            // least one character is read here. That keeps the outer loop moving and makes text[0]
            // valid below. Comment marks inside a word are plain characters: "a//b" is one word.
            while (!atEnd() && !endsBareWord(peek())) {
                // A number runs into the next flag: "120-attachForm".
                if (peek() == '-' && mPos > start && isIdentStart(peek(1)) && startsNumber(mText, start, mPos)) {
                    break;
                }
                next();
            }
            if (mPos - start > HxlValue::kMaxStringSize) {
                fail("word too long");
            }
            std::string text(mText.substr(start, mPos - start));
            int i = 0;
            double f = 0.0;
            if (HxlValue::parseInt(text, i)) {
                word.value = makeLiteral(HxlValue(i));
            } else if ((isDigit(text[0]) || text[0] == '-' || text[0] == '.' || text[0] == '+') &&
                       HxlValue::parseFloat(text, f)) {
                word.value = makeLiteral(HxlValue(f));
            } else {
                word.value = makeLiteral(HxlValue(text));
            }
        }
        statement->words.push_back(std::move(word));
    }
    endSimpleStatement();
    return statement;
}

std::unique_ptr<HxlExpression> HxlParser::makeLiteral(HxlValue value)
{
    // The value's own heap memory is charged here and the node by newExpression(), so a long
    // string counts by its size. This must come before the move, which empties value.
    charge(value.heapBytes());
    auto expression = newExpression(HxlExpression::kLiteral);
    expression->value = std::move(value);
    return expression;
}

void HxlParser::charge(size_t bytes)
{
    // Each block the tree takes also costs the allocator's bookkeeping.
    mTreeBytes += bytes + 16;
    if (mTreeBytes > kMaxTreeBytes) {
        fail("the script is too large");
    }
}

template <typename Node>
std::unique_ptr<Node> HxlParser::newNode(typename Node::Kind kind)
{
    // Charged before the allocation, so a node that would pass the limit is never made.
    charge(sizeof(Node));
    auto node = std::make_unique<Node>();
    node->kind = kind;
    // This is the line the cursor has reached, not always the one where the construct began. A
    // binary node gets the line of its operator, and a string spread over several lines gets that
    // of its closing quote.
    node->line = mLine;
    return node;
}

std::unique_ptr<HxlExpression> HxlParser::newExpression(HxlExpression::Kind kind)
{
    return newNode<HxlExpression>(kind);
}

std::unique_ptr<HxlStatement> HxlParser::newStatement(HxlStatement::Kind kind)
{
    return newNode<HxlStatement>(kind);
}

std::unique_ptr<HxlExpression> HxlParser::parseExpression()
{
    DepthGuard guard(*this);
    return parseAssignment();
}

std::unique_ptr<HxlExpression> HxlParser::parseAssignment()
{
    auto left = parseTernary();
    skipSpace();
    static const char* const kOps[] = {"+=", "-=", "*=", "/=", "="};
    for (const char* op : kOps) {
        if (startsWith(op) && !(op[0] == '=' && peek(1) == '=')) {
            // Checked on the finished left side, so "$a + 1 = 2" is refused. Parentheses leave no
            // node of their own, so "($a) = 2" is accepted.
            if (left->kind != HxlExpression::kVariable && left->kind != HxlExpression::kIndex) {
                fail("cannot assign to this expression");
            }
            mPos += std::strlen(op);
            auto assign = newExpression(HxlExpression::kAssign);
            assign->name = op;
            // A compound form stores its arithmetic operator and plain "=" stores kSet, so "$a +=
            // 2" is a kAssign node with kAdd.
            assign->op = op[0] == '+'   ? HxlOp::kAdd
                         : op[0] == '-' ? HxlOp::kSub
                         : op[0] == '*' ? HxlOp::kMul
                         : op[0] == '/' ? HxlOp::kDiv
                                        : HxlOp::kSet;
            assign->a = std::move(left);
            // Parsing the right side as a full expression groups assignments from the right: "$a =
            // $b = 3" sets $b first and then $a.
            assign->b = parseExpression();
            return assign;
        }
    }
    return left;
}

std::unique_ptr<HxlExpression> HxlParser::parseTernary()
{
    auto condition = parseBinary(0);
    skipSpace();
    if (peek() == '?') {
        next();
        auto ternary = newExpression(HxlExpression::kTernary);
        ternary->a = std::move(condition);
        ternary->b = parseExpression();
        expectChar(':');
        // The last branch is again a full expression, so "$a ? 1 : $b ? 2 : 3" puts the second
        // choice inside the first one's c.
        ternary->c = parseExpression();
        return ternary;
    }
    return condition;
}

std::unique_ptr<HxlExpression> HxlParser::parseBinary(int level)
{
    // Ordered from loosest to tightest. Each level takes its operands from the next one, so in "1
    // + 2 * 3" the right side of "+" comes back as the whole product.
    static const std::vector<std::vector<const char*>> kLevels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level >= static_cast<int>(kLevels.size())) {
        return parseUnary();
    }
    auto left = parseBinary(level + 1);
    // Each operator of a chain nests the tree one level deeper.
    int chained = 0;
    for (;;) {
        skipSpace();
        const char* found = nullptr;
        for (const char* op : kLevels[level]) {
            if (startsWith(op)) {
                // Keep "+=", "-=", "++" and the like for the callers.
                size_t n = std::strlen(op);
                char after = peek(n);
                // A one-character operator is passed over when it is really the start of a longer
                // one: in "$a += 1" the '+' is left for parseAssignment(). "5 - -1" still
                // subtracts, because the space parts the two signs.
                if (n == 1 && (after == '=' || ((op[0] == '+' || op[0] == '-') && after == op[0]))) {
                    continue;
                }
                found = op;
                break;
            }
        }
        if (!found) {
            // Gives back the levels this chain added, so that what follows it starts from the
            // caller's depth.
            mDepth -= chained;
            return left;
        }
        // The loop does not recurse for the left side, so the chain is counted by hand. In "1 + 2
        // + 3 + 4" the first sum lies three nodes down, and code that walks or destroys the tree
        // recursively goes as deep.
        if (++mDepth > kMaxDepth) {
            fail("nesting too deep");
        }
        ++chained;
        mPos += std::strlen(found);
        auto binary = newExpression(HxlExpression::kBinary);
        binary->name = found;
        binary->op = binaryOp(found);
        binary->a = std::move(left);
        DepthGuard guard(*this);
        binary->b = parseBinary(level + 1);
        // The tree so far becomes the left operand of the next operator, so "10 - 4 - 3" is (10 -
        // 4) - 3 and gives 3.
        left = std::move(binary);
    }
}

std::unique_ptr<HxlExpression> HxlParser::parseUnary()
{
    DepthGuard guard(*this);
    skipSpace();
    if ((peek() == '+' && peek(1) == '+') || (peek() == '-' && peek(1) == '-')) {
        std::string op(mText.substr(mPos, 2));
        mPos += 2;
        auto increment = newExpression(HxlExpression::kIncrement);
        increment->name = op;
        increment->op = op[0] == '+' ? HxlOp::kIncrement : HxlOp::kDecrement;
        increment->prefix = true;
        // Takes a postfix expression and not a unary one, then checks its kind: "++$a[0]" passes,
        // while "++$a++" fails because its operand is already an increment.
        increment->a = parsePostfix();
        if (increment->a->kind != HxlExpression::kVariable && increment->a->kind != HxlExpression::kIndex) {
            fail("cannot increment this expression");
        }
        return increment;
    }
    if (peek() == '!' || peek() == '-' || peek() == '+') {
        char op = next();
        auto unary = newExpression(HxlExpression::kUnary);
        unary->name = std::string(1, op);
        unary->op = op == '!' ? HxlOp::kNot : (op == '-' ? HxlOp::kNegate : HxlOp::kPlus);
        // Recurses so that signs can be stacked, as in "!-$a". A negative number in an expression
        // is thus a negation applied to a positive literal.
        unary->a = parseUnary();
        return unary;
    }
    return parsePostfix();
}

std::unique_ptr<HxlExpression> HxlParser::parsePostfix()
{
    auto expression = parsePrimary();
    for (;;) {
        // No space is skipped here, so the '[' must touch what it indexes. parseVariable() has
        // already taken the first subscript; this loop adds further ones, so "$a[1][2]" becomes an
        // index of an index.
        if (peek() == '[') {
            next();
            auto index = newExpression(HxlExpression::kIndex);
            index->a = std::move(expression);
            index->b = parseExpression();
            expectChar(']');
            expression = std::move(index);
            continue;
        }
        break;
    }
    // Space is skipped only to look for "++" or "--". If neither is there, mPos and mLine go back
    // together, otherwise newlines read a second time would be counted twice.
    size_t save = mPos;
    int saveLine = mLine;
    skipSpace();
    if ((expression->kind == HxlExpression::kVariable || expression->kind == HxlExpression::kIndex) &&
        ((peek() == '+' && peek(1) == '+') || (peek() == '-' && peek(1) == '-'))) {
        auto increment = newExpression(HxlExpression::kIncrement);
        increment->name = std::string(mText.substr(mPos, 2));
        increment->op = increment->name[0] == '+' ? HxlOp::kIncrement : HxlOp::kDecrement;
        mPos += 2;
        increment->a = std::move(expression);
        return increment;
    }
    mPos = save;
    mLine = saveLine;
    return expression;
}

std::unique_ptr<HxlExpression> HxlParser::parsePrimary()
{
    skipSpace();
    char c = peek();
    if (atEnd()) {
        fail("unexpected end of text");
    }
    if (c == '"') {
        return parseString();
    }
    if (c == '$') {
        return parseVariable();
    }
    if (c == '`') {
        return parseSubstitution();
    }
    if (c == '{') {
        return parseArrayLiteral();
    }
    if (c == '(') {
        next();
        auto inner = parseExpression();
        expectChar(')');
        // Returns the inner node itself; grouping shows only in the shape of the tree.
        return inner;
    }
    if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
        return parseNumber();
    }
    if (isIdentStart(c)) {
        int line = mLine;
        std::string name = readIdentifier();
        if (peek() == '(') {
            next();
            auto call = newExpression(HxlExpression::kCall);
            call->line = line;
            call->name = name;
            skipSpace();
            if (peek() != ')') {
                do {
                    call->args.push_back(parseExpression());
                } while (acceptChar(','));
            }
            expectChar(')');
            return call;
        }
        // These words become 1 and 0 only within expressions. In a command, "on" as a bare word
        // goes through parseCommand()'s own branch and stays a string.
        if (name == "true" || name == "on" || name == "yes") {
            return makeLiteral(HxlValue(1));
        }
        if (name == "false" || name == "off" || name == "no") {
            return makeLiteral(HxlValue(0));
        }
        fail("unexpected word '" + name + "'");
    }
    // fail() always throws, so control never runs off the end without a return value.
    fail(std::string("unexpected '") + c + "'");
}

std::unique_ptr<HxlExpression> HxlParser::parseString()
{
    int line = mLine;
    next(); // opening quote
    std::string text;
    for (;;) {
        if (atEnd()) {
            // Reports the line of the opening quote; by now mLine may be far below it, since a
            // string may run over several lines.
            mLine = line;
            fail("unterminated string");
        }
        // Tested before each character, the closing quote included, so a string of exactly
        // kMaxStringSize is accepted and one character more is refused.
        if (text.size() > HxlValue::kMaxStringSize) {
            mLine = line;
            fail("string too long");
        }
        char c = next();
        if (c == '"') {
            break;
        }
        if (c == '\\') {
            if (atEnd()) {
                mLine = line;
                fail("unterminated string");
            }
            char e = next();
            switch (e) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            default:
                text += e;
                break;
            }
            continue;
        }
        text += c;
    }
    return makeLiteral(HxlValue(std::move(text)));
}

std::unique_ptr<HxlExpression> HxlParser::parseVariable()
{
    next(); // '$'
    auto variable = newExpression(HxlExpression::kVariable);
    variable->name = readIdentifier();
    if (variable->name.empty()) {
        fail("expected a variable name after '$'");
    }
    if (peek() == '[') {
        next();
        auto index = newExpression(HxlExpression::kIndex);
        index->a = std::move(variable);
        index->b = parseExpression();
        expectChar(']');
        return index;
    }
    return variable;
}

std::unique_ptr<HxlExpression> HxlParser::parseSubstitution()
{
    DepthGuard guard(*this);
    // The same character opens and closes a substitution, so an inner one could not be told from
    // the end of the outer one.
    if (mInSubstitution > 0) {
        fail("nested '`'");
    }
    next(); // opening back quote
    auto substitution = newExpression(HxlExpression::kSubstitution);
    // While this is above zero, the statement methods treat '`' as an end. It must be raised
    // before parseStatement() and lowered before the closing quote is looked for.
    ++mInSubstitution;
    skipSpace();
    if (peek() == '`') {
        // Without this check parseStatement() would take the closing quote for an opening one and
        // report a nested substitution.
        fail("empty '`' command");
    }
    substitution->statement = parseStatement();
    --mInSubstitution;
    skipSpace();
    if (peek() != '`') {
        fail("missing closing '`'");
    }
    next();
    return substitution;
}

std::unique_ptr<HxlExpression> HxlParser::parseArrayLiteral()
{
    DepthGuard guard(*this);
    next(); // '{'
    auto array = newExpression(HxlExpression::kArrayLiteral);
    skipSpace();
    // "{}" gives an array with no elements. After a comma another expression must follow, so "{1,
    // 2,}" is a syntax error.
    if (peek() != '}') {
        do {
            array->args.push_back(parseExpression());
        } while (acceptChar(','));
    }
    expectChar('}');
    return array;
}

std::unique_ptr<HxlExpression> HxlParser::parseNumber()
{
    size_t start = mPos;
    while (isDigit(peek())) {
        next();
    }
    bool isFloat = false;
    if (peek() == '.') {
        isFloat = true;
        next();
        while (isDigit(peek())) {
            next();
        }
    }
    // The 'e' belongs to the number only if a digit follows, with or without a sign. "1e-3" is
    // read whole, while "2e" stops after the 2 and leaves the 'e' to the caller.
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && isDigit(peek(2))))) {
        isFloat = true;
        next();
        next();
        while (isDigit(peek())) {
            next();
        }
    }
    std::string text(mText.substr(start, mPos - start));
    if (!isFloat) {
        int value = 0;
        // Whole digits that parseInt() does not accept fall through and are read as a float.
        if (HxlValue::parseInt(text, value)) {
            return makeLiteral(HxlValue(value));
        }
    }
    double value = 0.0;
    HxlValue::parseFloat(text, value);
    return makeLiteral(HxlValue(value));
}

} // namespace hoxa
