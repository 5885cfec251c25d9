// Built against an installed Tarvo: loads the installed extension as the platform does and
// prints the start sequence for the egress control value 0x0123.
#include <dlfcn.h>

#include <BaseExternHdl.hxx>
#include <CharVar.hxx>
#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <DynVar.hxx>
#include <ExprList.hxx>
#include <IntegerVar.hxx>
#include <cstdio>
#include <memory>
#include <tarvo/tarvo.hxx>

int main() {
    void* lib = dlopen(TARVO_EXTENSION, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "consumer: %s\n", dlerror());
        return 1;
    }
    using CreateFn = BaseExternHdl* (*)(BaseExternHdl*);
    const auto create = reinterpret_cast<CreateFn>(dlsym(lib, "newExternHdl"));
    if (!create) {
        std::fprintf(stderr, "consumer: %s has no newExternHdl\n", TARVO_EXTENSION);
        return 1;
    }

    int status = 1;
    // The handler's code lives in the library: it goes before the library is closed.
    if (const std::unique_ptr<BaseExternHdl> hdl{create(nullptr)}) {
        ExprList args;
        args.append(new ConstExpr(new IntegerVar(0x0123)));
        CtrlThread thread;
        const std::unique_ptr<const Variable> result(
            hdl->execute("oxTarvoExt_makeStartSequence", &args, nullptr, &thread));
        const auto* seq = dynamic_cast<const DynVar*>(result.get());
        const PVSSulong n = seq ? seq->getArrayLength() : 0;
        std::printf("start sequence of 0x0123:");
        bool chars = n > 2;
        for (PVSSulong i = 1; i <= n && chars; ++i) {
            const auto* byte = dynamic_cast<const CharVar*>((*seq)[i]);
            chars = byte != nullptr;
            if (chars)
                std::printf(" %02X", byte->getValue());
        }
        std::printf("\n");
        // Its one record writes the egress control register, as the register map names it.
        if (chars && static_cast<const CharVar*>((*seq)[3])->getValue() == kRegEgressCtl)
            status = 0;
    }
    dlclose(lib);
    return status;
}
