// enable-matrix.ctl: which channels of each ingress unit are on, board by board.
#uses "board"

string row(string board, int ing) {
  string line = "";
  for (int ch = 0; ch < CHANNELS; ch++) {
    bool on = FALSE;
    string element = board + "." + ing + "_" + ch;
    if (dpExists(element))
      dpGet(element, on);
    line += on ? "1" : ".";
  }
  return line;
}

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards); i++) {
    int enabled = 0;
    dyn_dyn_anytype tab = enableTable(boards[i], enabled);
    DebugN(shortName(boards[i]), enabled, "of", dynlen(tab) - 1, "rows on");
    for (int ing = 0; ing < INGRESS_UNITS; ing++)
      DebugN("  ingress", ing, row(boards[i], ing));
  }
}
