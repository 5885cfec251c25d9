// The stand-in event manager: the request queue, its dispatch step and name resolution.
#include "Manager.hxx"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "DpMsgAnswer.hxx"
#include "DpStore.hxx"
#include "WaitForAnswer.hxx"

namespace {
// A queued request; owned holds the answer object when it was handed over.
struct PendingRequest {
    DpIdentifier id;
    WaitForAnswer* wait;
    std::unique_ptr<WaitForAnswer> owned;
};

std::vector<PendingRequest>& queue() {
    // Destroyed at exit with the handed-over answer objects that were never answered.
    static std::vector<PendingRequest> pending;
    return pending;
}

// The answer to a value request: one group, one item with id and a copy of its value now.
void answerFor(const DpIdentifier& id, DpMsgAnswer& answer) {
    const Variable* value = DpStore::instance().getValue(id);
    auto group = std::make_unique<AnswerGroup>();
    group->appendItem(new AnswerItem(id, value ? value->clone() : nullptr));
    answer.appendGroup(group.release());
}
}  // namespace

const ManagerIdentifier Manager::eventId(ManagerIdentifier::kEventManagerType, 0);

PVSSboolean Manager::getId(const char* name, DpIdentifier& id) {
    if (!name)
        return false;
    return DpStore::instance().lookup(std::string_view(name), id);
}

PVSSboolean Manager::dpGet(const DpIdentifier& id, const ManagerIdentifier& mgr,
                           WaitForAnswer* wait, unsigned int del) {
    std::unique_ptr<WaitForAnswer> owned(del != 0 ? wait : nullptr);
    if (!wait || mgr != eventId)
        return false;
    queue().push_back(PendingRequest{id, wait, std::move(owned)});
    return true;
}

std::size_t Manager::dispatch() {
    // Take the whole queue first: callbacks may queue new requests, which wait for the next
    // step. The batch owns what it holds, so an exception from a callback leaks nothing.
    std::vector<PendingRequest> batch;
    batch.swap(queue());
    std::size_t delivered = 0;
    for (PendingRequest& req : batch) {
        DpMsgAnswer answer;
        answerFor(req.id, answer);
        req.wait->callBack(answer);
        req.owned.reset();
        ++delivered;
    }
    // The queue keeps the batch's storage for the next requests unless callbacks queued some.
    batch.clear();
    if (queue().empty())
        queue().swap(batch);
    return delivered;
}

std::size_t Manager::pendingAnswers() {
    return queue().size();
}

void Manager::discardPending() {
    std::vector<PendingRequest> dropped;
    dropped.swap(queue());
}
