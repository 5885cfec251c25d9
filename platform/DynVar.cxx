// A CTRL dynamic array that owns its elements.
#include "DynVar.hxx"

DynVar::DynVar(VariableType elementType)
    : Variable(elementType + DYN_OFFSET), elementType_(elementType) {}

DynVar::DynVar(const DynVar& rhs) : Variable(rhs), elementType_(rhs.elementType_) { copyFrom(rhs); }

DynVar& DynVar::operator=(const DynVar& rhs) {
    if (this != &rhs) copyFrom(rhs);
    return *this;
}

DynVar& DynVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    if (v == this) return *this;
    if (v && isDynType(v->isA())) {
        copyFrom(*static_cast<const DynVar*>(v));
    } else {
        clear();
    }
    return *this;
}

DynVar::~DynVar() { clear(); }

void DynVar::copyFrom(const DynVar& rhs) {
    // Build the copy first: rhs may be an element of this list.
    std::vector<Variable*> copy;
    copy.reserve(rhs.items_.size());
    for (const Variable* v : rhs.items_) copy.push_back(v->clone());
    clear();
    items_.swap(copy);
    cursor_ = 0;
}

bool DynVar::append(Variable* value) {
    if (!value) return false;
    items_.push_back(value);
    return true;
}

bool DynVar::insertAsFirst(Variable* value) {
    if (!value) return false;
    items_.insert(items_.begin(), value);
    return true;
}

Variable* DynVar::getFirst() {
    cursor_ = 0;
    return items_.empty() ? nullptr : items_[0];
}

Variable* DynVar::getNext() {
    if (cursor_ < items_.size()) ++cursor_;
    return cursor_ < items_.size() ? items_[cursor_] : nullptr;
}

Variable* DynVar::operator[](PVSSulong index) const {
    if (index == 0 || index > items_.size()) return nullptr;
    return items_[index - 1];
}

void DynVar::clear() {
    for (Variable* v : items_) delete v;
    items_.clear();
    cursor_ = 0;
}

void DynVar::reserve(std::size_t n) { items_.reserve(n); }

Variable* DynVar::clone() const { return new DynVar(*this); }
