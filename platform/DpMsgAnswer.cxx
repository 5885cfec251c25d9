// The answer to a datapoint request and its cursor.
#include "DpMsgAnswer.hxx"

// Owns the groups and walks them with one cursor, which starts at the first group; each group
// keeps its own cursor for its items.
DpMsgAnswer::DpMsgAnswer() = default;

DpMsgAnswer::~DpMsgAnswer() = default;

bool DpMsgAnswer::appendGroup(AnswerGroup* group) {
    if (!group)
        return false;
    groups_.emplace_back(group);
    return true;
}

AnswerGroup* DpMsgAnswer::getFirstGroup() {
    cursor_ = 0;
    return getNextGroup();
}

AnswerGroup* DpMsgAnswer::getNextGroup() {
    if (cursor_ >= groups_.size())
        return nullptr;
    return groups_[cursor_++].get();
}
