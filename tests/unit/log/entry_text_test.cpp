#include "log/entry_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kiosk {
namespace {

struct CleanCase {
    std::string message;
    std::string entry;
};

const CleanCase kCleanCases[] = {
    {"one\r\ntwo", "one two"},
    {"one\ntwo\r", "one two "},
    {"HTTP/1.0 500 Bad\rFake: line", "HTTP/1.0 500 Bad Fake: line"},
    {std::string("a\tb\x01"
                 "c\x1b[0m\x7f",
                 10) +
         std::string(1, '\0') + "z",
     "a b c [0m  z"},
    {"Загружен документ: http://visitor:S3cretPw@host/p?q=a@b#c@d",
     "Загружен документ: http://host/p?q=a@b#c@d"},
    {"https://user@h.example:8080/x", "https://h.example:8080/x"},
    {"x http://a@b@host/ and wss://c:d@e\\f and svn+ssh://g@h?i",
     "x http://host/ and wss://e\\f and svn+ssh://h?i"},
    {"write me@host.example; http://host/a@b; http://u:p@",
     "write me@host.example; http://host/a@b; http://"},
    {"1://u@h and ://u@h", "1://u@h and ://u@h"},
    {"http://host\r\n@evil.example", "http://host @evil.example"},
};

TEST(CleanEntryText, MakesOneLineWithoutUserInformation) {
    for (const CleanCase& c : kCleanCases) EXPECT_EQ(CleanEntryText(c.message), c.entry) << c.message;
}

}  // namespace
}  // namespace kiosk
