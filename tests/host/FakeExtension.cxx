// A broken stand-in for the extension library: another platform version, or no handler entry.

extern "C" __attribute__((visibility("default"))) const char* getVersionString() {
    return FAKE_VERSION;
}

#ifndef FAKE_NO_HANDLER
extern "C" __attribute__((visibility("default"))) void* newExternHdl(void*) {
    return nullptr;
}
#endif
