// The answer to a datapoint request: groups of items, in order, with a cursor for walking them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "AnswerGroup.hxx"

class PLATFORM_API DpMsgAnswer {
  public:
    DpMsgAnswer();
    DpMsgAnswer(const DpMsgAnswer&) = delete;
    DpMsgAnswer& operator=(const DpMsgAnswer&) = delete;
    ~DpMsgAnswer();

    // Takes ownership of group; a null group is refused (false) and nothing changes.
    PLATFORM_HOST_ONLY bool appendGroup(AnswerGroup* group);
    PLATFORM_HOST_ONLY std::size_t getNumberOfGroups() const { return groups_.size(); }
    // Cursor walk: the first group, then each next one; null after the last (and for an
    // answer without groups).
    AnswerGroup* getFirstGroup();
    AnswerGroup* getNextGroup();

  private:
    std::vector<std::unique_ptr<AnswerGroup>> groups_;
    std::size_t cursor_ = 0;  // the group that getNextGroup returns
};
