// A CTRL dynamic array: an ordered list of values that it owns.
#pragma once

#include "Variable.hxx"

class DynVar : public Variable {
  public:
    DynVar(VariableType elementType);        // NOTYPE_VAR: an empty list
    DynVar(const DynVar& rhs);               // a copy that the caller only reads
    DynVar& operator=(const Variable& rhs);  // converts the value to a list
    ~DynVar() override;

    // The value belongs to the list from then on.
    void append(Variable* value);
    void insertAsFirst(Variable* value);

    PVSSulong getArrayLength();
    // The elements in order, the cursor kept in the list; null after the last.
    Variable* getFirstVar();
    Variable* getNextVar();
    Variable* getFirst();
    Variable* getNext();
    Variable* operator[](PVSSulong index);  // counted from 1

    // Assumed of the platform beyond the listed interface
    // DynVar(elementType) takes any element type: CHAR_VAR for a DYNCHAR_VAR result.
    PVSSulong getArrayLength() const;             // readers take the tables they only read as const
    Variable* operator[](PVSSulong index) const;  //   (as above)
};
