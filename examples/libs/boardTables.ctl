// boardTables.ctl: the tables of one Tarvo board, read from its datapoints, as the library
// takes them, and the checks of a sequence's shape. configure-board.ctl builds the board's
// sequences with them; tests/configure-board_test.ctl tests them.

const string BOARD = "System1:Tarvo01";
const int INGRESS_UNITS = 4;
const int CHANNELS = 9;

// The keys of the channel settings and of the egress settings, in the order of their tables.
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

// The value text and format list of a settings row: a number goes as its decimal text with
// "%hu", a text with one "%s" for each of its words.
void settingsRow(dyn_dyn_anytype &tab, string element) {
  anytype value;
  dpGet(BOARD + element, value);
  string format = "%s";
  if (getTypeName(value) == "int") {
    format = "%hu";
  } else {
    dyn_string words = strsplit((string)value, " ");
    for (int i = 2; i <= dynlen(words); i++)
      format += " %s";
  }
  dyn_anytype row;
  row[1] = dpId(BOARD + element);
  row[2] = (string)value;
  row[3] = makeDynString(format);
  dynAppend(tab, row);
}

dyn_dyn_anytype settingsTable(string prefix, dyn_string keys) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "value", "format");
  for (int i = 1; i <= dynlen(keys); i++) {
    if (dpExists(BOARD + prefix + keys[i]))
      settingsRow(tab, prefix + keys[i]);
  }
  return tab;
}

// One row for each channel that has an enable datapoint ".I_C".
dyn_dyn_anytype enableTable(int &enabled) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "value");
  for (int ing = 0; ing < INGRESS_UNITS; ing++) {
    for (int ch = 0; ch < CHANNELS; ch++) {
      string element = BOARD + "." + ing + "_" + ch;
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

// One row for each list of mask texts that the masks datapoint holds.
dyn_dyn_anytype maskTable(int &texts) {
  dyn_dyn_anytype tab;
  tab[1] = makeDynString("element", "masks");
  dyn_dyn_string lists;
  dpGet(BOARD + ".Ingress.Masks", lists);
  for (int i = 1; i <= dynlen(lists); i++) {
    dyn_anytype row;
    row[1] = dpId(BOARD + ".Ingress.Masks");
    row[2] = lists[i];
    dynAppend(tab, row);
    texts += dynlen(lists[i]);
  }
  return tab;
}

// The bytes of a sequence as hex, "01 00 0F 00 ...".
string hexOf(dyn_char seq) {
  string text, byte;
  for (int i = 1; i <= dynlen(seq); i++) {
    sprintf(byte, i == 1 ? "%02X" : " %02X", (int)seq[i]);
    text += byte;
  }
  return text;
}

// A sequence is a count of records, a 0, then four bytes a record.
bool wellFormed(string name, dyn_char seq, int records) {
  if (dynlen(seq) == 2 + 4 * records && (int)seq[1] == records && (int)seq[2] == 0)
    return true;
  string line;
  sprintf(line, "FAILED: %s has %d bytes; expected %d records", name, dynlen(seq), records);
  DebugN(line);
  return false;
}
