// The large configure of the benchmarks as a board script: the eight channel keys, all 36
// channels enabled, 50 mask texts in 10 rows, ALICE mode; the tables are built once and
// configure is called CALLS times. Run by bench/script-throughput.sh.

const int CALLS = 1000;
const string BOARD = "System1:Tarvo01";

dyn_dyn_anytype channelTable() {
  dyn_string keys = makeDynString("Enable", "Alice", "ZeroSuppress", "SuppressHeaders",
                                  "EmulatorEnable", "EmulatorAlice", "EmulatorSendEvents",
                                  "MaskMode");
  dyn_string values = makeDynString("TRUE", "FALSE", "TRUE", "TRUE", "TRUE", "FALSE", "TRUE",
                                    "AND");
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("header");
  for (int i = 1; i <= dynlen(keys); i++)
    tab[i + 1] = makeDynAnytype(dpId(BOARD + ".Ingress.Settings." + keys[i]), values[i],
                                makeDynString("%s"));
  return tab;
}

dyn_dyn_anytype enableTable() {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("header");
  for (int ing = 0; ing < 4; ing++) {
    for (int ch = 0; ch < 9; ch++)
      dynAppend(tab, makeDynAnytype(dpId(BOARD + "." + ing + "_" + ch), TRUE));
  }
  return tab;
}

dyn_dyn_anytype maskTable() {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("header");
  for (int r = 0; r < 10; r++) {
    dyn_string masks;
    for (int k = r * 5; k < r * 5 + 5; k++) {
      // Every fifth text writes its numbers with 0x.
      string format = k % 5 == 4 ? "%d %d 0x%x 0x%x" : "%d %d %x %x";
      string text;
      sprintf(text, format, k % 4, (k * 7) % 9, (k * 53) & 0x7FF, k % 16);
      dynAppend(masks, text);
    }
    dynAppend(tab, makeDynAnytype(dpId(BOARD + ".Ingress.Masks.Row" + (r + 1)), masks));
  }
  return tab;
}

main() {
  dyn_dyn_anytype channels = channelTable(), enables = enableTable(), masks = maskTable();
  dyn_char seq;
  for (int i = 0; i < CALLS; i++)
    seq = oxTarvoExt_makeConfigureSequence(channels, enables, masks, "ALICE");
  DebugN(seq);
}
