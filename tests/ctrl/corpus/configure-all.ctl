// configure-all.ctl: the configure sequence of every board of the system, checked for shape.
#uses "board"

main() {
  dyn_string boards = boardList();
  int good = 0;
  for (int i = 1; i <= dynlen(boards); i++) {
    int enabled = 0, texts = 0;
    dyn_char seq = configureSequence(boards[i], enabled, texts);
    bool ok = wellFormed(seq, 29 + 2 * enabled + 3 * texts);
    if (ok)
      good++;
    DebugN(shortName(boards[i]), dynlen(seq), "bytes", enabled, "channels", texts, "masks",
           ok ? "OK" : "BAD");
  }
  DebugN(good, "of", dynlen(boards), "boards configured;", sequencesBuilt, "sequences");
}
