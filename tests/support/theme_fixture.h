// The fixture of the theme's drawing tests: the theme installed once per
// suite without its blink timer, a screen and a picture of what it must
// show, both cleared to the untouched colour before every test.
#ifndef TESTS_SUPPORT_THEME_FIXTURE_H
#define TESTS_SUPPORT_THEME_FIXTURE_H

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/allegro_env.h"

class ThemeDrawingTest : public ::testing::Test {
protected:
   explicit ThemeDrawingTest(int w = 160, int h = 100);
   ~ThemeDrawingTest() override;

   static void SetUpTestSuite();
   void SetUp() override;

   ScreenBitmap screen_;
   BITMAP *want_;
};

#endif
