// A CTRL dynamic array that owns its elements.
#include "DynVar.hxx"

#include <algorithm>

namespace {
// Free slots kept in front of the first element: enough for a two-byte header.
constexpr std::size_t kFrontRoom = 2;
// The least number of elements a list has room for once it has one.
constexpr std::size_t kFirstSlots = 6;
}  // namespace

DynVar::DynVar(VariableType elementType)
    : Variable(elementType + DYN_OFFSET), elementType_(elementType) {}

DynVar::DynVar(const DynVar& rhs) : Variable(rhs), elementType_(rhs.elementType_) {
    copyFrom(rhs);
}

DynVar& DynVar::operator=(const DynVar& rhs) {
    if (this != &rhs)
        copyFrom(rhs);
    return *this;
}

DynVar& DynVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    if (v == this)
        return *this;
    if (v && isDynType(v->isA())) {
        copyFrom(*static_cast<const DynVar*>(v));
    } else {
        clear();
    }
    return *this;
}

DynVar::~DynVar() {
    clear();
}

void DynVar::copyFrom(const DynVar& rhs) {
    // Build the copy first: rhs may be an element of this list.
    std::vector<Variable*> copy;
    copy.reserve(rhs.size());
    for (std::size_t i = rhs.head_; i < rhs.items_.size(); ++i)
        copy.push_back(rhs.items_[i]->clone());
    clear();
    items_.swap(copy);
    head_ = 0;
    cursor_ = 0;
}

void DynVar::startStorage(std::size_t capacity) {
    items_.reserve(kFrontRoom + std::max(capacity, kFirstSlots));
    items_.assign(kFrontRoom, nullptr);
    head_ = kFrontRoom;
}

bool DynVar::insertAsFirst(Variable* value) {
    if (!value)
        return false;
    if (items_.empty())
        startStorage(1);
    if (head_ == 0) {
        // Make room for this and further inserts at the front with one move of the list.
        const std::size_t room = std::max(kFrontRoom, size() / 2);
        items_.insert(items_.begin(), room, nullptr);
        head_ = room;
    }
    items_[--head_] = value;
    return true;
}

Variable* DynVar::getFirst() {
    cursor_ = 0;
    return size() == 0 ? nullptr : items_[head_];
}

Variable* DynVar::getNext() {
    if (cursor_ < size())
        ++cursor_;
    return cursor_ < size() ? items_[head_ + cursor_] : nullptr;
}

void DynVar::clear() {
    for (std::size_t i = head_; i < items_.size(); ++i)
        delete items_[i];
    items_.clear();
    head_ = 0;
    cursor_ = 0;
}

void DynVar::reserve(std::size_t n) {
    if (items_.empty()) {
        startStorage(n);
        return;
    }
    items_.reserve(head_ + n);
}

Variable* DynVar::clone() const {
    return new DynVar(*this);
}
