// Status readback: the ingress status request and the callback that logs its answer.
#pragma once

#include <DpMsgAnswer.hxx>
#include <TextVar.hxx>
#include <WaitForAnswer.hxx>

namespace tarvo {

// Resolves the element name dpe and asks the event manager for its value; the answer is
// logged on stderr when it comes. Lines on stderr tell each step.
void requestIngressStatus(const TextVar& dpe);

// Receives the answer of a status request and logs its first value.
class OxTarvo_WaitForAnswer : public WaitForAnswer {
  public:
    ~OxTarvo_WaitForAnswer() override;
    void callBack(DpMsgAnswer& answer) override;
};

}  // namespace tarvo
