// Base of the answer objects of datapoint requests.
#include "WaitForAnswer.hxx"

WaitForAnswer::~WaitForAnswer() = default;

const char* WaitForAnswer::isA() const {
    return "WaitForAnswer";
}
