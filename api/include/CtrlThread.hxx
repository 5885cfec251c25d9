// The calling CTRL thread.
#pragma once

class CtrlThread {
  public:
    void clearLastError();  // empties the thread's last-error list
};
