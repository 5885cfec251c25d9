// A group of an answer's items.
#pragma once

#include "Variable.hxx"

// Assumed of the platform beyond the listed interface
class AnswerItem {  // the type of a group's items, whose name is not listed
  public:
    const Variable* getValuePtr() const;  // "the answer item's value" is listed, its name is not
};

class AnswerGroup {
  public:
    AnswerItem* getFirstItem();  // null for a group without items
};
