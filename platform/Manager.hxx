// The datapoint services of the platform as a manager uses them: resolving element names and
// asking the event manager for values. The stand-in's event manager answers from DpStore when
// dispatch() runs. Names may be resolved and requests made on any number of threads at once:
// the requests wait in one queue under a lock, and dispatch() delivers every thread's answers on
// the thread that calls it. Defining elements in DpStore must not run beside them.
#pragma once

#include <cstddef>

#include "DpIdentifier.hxx"
#include "ManagerIdentifier.hxx"
#include "PlatformApi.hxx"

class WaitForAnswer;

class PLATFORM_API Manager {
  public:
    // The event manager, the one manager that answers value requests.
    static const ManagerIdentifier eventId;

    // True and id filled in when name names an element defined in DpStore; false otherwise
    // (also for a null name), id untouched.
    static PVSSboolean getId(const char* name, DpIdentifier& id);

    // Queues a request for the current value of id, addressed to mgr. del non-zero hands wait
    // over to the stand-in, which deletes it right after its callBack returns; with del 0 the
    // caller keeps it and must keep it alive until it has been answered. The answer (one
    // group, one item: id and a copy of its value at dispatch, no value when it has none)
    // reaches wait->callBack() once, at the next dispatch(). A null wait, or a manager other
    // than eventId, is refused: false, nothing queued, and a handed-over wait is deleted.
    static PVSSboolean dpGet(const DpIdentifier& id, const ManagerIdentifier& mgr,
                             WaitForAnswer* wait, unsigned int del);

    // The event manager's dispatch step: delivers every queued answer in request order and
    // returns how many it delivered. Requests queued by callbacks during the step wait for the
    // next one.
    PLATFORM_HOST_ONLY static std::size_t dispatch();
    // The number of requests waiting for the next dispatch().
    PLATFORM_HOST_ONLY static std::size_t pendingAnswers();
    // Drops every queued request without answering it; handed-over answer objects are
    // deleted. The same happens at process exit, so an answer object whose class lives in a
    // loaded library must be answered or dropped before that library is unloaded.
    PLATFORM_HOST_ONLY static void discardPending();
};
