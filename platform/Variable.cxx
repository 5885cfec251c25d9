// Default conversion hooks of the value base class: no reading of any kind.
#include "Variable.hxx"

bool Variable::toInteger(std::int32_t&) const {
    return false;
}
bool Variable::toDouble(double&) const {
    return false;
}
bool Variable::toText(std::string&) const {
    return false;
}
bool Variable::toBit(bool&) const {
    return false;
}
