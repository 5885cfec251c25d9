// tarvo_dlopen_only: loads the extension as the host does and exits; the process floor of a
// tarvo call. Usage: tarvo_dlopen_only PATH
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s: %s\n", argv[0], dlerror());
        return 2;
    }
    return dlclose(lib) == 0 ? 0 : 1;
}
