// One item of an answer, owning its value.
#include "AnswerItem.hxx"

#include <utility>

AnswerItem::AnswerItem(DpIdentifier id, Variable* value) : id_(std::move(id)), value_(value) {}

AnswerItem::~AnswerItem() = default;
