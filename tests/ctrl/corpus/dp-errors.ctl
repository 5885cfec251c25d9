// dp-errors.ctl: reading and writing datapoints that do not exist: -1, an entry on the
// last-error list, and the variable left as it was.
main() {
  int v = 7;
  int r = dpGet("System1:Tarvo09.Ingress.Status", v);
  DebugN("dpGet", r, v, dynlen(getLastError()));
  r = dpSet("System1:Tarvo09.Command", "start");
  DebugN("dpSet", r);
  DebugN("exists", dpExists("System1:Tarvo01.Command"), dpExists("System1:Tarvo09.Command"));
  r = dpGet("System1:Tarvo01.RunState", v);
  DebugN("good dpGet", r, v);
}
