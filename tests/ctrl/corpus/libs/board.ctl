// board.ctl: helpers that the board scripts share: names, settings tables, sequence checks.
const int INGRESS_UNITS = 4;
const int CHANNELS = 9;
global int sequencesBuilt = 0;

// The boards of the system, from the list datapoint.
dyn_string boardList(string system = "System1") {
  dyn_string boards;
  dpGet(system + ":Boards.List", boards);
  for (int i = 1; i <= dynlen(boards); i++)
    boards[i] = system + ":" + boards[i];
  return boards;
}

// One settings row: identifier, value text, format list ("%hu" for numbers, "%s" a word).
void settingsRow(dyn_dyn_anytype &tab, string board, string element) {
  anytype value;
  dpGet(board + element, value);
  string format = "%s";
  if (getTypeName(value) == "int") {
    format = "%hu";
  } else {
    dyn_string words = strsplit((string)value, " ");
    for (int i = 2; i <= dynlen(words); i++)
      format += " %s";
  }
  dyn_anytype row;
  row[1] = dpId(board + element);
  row[2] = (string)value;
  row[3] = makeDynString(format);
  dynAppend(tab, row);
}

dyn_dyn_anytype settingsTable(string board, string prefix, dyn_string keys) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "value", "format");
  for (int i = 1; i <= dynlen(keys); i++) {
    if (dpExists(board + prefix + keys[i]))
      settingsRow(tab, board, prefix + keys[i]);
  }
  return tab;
}

dyn_string channelKeys() {
  return makeDynString("Enable", "Alice", "ZeroSuppress", "SuppressHeaders", "EmulatorEnable",
                       "EmulatorAlice", "EmulatorSendEvents", "MaskMode");
}

dyn_string egressKeys() {
  return makeDynString("MepEventCount", "MepStaticDestination", "MepAutogenerateTFC",
                       "TfcThrottleEnables", "TfcTtcDecoderEnable", "GbeTpaPollingEnable",
                       "GbeStaticPortNumber", "GbeStaticPortModeEnable", "AliceMode",
                       "FeEnableOnFeReset");
}

// One row for each channel that has an enable datapoint ".I_C"; enabled counts those on.
dyn_dyn_anytype enableTable(string board, int &enabled) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "value");
  for (int ing = 0; ing < INGRESS_UNITS; ing++) {
    for (int ch = 0; ch < CHANNELS; ch++) {
      string element = board + "." + ing + "_" + ch;
      if (!dpExists(element))
        continue;
      bool on;
      dpGet(element, on);
      if (on)
        enabled++;
      tab[dynlen(tab) + 1] = makeDynAnytype(dpId(element), on);
    }
  }
  return tab;
}

dyn_dyn_anytype maskTable(string board, int &texts) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "masks");
  dyn_dyn_string lists;
  dpGet(board + ".Ingress.Masks", lists);
  for (int i = 1; i <= dynlen(lists); i++) {
    dyn_anytype row;
    row[1] = dpId(board + ".Ingress.Masks");
    row[2] = lists[i];
    dynAppend(tab, row);
    texts += dynlen(lists[i]);
  }
  return tab;
}

// A sequence is a count of records, a 0, then four bytes a record.
bool wellFormed(dyn_char seq, int records) {
  return dynlen(seq) == 2 + 4 * records && (int)seq[1] == records && (int)seq[2] == 0;
}

dyn_char configureSequence(string board, int &enabled, int &texts) {
  string mode;
  dpGet(board + ".Ingress.Mode", mode);
  dyn_dyn_anytype channels = settingsTable(board, ".Ingress.Settings.", channelKeys());
  dyn_dyn_anytype enables = enableTable(board, enabled);
  dyn_dyn_anytype masks = maskTable(board, texts);
  sequencesBuilt++;
  return oxTarvoExt_makeConfigureSequence(channels, enables, masks, mode);
}

dyn_char resetSequence(string board) {
  dyn_char prom;
  dpGet(board + ".Egress.Prom", prom);
  sequencesBuilt++;
  return oxTarvoExt_makeResetSequence(settingsTable(board, ".Egress.Settings.", egressKeys()),
                                      prom);
}

// The short name of a board: "Tarvo01" of "System1:Tarvo01".
string shortName(string board) {
  int colon = strpos(board, ":");
  return colon < 0 ? board : substr(board, colon + 1);
}
