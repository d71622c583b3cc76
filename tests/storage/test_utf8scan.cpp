// Telling UTF-8 with a few damaged bytes from Mac Roman text.

#include "storage/textcodec.h"
#include "storage/utf8scan.h"

#include <gtest/gtest.h>

namespace {

// Each case gives the bytes, how many of them the scan must count as invalid, whether it must see
// a well-formed multi-byte sequence, and whether looksMacRoman must hold; the Mac Roman case takes
// its bytes from the codec's own encoder, so its two accented letters give two invalid bytes.
TEST(Utf8Scan, CountsInvalidBytesAndSeesMultiByteSequences) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 invalid;
        bool multiByte;
        bool macRoman;
    } cases[] = {
        {"empty", "", 0, false, false},
        {"ASCII", "plain text\r", 0, false, false},
        {"UTF-8", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x90\xA2", 0, true, false},
        {"one bad byte in UTF-8",
         "M\xC3\xBCller \xFF Stra\xC3\x9F"
         "e",
         1, true, false},
        {"cut inside a character", "Gr\xC3\xBC\xC3", 1, true, false},
        {"cut inside a 3-byte character", "\xE2\x82\xAC\xE2\x82", 2, true, false},
        {"Mac Roman", storage::encodeMacRoman(QString::fromUtf8("Müller, Zoë")), 2, false, true},
        {"overlong", "\xC0\xAF\xE0\x80\xAF", 5, false, true},
        {"surrogate", "\xED\xA0\x80", 3, false, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, false, true},
        {"lone continuation",
         "a\x80"
         "b",
         1, false, true},
        {"byte-order mark", "\xEF\xBB\xBFName", 0, true, false},
    };
    // SCOPED_TRACE puts the case name on any failed expectation, since every case runs in this one
    // test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const storage::Utf8Scan s = storage::scanUtf8(c.bytes);
        EXPECT_EQ(s.invalidBytes, c.invalid);
        EXPECT_EQ(s.multiByte, c.multiByte);
        EXPECT_EQ(s.looksMacRoman(), c.macRoman);
    }
}

} // namespace
