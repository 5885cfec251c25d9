// A CTRL dynamic array: an ordered list of values that it owns, with a cursor for walking it.
#pragma once

#include <cstddef>

#include "SlotStorage.hxx"
#include "Variable.hxx"

class PLATFORM_API DynVar : public Variable {
  public:
    explicit DynVar(VariableType elementType = NOTYPE_VAR);
    DynVar(const DynVar& rhs);  // deep copy; the copy's cursor is at the start
    DynVar& operator=(const DynVar& rhs);
    // Converts: a dynamic array (also inside an anytype) is copied deeply; anything else
    // gives the empty list.
    DynVar& operator=(const Variable& rhs);
    ~DynVar() override;

    PLATFORM_HOST_ONLY VariableType getElementType() const { return elementType_; }
    PVSSulong getArrayLength() const { return static_cast<PVSSulong>(size()); }

    // Both take ownership of value; a null value is refused (false) and nothing changes.
    // Appending is inline: sequences are built one appended char at a time.
    bool append(Variable* value) {
        if (!value)
            return false;
        if (end_ == capacity_)
            growBack();
        slots_[end_++] = value;
        return true;
    }
    bool insertAsFirst(Variable* value);
    // Takes ownership of value and puts it at index (from 1; length + 1 appends), moving the
    // elements after it once; a null value or an index outside 1 to length + 1 is refused.
    PLATFORM_HOST_ONLY bool insertAt(PVSSulong index, Variable* value);
    // Removes the element at index (from 1) and hands it to the caller; null outside the
    // list. The first element goes without moving the others.
    PLATFORM_HOST_ONLY Variable* takeAt(PVSSulong index);
    // Puts value (owned from now on) at a position counted from 1 in place of the element
    // there, which is given back to the caller; null, and value not taken, outside the list.
    PLATFORM_HOST_ONLY Variable* replaceAt(PVSSulong index, Variable* value) {
        if (!value || index == 0 || index > size())
            return nullptr;
        Variable* old = slots_[head_ + index - 1];
        slots_[head_ + index - 1] = value;
        return old;
    }
    // Appends a copy of value.
    PLATFORM_HOST_ONLY bool append(const Variable& value) { return append(value.clone()); }

    // Cursor walk: the first element, then each next one; null after the last.
    Variable* getFirst();
    Variable* getNext();
    Variable* getFirstVar() { return getFirst(); }
    Variable* getNextVar() { return getNext(); }

    // The element at a position counted from 1; null outside 1 to getArrayLength().
    Variable* operator[](PVSSulong index) const {
        if (index == 0 || index > size())
            return nullptr;
        return slots_[head_ + index - 1];
    }

    PLATFORM_HOST_ONLY void clear();
    PLATFORM_HOST_ONLY void reserve(std::size_t n);

    Variable* clone() const override;

  private:
    std::size_t size() const { return end_ - head_; }
    // Storage for a list that gets its first element: room for a few elements at once, so that
    // short lists grow without reallocating, and free slots in front of the first element.
    void startStorage(std::size_t capacity);
    // Room for one more element at the back: the storage grows, the elements keep their slots.
    void growBack();
    // Moves the elements into a new block of capacityFor(capacity) slots, the first at slot head.
    void moveTo(std::size_t capacity, std::size_t head);
    void copyFrom(const DynVar& rhs);

    VariableType elementType_;
    // The elements are slots_[head_] to slots_[end_ - 1], owned; the slots before head_ are
    // free, so that putting a header in front of a finished list does not move the whole list.
    // The block holds capacity_ slots and comes from the slot storage of SlotStorage.hxx.
    Variable** slots_ = nullptr;
    std::size_t head_ = 0;
    std::size_t end_ = 0;
    std::size_t capacity_ = 0;
    std::size_t cursor_ = 0;  // counted from the first element
};
