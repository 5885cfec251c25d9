// status-poll.ctl: wait for a board to become ready, reading its status once a second; a
// second board sets it ready after three turns.
const string BOARD = "System1:Tarvo01";

main() {
  int turns = 0;
  bool ready = FALSE;
  while (!ready && turns < 10) {
    delay(1);
    turns++;
    if (turns == 3)
      dpSet(BOARD + ".Ready", TRUE);
    dpGet(BOARD + ".Ready", ready);
    DebugN("turn", turns, ready ? "ready" : "waiting");
  }
  DebugN(ready ? "ready after" : "gave up after", turns, "s");
}
