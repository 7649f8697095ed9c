#include "hxl/HxlAst.h"

namespace hoxa {

namespace {

// Moves a child onto the list of what is still to be freed; when the list
// cannot grow, the child goes at once (the parser bounds how deep a tree
// can be, so that stays safe).
template <typename T>
void takeChild(std::vector<std::unique_ptr<T>>& pending, std::unique_ptr<T>& child)
{
    if (!child) {
        return;
    }
    try {
        pending.push_back(std::move(child));
    } catch (...) {
        child.reset();
    }
}

void takeChildren(std::vector<std::unique_ptr<HxlExpression>>& pending, HxlExpression& expression)
{
    takeChild(pending, expression.a);
    takeChild(pending, expression.b);
    takeChild(pending, expression.c);
    for (auto& arg : expression.args) {
        takeChild(pending, arg);
    }
    expression.args.clear();
}

void takeChildren(std::vector<std::unique_ptr<HxlStatement>>& pending, HxlStatement& statement)
{
    for (auto& child : statement.body) {
        takeChild(pending, child);
    }
    statement.body.clear();
}

template <typename T>
void freeChildren(T& root)
{
    std::vector<std::unique_ptr<T>> pending;
    takeChildren(pending, root);
    while (!pending.empty()) {
        std::unique_ptr<T> node = std::move(pending.back());
        pending.pop_back();
        takeChildren(pending, *node);
    }
}

} // namespace

HxlExpression::~HxlExpression()
{
    freeChildren(*this);
}

HxlStatement::~HxlStatement()
{
    freeChildren(*this);
}

} // namespace hoxa
