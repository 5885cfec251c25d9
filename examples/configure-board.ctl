// configure-board.ctl: reads the settings of one Tarvo board from datapoints, builds the four
// tables that the library takes (with the functions of libs/boardTables.ctl), asks it for the
// reset and configure sequences, prints them and checks their shape. Run it with
//   tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json

#uses "boardTables"

int main() {
  int enabled = 0, texts = 0;
  dyn_dyn_anytype channels = settingsTable(".Ingress.Settings.", channelKeys());
  dyn_dyn_anytype enables = enableTable(enabled);
  dyn_dyn_anytype masks = maskTable(texts);
  dyn_dyn_anytype egress = settingsTable(".Egress.Settings.", egressKeys());
  string mode;
  dyn_char prom;
  dpGet(BOARD + ".Ingress.Mode", mode, BOARD + ".Egress.Prom", prom);

  dyn_char reset = oxTarvoExt_makeResetSequence(egress, prom);
  dyn_char configure = oxTarvoExt_makeConfigureSequence(channels, enables, masks, mode);
  DebugN("reset " + hexOf(reset));
  DebugN("configure " + hexOf(configure));

  // Reset writes all 32 egress registers; configure 29 records, 2 for each enabled channel
  // and 3 for each mask text.
  bool ok = wellFormed("reset", reset, 32);
  ok = wellFormed("configure", configure, 29 + 2 * enabled + 3 * texts) && ok;
  string summary;
  sprintf(summary, "%s %d channel settings, %d enabled channels, %d mask texts, %d egress settings",
          ok ? "OK" : "FAILED", dynlen(channels) - 1, enabled, texts, dynlen(egress) - 1);
  DebugN(summary);
  return ok ? 0 : 1;
}
