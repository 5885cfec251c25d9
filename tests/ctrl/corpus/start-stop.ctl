// start-stop.ctl: start and stop sequences from each board's control word, with the command
// and run state written back to the datapoints.
#uses "board"

void command(string board, string what) {
  int control;
  dpGet(board + ".Egress.Control", control);
  dyn_char seq = what == "start" ? oxTarvoExt_makeStartSequence(control)
                                 : oxTarvoExt_makeStopSequence(control);
  dpSet(board + ".Command", what, board + ".RunState", what == "start" ? 1 : 0);
  DebugN(shortName(board), what, seq);
}

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards); i++)
    command(boards[i], "start");
  command(boards[2], "stop");
  for (int i = 1; i <= dynlen(boards); i++) {
    string cmd;
    int state;
    dpGet(boards[i] + ".Command", cmd, boards[i] + ".RunState", state);
    DebugN(shortName(boards[i]), cmd, state);
  }
}
