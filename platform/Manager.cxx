// The stand-in event manager: the request queue, its dispatch step and name resolution.
#include "Manager.hxx"

#include <memory>
#include <mutex>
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

// The requests of every thread wait in one queue; the lock guards the queue alone, never a
// callback, so a callback may ask again.
struct Queue {
    std::mutex lock;
    std::vector<PendingRequest> pending;
};

Queue& queue() {
    // Destroyed at exit with the handed-over answer objects that were never answered.
    static Queue q;
    return q;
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
    PendingRequest req{id, wait, std::move(owned)};
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    q.pending.push_back(std::move(req));
    return true;
}

std::size_t Manager::dispatch() {
    // Take the whole queue first: callbacks may queue new requests, which wait for the next
    // step. The batch owns what it holds, so an exception from a callback leaks nothing.
    Queue& q = queue();
    std::vector<PendingRequest> batch;
    {
        const std::lock_guard<std::mutex> hold(q.lock);
        batch.swap(q.pending);
    }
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
    const std::lock_guard<std::mutex> hold(q.lock);
    if (q.pending.empty())
        q.pending.swap(batch);
    return delivered;
}

std::size_t Manager::pendingAnswers() {
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    return q.pending.size();
}

void Manager::discardPending() {
    // The dropped answer objects are deleted after the lock is let go.
    std::vector<PendingRequest> dropped;
    Queue& q = queue();
    const std::lock_guard<std::mutex> hold(q.lock);
    dropped.swap(q.pending);
}
