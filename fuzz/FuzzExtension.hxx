// The extension object that the fuzz targets call, created once as the platform creates it.
#pragma once

#include <memory>

#include "ext/oxTarvoExt.hxx"

namespace fuzzing {

inline oxTarvoExt& extension() {
    static const std::unique_ptr<oxTarvoExt> ext(static_cast<oxTarvoExt*>(newExternHdl(nullptr)));
    return *ext;
}

}  // namespace fuzzing
