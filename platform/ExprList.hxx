// The argument list of a CTRL call: expressions in call order, with a cursor.
#pragma once

#include <memory>
#include <vector>

#include "CtrlExpr.hxx"

class PLATFORM_API ExprList {
  public:
    ExprList() = default;
    ExprList(const ExprList&) = delete;
    ExprList& operator=(const ExprList&) = delete;
    ~ExprList();

    // Takes ownership of expr.
    PLATFORM_HOST_ONLY void append(CtrlExpr* expr);
    PVSSulong getNumberOfItems() const { return static_cast<PVSSulong>(items_.size()); }
    // The first expression, then each next one; null after the last.
    CtrlExpr* getFirst();
    CtrlExpr* getNext();

  private:
    std::vector<std::unique_ptr<CtrlExpr>> items_;
    std::size_t cursor_ = 0;
};
