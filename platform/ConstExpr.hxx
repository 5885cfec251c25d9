// A CTRL expression whose value is fixed: what a literal argument or a variable evaluates to.
#pragma once

#ifdef TARVO_EXTENSION_BUILD
#error "a service of the platform stand-in, not part of the platform interface"
#endif

#include <memory>

#include "CtrlExpr.hxx"
#include "Variable.hxx"

class PLATFORM_API ConstExpr : public CtrlExpr {
  public:
    // Takes ownership of value; a null value stands for "no value" and evaluates to an empty
    // anytype, so evaluation never yields null.
    explicit ConstExpr(Variable* value);
    ~ConstExpr() override;
    const Variable* evaluate(CtrlThread* thread) const override;

  private:
    std::unique_ptr<Variable> value_;
};
