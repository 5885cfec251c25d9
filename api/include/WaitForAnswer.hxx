// The base of the objects that receive the answer to a datapoint request. Its isA, which the
// extension neither calls nor overrides, is not declared here.
#pragma once

class DpMsgAnswer;

class WaitForAnswer {
  public:
    WaitForAnswer();
    virtual ~WaitForAnswer();
    virtual void callBack(DpMsgAnswer& answer) = 0;
};
