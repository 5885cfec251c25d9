// The ingress status request: resolve an element name, ask the event manager for its value,
// and log the answer when it comes.
#include "status/Status.hxx"

#include <AnswerGroup.hxx>
#include <BitVar.hxx>
#include <CharVar.hxx>
#include <DpIdentifier.hxx>
#include <DpMsgAnswer.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <TextVar.hxx>
#include <cstdio>

#include "tables/CallValues.hxx"

namespace {
// The value as a number: floats as they are, integers, chars and bits by value. Anything
// else (text, dyn, identifier) has no number. An anytype is looked through.
bool numberOf(const Variable& var, double& out) {
    const Variable* v = tarvo::lookThrough(&var);
    if (!v)
        return false;
    switch (v->isA()) {
        case FLOAT_VAR:
            out = static_cast<const FloatVar*>(v)->getValue();
            return true;
        case INTEGER_VAR:
            out = static_cast<const IntegerVar*>(v)->getValue();
            return true;
        case CHAR_VAR:
            out = static_cast<const CharVar*>(v)->getValue();
            return true;
        case BIT_VAR:
            out = static_cast<const BitVar*>(v)->getValue() ? 1.0 : 0.0;
            return true;
        default:
            return false;
    }
}
}  // namespace

namespace tarvo {

void requestIngressStatus(const TextVar& dpe) {
    std::fprintf(stderr, "oxTarvoExt_unpackIngressStatus(): Unpack %s\n", dpe.getValue());

    DpIdentifier dpid;
    const bool rc = Manager::getId(dpe.getValue(), dpid);
    if (!rc) {
        std::fprintf(stderr, "Unable to get dp ID from name\n");
        return;
    }
    // With del 1 the answer object belongs to the platform from here on.
    Manager::dpGet(dpid, Manager::eventId, new OxTarvo_WaitForAnswer, 1);
    std::fprintf(stderr, "dpGet() called\n");
}

OxTarvo_WaitForAnswer::~OxTarvo_WaitForAnswer() = default;

void OxTarvo_WaitForAnswer::callBack(DpMsgAnswer& answer) {
    std::fprintf(stderr, "OXTarvo_WaitForAnswer::callback() entered\n");
    AnswerGroup* ag = answer.getFirstGroup();
    if (!ag)
        return;
    AnswerItem* ai = ag->getFirstItem();
    if (!ai)
        return;
    const Variable* var = ai->getValuePtr();
    if (!lookThrough(var))
        return;
    double value = 0.0;
    if (!numberOf(*var, value)) {
        std::fprintf(stderr, "Got a value that is not a number\n");
        return;
    }
    std::fprintf(stderr, "Got %f\n", value);
}

}  // namespace tarvo
