// check-sequences.ctl: the library refuses a PROM of the wrong length and a call with too
// few arguments; a script checks what comes back before sending it.
#uses "board"

main() {
  string board = "System1:Tarvo01";
  dyn_char prom;
  dpGet(board + ".Egress.Prom", prom);
  dyn_dyn_anytype egress = settingsTable(board, ".Egress.Settings.", egressKeys());
  dyn_char good = oxTarvoExt_makeResetSequence(egress, prom);
  dynRemove(prom, dynlen(prom));
  dyn_char shortProm = oxTarvoExt_makeResetSequence(egress, prom);
  dyn_char none = oxTarvoExt_makeStartSequence();
  DebugN("full PROM", wellFormed(good, 32), dynlen(good));
  DebugN("short PROM", wellFormed(shortProm, 32), dynlen(shortProm));
  DebugN("no argument", dynlen(none));
}
