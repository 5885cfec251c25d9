// configure-board.ctl: reads the settings of one Tarvo board from datapoints, builds the four
// tables that the library takes, asks it for the reset and configure sequences, prints them
// and checks their shape. Run it with
//   tarvo run examples/configure-board.ctl --datapoints examples/datapoints.json

const string BOARD = "System1:Tarvo01";
const int INGRESS_UNITS = 4;
const int CHANNELS = 9;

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

int main() {
  dyn_string channelKeys = makeDynString("Enable", "Alice", "ZeroSuppress", "SuppressHeaders",
                                         "EmulatorEnable", "EmulatorAlice", "EmulatorSendEvents",
                                         "MaskMode");
  dyn_string egressKeys = makeDynString("MepEventCount", "MepStaticDestination",
                                        "MepAutogenerateTFC", "TfcThrottleEnables",
                                        "TfcTtcDecoderEnable", "GbeTpaPollingEnable",
                                        "GbeStaticPortNumber", "GbeStaticPortModeEnable",
                                        "AliceMode", "FeEnableOnFeReset");
  int enabled = 0, texts = 0;
  dyn_dyn_anytype channels = settingsTable(".Ingress.Settings.", channelKeys);
  dyn_dyn_anytype enables = enableTable(enabled);
  dyn_dyn_anytype masks = maskTable(texts);
  dyn_dyn_anytype egress = settingsTable(".Egress.Settings.", egressKeys);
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
