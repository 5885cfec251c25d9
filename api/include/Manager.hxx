// The datapoint services of a manager: resolving an element name and asking for its value.
#pragma once

#include "DpIdentifier.hxx"

class ManagerIdentifier;
class WaitForAnswer;

class Manager {
  public:
    static const ManagerIdentifier eventId;  // the event manager

    // True and id filled in when name names a datapoint element.
    static bool getId(const char* name, DpIdentifier& id);
    // Sends a request for id's value to mgr; the answer reaches wait->callBack(). With del 1
    // the platform takes wait over. The result is not used.
    static bool dpGet(const DpIdentifier& id, const ManagerIdentifier& mgr, WaitForAnswer* wait,
                      unsigned int del);
};
