// The answer to a datapoint request.
#pragma once

#include "AnswerGroup.hxx"

class DpMsgAnswer {
  public:
    AnswerGroup* getFirstGroup();  // null for an answer without groups
};
