// switch-modes.ctl: the mode text of each board chooses how many event counts its MEP
// packets carry; an unknown mode is reported.
#uses "board"

int eventsFor(string mode) {
  int n = 0;
  switch (mode) {
    case "ALICE":
      n = 8;
      break;
    case "NAND":
    case "LHCB":
      n = 4;
      break;
    default:
      n = -1;
  }
  return n;
}

main() {
  dyn_string boards = boardList();
  dyn_string modes;
  for (int i = 1; i <= dynlen(boards); i++) {
    string mode;
    dpGet(boards[i] + ".Ingress.Mode", mode);
    dynAppend(modes, mode);
  }
  dynAppend(modes, "TEST");
  for (int i = 1; i <= dynlen(modes); i++) {
    int n = eventsFor(modes[i]);
    DebugN(modes[i], n < 0 ? "unknown mode" : n + " events");
  }
}
