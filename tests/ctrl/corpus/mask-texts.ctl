// mask-texts.ctl: the pixel-mask texts of each board, split into their four fields and
// checked before the configure call.
#uses "board"

bool validMask(string text, int &ing, int &ch) {
  dyn_string f = strsplit(text, " ");
  if (dynlen(f) != 4)
    return FALSE;
  ing = (int)f[1];
  ch = (int)f[2];
  return ing >= 0 && ing < INGRESS_UNITS && ch >= 0 && ch < CHANNELS;
}

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards); i++) {
    dyn_dyn_string lists;
    dpGet(boards[i] + ".Ingress.Masks", lists);
    int n = 0;
    for (int l = 1; l <= dynlen(lists); l++) {
      for (int k = 1; k <= dynlen(lists[l]); k++) {
        int ing, ch;
        bool ok = validMask(lists[l][k], ing, ch);
        DebugN(shortName(boards[i]), lists[l][k], ok ? "unit " + ing + " channel " + ch : "BAD");
        n++;
      }
    }
    if (n == 0)
      DebugN(shortName(boards[i]), "no masks");
  }
}
