// error-handling.ctl: a failed dpGet leaves its error in getLastError(); a script makes and
// checks an error of its own.
main() {
  int v;
  int r = dpGet("System1:Tarvo09.RunState", v);
  dyn_errClass errs = getLastError();
  DebugN(r, dynlen(errs));
  r = dpGet("System1:Tarvo01.RunState", v);
  errs = getLastError();
  DebugN(r, dynlen(errs));
  errClass mine = makeError("", PRIO_SEVERE, ERR_PARAM, 54, "Tarvo09");
  DebugN(getErrorCode(mine));
}
