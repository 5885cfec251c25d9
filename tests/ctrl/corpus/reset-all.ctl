// reset-all.ctl: reset every board; the reset sequence loads all 32 egress registers.
#uses "board"

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards); i++) {
    dyn_char seq = resetSequence(boards[i]);
    DebugN(shortName(boards[i]), wellFormed(seq, 32) ? "reset OK" : "reset BAD", dynlen(seq));
  }
  // The first records of the first board: register, 0, low byte, high byte.
  dyn_char first = resetSequence(boards[1]);
  for (int r = 0; r < 3; r++)
    DebugN("record", r + 1, (int)first[3 + 4 * r], (int)first[5 + 4 * r] + 256 * (int)first[6 + 4 * r]);
}
