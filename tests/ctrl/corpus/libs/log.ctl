// log.ctl: one line per event, with a level and the board it is about.
#uses "board"

global int warnings = 0;

void note(string board, string text, string level = "INFO") {
  if (level == "WARN")
    warnings++;
  DebugN(level + " " + shortName(board) + ": " + text);
}
