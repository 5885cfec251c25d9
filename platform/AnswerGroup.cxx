// A group of answer items and its cursor.
#include "AnswerGroup.hxx"

// Owns the items and walks them with a single cursor, so two walks of one group cannot overlap;
// getFirstItem restarts the walk.
AnswerGroup::AnswerGroup() = default;

AnswerGroup::~AnswerGroup() = default;

bool AnswerGroup::appendItem(AnswerItem* item) {
    if (!item)
        return false;
    items_.emplace_back(item);
    return true;
}

AnswerItem* AnswerGroup::getFirstItem() {
    cursor_ = 0;
    return getNextItem();
}

AnswerItem* AnswerGroup::getNextItem() {
    if (cursor_ >= items_.size())
        return nullptr;
    return items_[cursor_++].get();
}
