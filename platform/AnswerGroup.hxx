// A group of answer items, in the order they were appended, with a cursor for walking them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "AnswerItem.hxx"

class PLATFORM_API AnswerGroup {
  public:
    AnswerGroup();
    AnswerGroup(const AnswerGroup&) = delete;
    AnswerGroup& operator=(const AnswerGroup&) = delete;
    ~AnswerGroup();

    // Takes ownership of item; a null item is refused (false) and nothing changes.
    PLATFORM_HOST_ONLY bool appendItem(AnswerItem* item);
    PLATFORM_HOST_ONLY std::size_t getNumberOfItems() const { return items_.size(); }
    // Cursor walk: the first item, then each next one; null after the last (and for an empty
    // group).
    AnswerItem* getFirstItem();
    AnswerItem* getNextItem();

  private:
    std::vector<std::unique_ptr<AnswerItem>> items_;
    std::size_t cursor_ = 0;  // the item that getNextItem returns
};
