// Running the example command lines of tarvo's help as a user would type them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/HelpText.hxx"
#include "tests/host/RunTarvo.hxx"

namespace hosttest {

// Each example run by /bin/sh in dir with bin first on the PATH: it succeeds, and prints what
// its "# prints" comment says where it has one.
inline void expectExamplesRunAsShown(const std::vector<std::string>& examples,
                                     const std::string& dir, const std::string& bin) {
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        const Result r = runProgram("/bin/sh", {"-c", "cd '" + dir + "' && export PATH='" + bin +
                                                          "':\"$PATH\" && " + example});
        EXPECT_EQ(r.status, 0) << r.err;
        std::string printed;
        if (printedBy(example, printed)) {
            EXPECT_EQ(r.out, printed);
        }
    }
}

}  // namespace hosttest
