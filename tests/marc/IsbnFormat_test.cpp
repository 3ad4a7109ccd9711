#include "marc/IsbnFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(IsbnFormat, HyphenatesByGroupAndPublisherRange)
{
    const struct
    {
        const char *isbn;
        const char *expected;
    } cases[] = {
        // group 7: the publisher length from its first digit
        { "7111123456", "7-111-12345-6" },
        { "7500012345", "7-5000-1234-5" },
        { "7800001234", "7-80000-123-4" },
        { "7900000123", "7-900000-12-3" },
        { "7040000001", "7-04-000000-1" },
        { "7300000001", "7-300-00000-1" },
        { "7700000001", "7-7000-0000-1" },
        // group 7 keeps everything after the ninth character
        { "71111234567", "7-111-12345-67" },
        // ISBN-13: the prefix is kept and the body hyphenated, the check digit as given
        { "9787111123456", "978-7-111-12345-6" },
        { "9780201633610", "978-0-201-63361-0" },
        { "9791555555555", "979-1-55555-555-5" },
        // group 0, range edges
        { "0191633612", "0-19-163361-2" },
        { "0201633612", "0-201-63361-2" },
        { "0691633612", "0-691-63361-2" },
        { "0700001234", "0-7000-0123-4" },
        { "0840001234", "0-8400-0123-4" },
        { "0850001234", "0-85000-123-4" },
        { "0900000123", "0-900000-12-3" },
        { "0950000001", "0-9500000-0-1" },
        // group 1, range edges
        { "1555555555", "1-55555-555-5" },
        { "1869912345", "1-86991-234-5" },
        { "1870012345", "1-870012-34-5" },
        { "1998912345", "1-998912-34-5" },
        { "1999000001", "1-9990000-0-1" },
        // group 1 below 5500 has no range: prefix and body without hyphens
        { "1234567890", "1234567890" },
        { "9781234567890", "978-1234567890" },
        // group 0 whose publisher part does not begin with a digit reads as 0
        { "0X01633612", "0-X0-163361-2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(strFormatIsbn(QString::fromLatin1(c.isbn)), QString::fromLatin1(c.expected)) << c.isbn;
}

TEST(IsbnFormat, LeavesWhatItCannotFormatUnchanged)
{
    for (const char *isbn : { "3540123456", "978-7-111-12345-6", "7-111", "7X11123456", "7", "978", "",
             "9783540123456", "X111123456" })
        EXPECT_EQ(strFormatIsbn(QString::fromLatin1(isbn)), QString::fromLatin1(isbn)) << isbn;
}

} // namespace
