// Base of the objects that receive the event manager's answer to a datapoint request.
#pragma once

#include "PlatformApi.hxx"

class DpMsgAnswer;

class PLATFORM_API WaitForAnswer {
  public:
    WaitForAnswer() = default;
    WaitForAnswer(const WaitForAnswer&) = delete;
    WaitForAnswer& operator=(const WaitForAnswer&) = delete;
    virtual ~WaitForAnswer();
    // The class name, for diagnostics of the answer queue.
    virtual const char* isA() const;
    // Called once with the answer to the request that this object was passed with.
    virtual void callBack(DpMsgAnswer& answer) = 0;
};
