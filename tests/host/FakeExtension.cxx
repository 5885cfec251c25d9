// A broken stand-in for the extension library: another platform version, or no handler entry.

#ifdef FAKE_ESCAPES
// A foreign library whose version text would drive a terminal: an escape code, a line break.
#define FAKE_VERSION "\x1b[31m307000.100\nred"
#endif

extern "C" __attribute__((visibility("default"))) const char* getVersionString() {
    return FAKE_VERSION;
}

#ifndef FAKE_NO_HANDLER
extern "C" __attribute__((visibility("default"))) void* newExternHdl(void*) {
    return nullptr;
}
#endif
