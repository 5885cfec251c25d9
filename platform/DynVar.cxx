// A CTRL dynamic array that owns its elements.
#include "DynVar.hxx"

#include <algorithm>
#include <cstring>

namespace {
// Free slots kept in front of the first element: enough for a two-byte header.
constexpr std::size_t kFrontRoom = 2;
// The least number of elements a list has room for once it has one.
constexpr std::size_t kFirstSlots = 6;
// Short lists grow four times over, long ones double: a sequence of a few hundred chars, made
// one char at a time, moves its elements three times on its way instead of five.
constexpr std::size_t kShortList = slots::kLargestKept / 4;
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
    const std::size_t n = rhs.size();
    Variable** copy = nullptr;
    std::size_t capacity = 0;
    if (n != 0) {
        capacity = slots::capacityFor(n);
        copy = slots::allocate(n);
        std::size_t made = 0;
        try {
            for (; made < n; ++made)
                copy[made] = rhs.slots_[rhs.head_ + made]->clone();
        } catch (...) {
            for (std::size_t i = 0; i < made; ++i)
                delete copy[i];
            slots::release(copy, capacity);
            throw;
        }
    }
    clear();
    slots_ = copy;
    capacity_ = capacity;
    head_ = 0;
    end_ = n;
    cursor_ = 0;
}

void DynVar::startStorage(std::size_t capacity) {
    const std::size_t want = kFrontRoom + std::max(capacity, kFirstSlots);
    slots_ = slots::allocate(want);
    capacity_ = slots::capacityFor(want);
    head_ = kFrontRoom;
    end_ = kFrontRoom;
}

void DynVar::moveTo(std::size_t capacity, std::size_t head) {
    Variable** block = slots::allocate(capacity);
    const std::size_t n = size();
    if (n != 0)
        std::memcpy(block + head, slots_ + head_, n * slots::kSlotBytes);
    slots::release(slots_, capacity_);
    slots_ = block;
    capacity_ = slots::capacityFor(capacity);
    head_ = head;
    end_ = head + n;
}

void DynVar::growBack() {
    if (!slots_) {
        startStorage(1);
        return;
    }
    moveTo((capacity_ < kShortList ? 4 : 2) * capacity_, head_);
}

bool DynVar::insertAsFirst(Variable* value) {
    if (!value)
        return false;
    if (!slots_)
        startStorage(1);
    if (head_ == 0) {
        // Make room for this and further inserts at the front with one move of the list.
        const std::size_t room = std::max(kFrontRoom, size() / 2);
        moveTo(std::max(capacity_, room + size() + 1), room);
    }
    slots_[--head_] = value;
    return true;
}

bool DynVar::insertAt(PVSSulong index, Variable* value) {
    if (!value || index == 0 || index > size() + 1)
        return false;
    if (index == 1)
        return insertAsFirst(value);
    if (index == size() + 1)
        return append(value);
    if (end_ == capacity_)
        growBack();
    Variable** at = slots_ + head_ + (index - 1);
    std::memmove(at + 1, at, (end_ - (head_ + index - 1)) * slots::kSlotBytes);
    *at = value;
    ++end_;
    return true;
}

Variable* DynVar::takeAt(PVSSulong index) {
    if (index == 0 || index > size())
        return nullptr;
    Variable** at = slots_ + head_ + (index - 1);
    Variable* taken = *at;
    if (index == 1) {
        ++head_;
    } else {
        std::memmove(at, at + 1, (end_ - (head_ + index)) * slots::kSlotBytes);
        --end_;
    }
    if (cursor_ > 0 && cursor_ >= index - 1)
        --cursor_;
    return taken;
}

Variable* DynVar::getFirst() {
    cursor_ = 0;
    return size() == 0 ? nullptr : slots_[head_];
}

Variable* DynVar::getNext() {
    if (cursor_ < size())
        ++cursor_;
    return cursor_ < size() ? slots_[head_ + cursor_] : nullptr;
}

void DynVar::clear() {
    for (std::size_t i = head_; i < end_; ++i)
        delete slots_[i];
    slots::release(slots_, capacity_);
    slots_ = nullptr;
    capacity_ = 0;
    head_ = 0;
    end_ = 0;
    cursor_ = 0;
}

void DynVar::reserve(std::size_t n) {
    if (!slots_) {
        startStorage(n);
        return;
    }
    if (capacity_ - head_ < n)
        moveTo(head_ + n, head_);
}

Variable* DynVar::clone() const {
    return new DynVar(*this);
}
