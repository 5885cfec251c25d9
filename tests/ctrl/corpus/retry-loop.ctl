// retry-loop.ctl: configure with retries: a board that is not ready is tried again after a
// delay, at most three times; a board without a mode is skipped.
#uses "board"

int attempts(string board, int readyAt) {
  int n = 0;
  do {
    n++;
    if (n == readyAt)
      dpSet(board + ".Ready", TRUE);
    bool ready;
    dpGet(board + ".Ready", ready);
    if (ready)
      return n;
    delay(0, 500);
  } while (n < 3);
  return -1;
}

main() {
  dyn_string boards = boardList();
  dynAppend(boards, "System1:Tarvo09");
  for (int i = 1; i <= dynlen(boards); i++) {
    if (!dpExists(boards[i] + ".Ingress.Mode")) {
      DebugN(shortName(boards[i]), "skipped");
      continue;
    }
    int n = attempts(boards[i], i * 2 - 1);
    DebugN(shortName(boards[i]), n < 0 ? "not ready" : "ready at attempt " + n);
  }
}
