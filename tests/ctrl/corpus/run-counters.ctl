// run-counters.ctl: global counters shared by synchronized functions, as a manager with
// several callbacks would keep them.
global int starts = 0, stops = 0;
global dyn_string history;

synchronized void started(string board) {
  starts++;
  dynAppend(history, "+" + board);
}

synchronized void stopped(string board) {
  stops++;
  dynAppend(history, "-" + board);
}

main() {
  started("Tarvo01");
  started("Tarvo02");
  stopped("Tarvo01");
  started("Tarvo03");
  DebugN(starts, stops, history);
}
