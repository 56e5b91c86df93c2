// The theme's drawing fixture.
#include "support/theme_fixture.h"

#include "abeos/abeos.h"

ThemeDrawingTest::ThemeDrawingTest(int w, int h) : screen_(w, h), want_(create_bitmap(w, h)) {}

ThemeDrawingTest::~ThemeDrawingTest()
{
   destroy_bitmap(want_);
}

void ThemeDrawingTest::SetUpTestSuite()
{
   ensure_allegro(32);
   use_no_theme_timer();
   abeos_init();
}

void ThemeDrawingTest::SetUp()
{
   clear_to_color(screen_.get(), untouched());
   clear_to_color(want_, untouched());
}
