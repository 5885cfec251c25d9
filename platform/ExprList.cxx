// Argument expressions of a CTRL call: the list, its cursor and the constant expression.
#include "ExprList.hxx"

#include "AnyTypeVar.hxx"
#include "ConstExpr.hxx"

CtrlExpr::~CtrlExpr() = default;

ConstExpr::ConstExpr(Variable* value) : value_(value ? value : new AnyTypeVar()) {}

ConstExpr::~ConstExpr() = default;

const Variable* ConstExpr::evaluate(CtrlThread*) const {
    return value_.get();
}

ExprList::~ExprList() = default;

void ExprList::append(CtrlExpr* expr) {
    if (expr)
        items_.emplace_back(expr);
}

CtrlExpr* ExprList::getFirst() {
    cursor_ = 0;
    return items_.empty() ? nullptr : items_[0].get();
}

CtrlExpr* ExprList::getNext() {
    if (cursor_ < items_.size())
        ++cursor_;
    return cursor_ < items_.size() ? items_[cursor_].get() : nullptr;
}
