/*
 * Tests the CRC-32 helpers: values of text through the built-in table, the table's own check, what
 * happens when a table is damaged, the wording of the table message, continuing a running value,
 * and the startup shortcut name. Every box is recorded by record and answered OK, and the fixture
 * restores the previous presenter after each test.
 */
#include "package/self_checking_crc32.h"

#include <gtest/gtest.h>

#include <vector>

#include "sys/message_catalogue.h"

namespace {

std::vector<MessageRequest> shown;
int record(const MessageRequest& request) {
    shown.push_back(request);
    return kIdOk;
}

class SelfCheckingCrc32 : public ::testing::Test {
  protected:
    void SetUp() override {
        shown.clear();
        previous_ = setMessagePresenter(record);
    }
    void TearDown() override { setMessagePresenter(previous_); }
    MessagePresenter previous_ = nullptr;
};

TEST_F(SelfCheckingCrc32, KnownValuesOfText) {
    // Starting at 1 shows the call overwrites crc rather than continuing from it.
    std::uint32_t crc = 1;
    ASSERT_TRUE(crc32OfText("abc", crc));
    EXPECT_EQ(crc, 891568578u);
    ASSERT_TRUE(crc32OfText("", crc));
    // The empty string gives 0.
    EXPECT_EQ(crc, 0u);
    ASSERT_TRUE(crc32OfText("123456789", crc));
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_TRUE(shown.empty());
}

TEST_F(SelfCheckingCrc32, TheTableChecksItself) {
    EXPECT_EQ(crc32OfTable(kCrc32Table), kCrc32TableCheck);
    EXPECT_TRUE(checkCrc32Table(kCrc32Table));
}

TEST_F(SelfCheckingCrc32, ADamagedTableShowsItsCrcAndLeavesTheResultUnset) {
    Crc32Table damaged = kCrc32Table;
    // Flipping one bit of entry 17 is enough to change the table's CRC.
    damaged[17] ^= 0x00010000;
    const std::uint32_t actual = crc32OfTable(damaged);
    ASSERT_NE(actual, kCrc32TableCheck);

    std::uint32_t crc = 0x12345678;
    EXPECT_FALSE(crc32OfText("abc", crc, damaged));
    // A failed check leaves the caller's value exactly as it was.
    EXPECT_EQ(crc, 0x12345678u);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, MessageKind::Plain);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(actual));
    // The actual CRC appears as 8 upper-case hex digits; the expected one is fixed text.
    EXPECT_EQ(shown[0].text, std::string("CRC32 Table CRC32 is ") + hex + ", expecting $6FCF9E13");
}

TEST_F(SelfCheckingCrc32, MessageUsesEightUpperCaseDigits) {
    EXPECT_EQ(crc32TableMessage(0xAB).text, "CRC32 Table CRC32 is 000000AB, expecting $6FCF9E13");
    EXPECT_EQ(crc32TableMessage(0).text, "CRC32 Table CRC32 is 00000000, expecting $6FCF9E13");
    EXPECT_EQ(crc32TableMessage(0xFFFFFFFF).text,
              "CRC32 Table CRC32 is FFFFFFFF, expecting $6FCF9E13");
    EXPECT_EQ(crc32TableMessage(0x6FCF9E13).text,
              "CRC32 Table CRC32 is 6FCF9E13, expecting $6FCF9E13");
}

TEST_F(SelfCheckingCrc32, UpdateContinuesARunningValue) {
    std::uint32_t whole = 0xFFFFFFFF;
    updateCrc32("abcdef", 6, whole);
    std::uint32_t split = 0xFFFFFFFF;
    updateCrc32("abc", 3, split);
    updateCrc32("def", 3, split);
    // Running "abc" then "def" from the same start must equal one pass over "abcdef", so the value
    // carries across calls.
    EXPECT_EQ(whole, split);
}

TEST_F(SelfCheckingCrc32, ShortcutNameIsTheUnsignedDecimalCrc) {
    EXPECT_EQ(startupShortcutName(891568578u), "891568578_installer.lnk");
    // The name uses the unsigned value: 0xFFFFFFFF gives 4294967295, not -1.
    EXPECT_EQ(startupShortcutName(0xFFFFFFFFu), "4294967295_installer.lnk");
}

}  // namespace
