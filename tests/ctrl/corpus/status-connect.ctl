// status-connect.ctl: a callback on the ready element of a board: once when connected, then
// after each change, until it is disconnected.
int calls = 0;

void readyChanged(string dpe, bool ready) {
  calls++;
  DebugN("ready", ready);
}

main() {
  string dpe = "System1:Tarvo01.Ready";
  dpConnect("readyChanged", dpe);
  dpSet(dpe, TRUE);
  dpSet(dpe, FALSE);
  dpDisconnect("readyChanged", dpe);
  dpSet(dpe, TRUE);
  delay(0);
  DebugN("calls", calls);
}
