// settings-diff.ctl: the channel and egress settings in which each board differs from the
// first.
#uses "board"

void compare(string a, string b, string prefix, dyn_string keys) {
  for (int k = 1; k <= dynlen(keys); k++) {
    anytype va, vb;
    dpGet(a + prefix + keys[k], va, b + prefix + keys[k], vb);
    if ((string)va != (string)vb)
      DebugN(shortName(b), keys[k], (string)va, "->", (string)vb);
  }
}

main() {
  dyn_string boards = boardList();
  for (int i = 2; i <= dynlen(boards); i++) {
    compare(boards[1], boards[i], ".Ingress.Settings.", channelKeys());
    compare(boards[1], boards[i], ".Egress.Settings.", egressKeys());
  }
}
