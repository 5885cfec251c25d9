// stop-on-error.ctl: a script that reads past the end of its board list stops with the place
// of the read, after what it printed.
#uses "board"

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards) + 1; i++)
    DebugN(shortName(boards[i]));
}
