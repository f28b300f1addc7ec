// Display widths depend on LC_CTYPE: tests that measure columns run under
// C.UTF-8 and put the previous locale back.
#ifndef PLAT_TESTS_UTF8LOCALE_H
#define PLAT_TESTS_UTF8LOCALE_H

#include <clocale>
#include <string>

#include <gtest/gtest.h>

class Utf8Locale : public ::testing::Test {
protected:
  void SetUp() override {
    const char* cur = setlocale(LC_CTYPE, nullptr);
    saved = cur ? cur : "C";
    ASSERT_NE(nullptr, setlocale(LC_CTYPE, "C.UTF-8"));
  }
  void TearDown() override { setlocale(LC_CTYPE, saved.c_str()); }
  std::string saved;
};

#endif
