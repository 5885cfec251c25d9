// explain with FIELD=VALUE settings end to end: the value, its record and sequence as text and
// JSON, and the sequence read back by decode (the refusals are rows of HostExplain's bad input).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/host/RunTarvo.hxx"

namespace {

using hosttest::Result;
using hosttest::runTarvo;

TEST(HostEncode, TextShowsTheValueTheRecordAndASequenceThatDecodeReadsBack) {
    const Result r = runTarvo({"explain", "egress_ctl", "gbe_port=2", "mep_no_tfc=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("15 egress_ctl 0x0202 (514): ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  bits 8-9   gbe_port                = 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nrecord: 0F 00 02 02 (register 15 egress_ctl, value 0x0202)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nsequence: 01 00 0F 00 02 02\n"), std::string::npos) << r.out;

    const Result back = runTarvo({"decode", "01 00 0F 00 02 02"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find("egress_ctl        0x0202  mep_no_tfc gbe_port=2"), std::string::npos)
        << back.out;
}

// --from keeps the fields not named, reserved bit 11 included; --json carries decode's record.
TEST(HostEncode, JsonIsTheExplanationWithDecodesRecord) {
    const Result r =
        runTarvo({"explain", "egress_ctl", "--from", "0x0ED9", "gbe_port=0x1", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("hex"), "0x0DD9");
    EXPECT_EQ(j.at("reserved"), 0x0800);
    EXPECT_EQ(j.at("sequence"), "01 00 0F 00 D9 0D");
    const Result decoded = runTarvo({"decode", "01 00 0F 00 D9 0D", "--json"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(j.at("record"), nlohmann::json::parse(decoded.out).at("records").at(0));
    const Result plain = runTarvo({"explain", "egress_ctl", "0x0DD9", "--json"});
    nlohmann::json explained = j;
    explained.erase("record");
    explained.erase("sequence");
    EXPECT_EQ(explained, nlohmann::json::parse(plain.out));

    const Result word = runTarvo({"explain", "channel_ctl_t", "mask_mode=1", "--json"});
    ASSERT_EQ(word.status, 0) << word.err;
    const nlohmann::json w = nlohmann::json::parse(word.out);
    EXPECT_EQ(w.at("record").at("register"), 31);
    EXPECT_EQ(w.at("sequence"), "01 00 1F 00 00 01");
    EXPECT_NE(w.at("note").get<std::string>().find("follows a cmd_t of type 0"), std::string::npos);
}

}  // namespace
