// One item of an answer: a datapoint element's identifier and, when it has one, its value.
#pragma once

#include <memory>

#include "DpIdentifier.hxx"
#include "Variable.hxx"

class PLATFORM_API AnswerItem {
  public:
    // Takes ownership of value; null: the item carries no value.
    explicit AnswerItem(DpIdentifier id, Variable* value = nullptr);
    AnswerItem(const AnswerItem&) = delete;
    AnswerItem& operator=(const AnswerItem&) = delete;
    ~AnswerItem();

    PLATFORM_HOST_ONLY const DpIdentifier& getDpIdentifier() const { return id_; }
    // The item's value, owned by the item; null when it carries none.
    const Variable* getValuePtr() const { return value_.get(); }
    // Replaces the value; takes ownership (null removes it).
    PLATFORM_HOST_ONLY void setValue(Variable* value) { value_.reset(value); }

  private:
    DpIdentifier id_;
    std::unique_ptr<Variable> value_;
};
