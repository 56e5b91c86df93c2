// The box renderer: every line, fill and glyph of the theme's look. Each kind
// is its recipe's calls in order, one per line; a later call paints over an
// earlier one where they meet.
#include "abeos/abeos_internal.h"

namespace {

bool has(int flags, int flag)
{
   return (flags & flag) != 0;
}

// The label of a record, or null when there is no record or no text.
const char *label_text(const void *data)
{
   // The cast is unchecked, so the kind passed to beos_box must match the record: a BEOS_LABEL for
   // buttons, check boxes, radio buttons and windows, a BEOS_RANGE for lists and sliders.
   const BEOS_LABEL *label = static_cast<const BEOS_LABEL *>(data);
   return label ? label->text : nullptr;
}

// Coordinates stay far inside the int range whatever offset a caller passes;
// anything this far out is clipped away by the bitmap anyway.
int clamp_coord(long long v)
{
   // This is 16,777,216, small enough that adding a box's position and size to a clamped value
   // still fits an int.
   constexpr long long LIMIT = 1 << 24;
   if (v > LIMIT)
      return LIMIT;
   if (v < -LIMIT)
      return -LIMIT;
   return static_cast<int>(v);
}

// draw_sprite leaves out pixels in the bitmap's mask colour, so the groove shows through the blank
// parts of a slider handle. The background must therefore be painted first.
void draw_glyph(BITMAP *bmp, BITMAP *glyph, int x, int y)
{
   // A glyph that could not be made is left out rather than drawn.
   if (glyph)
      draw_sprite(bmp, glyph, x, y);
}

void draw_button(BITMAP *bmp, int x, int y, int w, int h, int flags, void *data)
{
   // The later a test stands, the stronger it is: disabled beats focused, and selected beats both.
   // A button both selected and disabled takes its face from disabled_pushed but keeps the white
   // label set by the selected case.
   const int *g = normal;
   int label_colour = abeos_fg_color;
   if (has(flags, D_GOTFOCUS))
      g = highlight;
   if (has(flags, D_DISABLED)) {
      g = disabled;
      label_colour = abeos_mg_color;
   }
   if (has(flags, D_SELECTED)) {
      g = pushed;
      label_colour = white;
   }
   if (has(flags, D_SELECTED) && has(flags, D_DISABLED))
      g = disabled_pushed;

   // The bevel closes in one pixel at a time from the top left: outline at 0, g[2] at 1, g[0] at
   // 2, g[1] at 3, face from 4. With w 20 the face covers columns 4 to 16, columns 17 and 18 take
   // g[3] and g[4], and column 19 is outline.
   hline(bmp, x + 1, y + 1, x + w - 2, g[2]);
   vline(bmp, x + 1, y + 2, y + h - 2, g[2]);
   hline(bmp, x + 2, y + 2, x + w - 3, g[0]);
   vline(bmp, x + 2, y + 3, y + h - 3, g[0]);
   hline(bmp, x + 3, y + 3, x + w - 4, g[1]);
   vline(bmp, x + 3, y + 4, y + h - 4, g[1]);
   rectfill(bmp, x + 4, y + 4, x + w - 4, y + h - 4, g[2]);
   hline(bmp, x + 3, y + h - 3, x + w - 3, g[3]);
   vline(bmp, x + w - 3, y + 3, y + h - 4, g[3]);
   hline(bmp, x + 2, y + h - 2, x + w - 2, g[4]);
   vline(bmp, x + w - 2, y + 2, y + h - 3, g[4]);
   // The four sides stop one pixel short of each corner, and edge_color fills the corners, which
   // rounds the outline.
   hline(bmp, x + 1, y, x + w - 2, shadow_color);
   vline(bmp, x, y + 1, y + h - 2, shadow_color);
   hline(bmp, x + 1, y + h - 1, x + w - 2, shadow_color);
   vline(bmp, x + w - 1, y + 1, y + h - 2, shadow_color);
   putpixel(bmp, x, y, edge_color);
   putpixel(bmp, x + w - 1, y, edge_color);
   putpixel(bmp, x, y + h - 1, edge_color);
   putpixel(bmp, x + w - 1, y + h - 1, edge_color);

   // The background colour -1 draws the text alone, so the face stays visible behind it. The label
   // is centred both ways: with h 24 and a font 8 high it starts at y + 8.
   const char *text = label_text(data);
   if (text)
      gui_textout_ex(bmp, text, x + w / 2, y + h / 2 - text_height(font) / 2, label_colour, -1, 1);
}

// The glyph for a check box or radio button: 0 to 3 enabled (checked, then
// focused), 4 or 5 disabled, where focus is not shown.
int toggle_glyph_index(int flags)
{
   // The numbering has to agree with the order of the check and radio slots in glyph_recipes.
   int index = 0;
   if (has(flags, D_SELECTED))
      index = 1;
   if (has(flags, D_GOTFOCUS))
      index += 2;
   // Adding 4 would push a focused index past the end of the six glyphs, so the 2 for focus is
   // taken off again: selected, focused and disabled gives 1 + 2 + 4 - 2 = 5.
   if (has(flags, D_DISABLED)) {
      index += 4;
      if (has(flags, D_GOTFOCUS))
         index -= 2;
   }
   return index;
}

void draw_toggle(BITMAP *bmp, int x, int y, int w, int h, int flags, BITMAP *const *glyphs, void *data)
{
   // The glyph starts two pixels above the text. With h 14 and a font 8 high, off is 3, so the
   // glyph covers rows 1 to 13.
   const int off = h / 2 - text_height(font) / 2;
   const int label_colour = has(flags, D_DISABLED) ? abeos_mg_color : abeos_fg_color;

   // The label has no background of its own, so without this fill a redraw would leave the old
   // text showing under the new.
   rectfill(bmp, x, y, x + w - 1, y + h - 1, normal[2]);
   draw_glyph(bmp, glyphs[toggle_glyph_index(flags)], x + 2, y + off - 2);

   const char *text = label_text(data);
   if (text)
      gui_textout_ex(bmp, text, x + 20, y + off, label_colour, -1, 0);
}

void draw_scroll_thumb(BITMAP *bmp, int x, int y, int w, int h, int flags)
{
   const int *g = scroll;
   if (has(flags, D_GOTFOCUS))
      g = scroll_hl;
   if (has(flags, D_DISABLED))
      g = scroll_dis;

   hline(bmp, x, y, x + w - 3, g[0]);
   vline(bmp, x, y + 1, y + h - 3, g[0]);
   rectfill(bmp, x + 1, y + 1, x + w - 2, y + h - 2, g[1]);
   // These two pixels, where a light edge runs into a dark one, take the face colour.
   putpixel(bmp, x + w - 2, y, g[1]);
   putpixel(bmp, x, y + h - 2, g[1]);
   hline(bmp, x, y + h - 1, x + w - 1, g[3]);
   vline(bmp, x + w - 1, y, y + h - 2, g[3]);

   // Up to three raised 5 by 5 grip marks, 8 apart around the middle; a
   // short thumb keeps only the marks that fit inside its bevel.
   const int cx = x + w / 2;
   const int cy = y + h / 2;
   constexpr int grip_offsets[] = {-10, -2, 6};
   // Each mark is tested by itself because the first can fail while the middle one fits. With h 24
   // the marks would start at rows 2, 10 and 18, and the third is dropped because it ends on row
   // 22, which is h - 2. With h 25 all three fit, and with h 20 only the middle one does.
   for (int d : grip_offsets) {
      const int gy = cy + d;
      if (gy < y + 2 || gy + 4 >= y + h - 2)
         continue;
      hline(bmp, cx - 2, gy, cx + 1, g[0]);
      vline(bmp, cx - 2, gy + 1, gy + 3, g[0]);
      hline(bmp, cx - 2, gy + 4, cx + 2, g[3]);
      vline(bmp, cx + 2, gy, gy + 3, g[3]);
      rectfill(bmp, cx - 1, gy + 1, cx + 1, gy + 3, g[1]);
   }
}

void draw_scroll_track(BITMAP *bmp, int x, int y, int w, int h, int flags)
{
   const int *g = has(flags, D_DISABLED) ? scroll_dis : scroll;

   // The track has no bottom edge of its own. Inside a list its last row lies directly above the
   // frame's lower line.
   hline(bmp, x, y, x + w - 2, g[3]);
   hline(bmp, x, y + 1, x + w - 2, g[3]);
   vline(bmp, x, y + 2, y + h - 1, g[3]);
   vline(bmp, x + 1, y + 2, y + h - 1, g[3]);
   rectfill(bmp, x + 2, y + 2, x + w - 2, y + h - 1, g[2]);
   vline(bmp, x + w - 1, y, y + h - 1, g[1]);
}

// A range can be drawn as a bar or a handle only when there is more than
// fits; total must also be positive, since it is the divisor.
const BEOS_RANGE *scrollable_range(const void *data)
{
   const BEOS_RANGE *range = static_cast<const BEOS_RANGE *>(data);
   // Content that fits exactly counts as not scrollable. The test of total still matters when
   // visible is negative: 0 items with -1 visible would get past the comparison before it.
   if (!range || range->total <= range->visible || range->total <= 0)
      return nullptr;
   return range;
}

void draw_list(BITMAP *bmp, int x, int y, int w, int h, int flags, void *data)
{
   const int *g = has(flags, D_GOTFOCUS) ? frame_highlight : frame;

   // Only the frame is drawn here. The list box and the text box paint their contents before they
   // ask for it, so filling the inside would erase them.
   rect(bmp, x, y, x + w - 1, y + h - 1, g[0]);
   rect(bmp, x + 1, y + 1, x + w - 3, y + h - 3, g[1]);
   vline(bmp, x + w - 2, y + 1, y + h - 3, g[2]);
   hline(bmp, x + 1, y + h - 2, x + w - 2, g[2]);

   const BEOS_RANGE *range = scrollable_range(data);
   if (!range)
      return;

   // The products below can exceed an int with long lists, so they are computed in long long and
   // narrowed only by clamp_coord.
   const long long total = range->total;
   const long long visible = range->visible;
   const long long offset = range->offset < 0 ? 0 : range->offset;
   const long long track = h - 6;
   // The top is rounded down and the bottom up, so the thumb covers at least its true share. With
   // h 106 the track is 100; 30 items, 10 visible, offset 5 give top 16 and bottom 50, a thumb on
   // rows 18 to 52. At offset 20 the bottom is 100, the thumb ends on the track's last row, and
   // the shadow line below it is left out.
   const int top = clamp_coord((track * offset) / total);
   const int bottom = clamp_coord(((visible + offset) * track + total - 1) / total);

   vline(bmp, x + w - 13, y + 2, y + h - 4, shadow_color);
   // The track goes first because it fills the whole strip and would cover the thumb.
   beos_box(bmp, x + w - 12, y + 2, 9, h - 5, flags, BEOS_SCROLL_TRACK, nullptr);
   beos_box(bmp, x + w - 12, y + 2 + top, 9, bottom - top + 1, flags, BEOS_SCROLL_THUMB, nullptr);
   if (bottom + 1 < track)
      hline(bmp, x + w - 12, y + bottom + 3, x + w - 4, shadow_color);
}

// The groove is 6 pixels across; its outline is lit on the far side.
void draw_groove(BITMAP *bmp, int left, int top, int right, int bottom, const int *g)
{
   hline(bmp, left, top, right, g[0]);
   vline(bmp, left, top + 1, bottom, g[0]);
   hline(bmp, left + 1, bottom, right, g[1]);
   vline(bmp, right, top + 1, bottom - 1, g[1]);
}

void draw_vertical_slider(BITMAP *bmp, int x, int y, int w, int h, const int *g, BITMAP *handle,
                          const BEOS_RANGE *range)
{
   const int gx = x + (w - 6) / 2;

   rectfill(bmp, x, y, gx - 1, y + h - 1, abeos_bg_color);
   rectfill(bmp, gx + 6, y, x + w - 1, y + h - 1, abeos_bg_color);
   // Marks are counted up from the bottom, each two rows high: h 50 gives rows 48, 28 and 8 as
   // their upper rows.
   for (int m = y + h - 2; m >= y; m -= 20) {
      hline(bmp, x, m, gx - 1, g[0]);
      hline(bmp, x, m + 1, gx - 1, g[1]);
      hline(bmp, gx + 6, m, x + w - 1, g[0]);
      hline(bmp, gx + 6, m + 1, x + w - 1, g[1]);
   }
   draw_groove(bmp, gx, y, gx + 5, y + h - 1, g);

   if (!range)
      return;
   const long long offset = range->offset < 0 ? 0 : range->offset;
   // p is the handle's distance from the bottom, and the 12 taken off h is the handle's painted
   // height. With h 112, total 100 and offset 25, p is 25 and the handle starts at row 75. The two
   // fills meet between rows 80 and 81, hidden behind its middle.
   const int p = clamp_coord((static_cast<long long>(h - 12) * offset) / range->total);

   rectfill(bmp, gx + 1, y + h - p - 6, gx + 4, y + h - 2, g[3]);
   rectfill(bmp, gx + 1, y + 1, gx + 4, y + h - p - 7, g[4]);
   draw_glyph(bmp, handle, x + (w - 13) / 2, y + h - p - 12);
}

void draw_horizontal_slider(BITMAP *bmp, int x, int y, int w, int h, const int *g, BITMAP *handle,
                            const BEOS_RANGE *range)
{
   const int gy = y + (h - 6) / 2;

   rectfill(bmp, x, y, x + w - 1, gy - 1, abeos_bg_color);
   rectfill(bmp, x, gy + 6, x + w - 1, y + h - 1, abeos_bg_color);
   // The test on m + 1 keeps both columns of a mark inside the box: w 41 gives marks at 0 and 20
   // but none at 40.
   for (int m = x; m + 1 < x + w; m += 20) {
      vline(bmp, m, y, gy - 1, g[0]);
      vline(bmp, m + 1, y, gy - 1, g[1]);
      vline(bmp, m, gy + 6, y + h - 1, g[0]);
      vline(bmp, m + 1, gy + 6, y + h - 1, g[1]);
   }
   draw_groove(bmp, x, gy, x + w - 1, gy + 5, g);

   if (!range)
      return;
   const long long offset = range->offset < 0 ? 0 : range->offset;
   // Here p counts from the left edge, so a growing offset moves the handle right, where in the
   // vertical slider it moves up.
   const int p = clamp_coord((static_cast<long long>(w - 12) * offset) / range->total);

   rectfill(bmp, x + 1, gy + 1, x + p + 6, gy + 4, g[3]);
   rectfill(bmp, x + p + 7, gy + 1, x + w - 2, gy + 4, g[4]);
   draw_glyph(bmp, handle, x + p, y + (h - 13) / 2);
}

void draw_slider(BITMAP *bmp, int x, int y, int w, int h, int flags, void *data)
{
   const int *g = has(flags, D_DISABLED) ? slider_dis : slider;
   BITMAP *handle = has(flags, D_GOTFOCUS) ? sliderhandle[1] : sliderhandle[0];
   const BEOS_RANGE *range = scrollable_range(data);

   // The shape alone decides the direction, and a square slider is horizontal.
   if (h > w)
      draw_vertical_slider(bmp, x, y, w, h, g, handle, range);
   else
      draw_horizontal_slider(bmp, x, y, w, h, g, handle, range);
}

void draw_menu(BITMAP *bmp, int x, int y, int w, int h)
{
   // The inside stays unpainted, since abeos_draw_menu_item fills each item's own rectangle after
   // the frame.
   rect(bmp, x, y, x + w - 1, y + h - 1, menu[0]);
   hline(bmp, x + 1, y + 1, x + w - 3, menu[1]);
   vline(bmp, x + 1, y + 2, y + h - 2, menu[1]);
   hline(bmp, x + 1, y + h - 2, x + w - 2, menu[3]);
   vline(bmp, x + w - 2, y, y + h - 3, menu[3]);
}

void draw_edit(BITMAP *bmp, int x, int y, int w, int h, int flags)
{
   // The frame is two pixels thick and goes on after the edit box has drawn its white field and
   // text, so nothing further in may be painted.
   const int *g = has(flags, D_GOTFOCUS) ? frame2_highlight : frame2;

   hline(bmp, x, y, x + w - 1, g[0]);
   vline(bmp, x, y + 1, y + h - 1, g[0]);
   hline(bmp, x + 1, y + h - 1, x + w - 1, g[4]);
   vline(bmp, x + w - 1, y + 1, y + h - 2, g[4]);
   hline(bmp, x + 1, y + 1, x + w - 2, g[1]);
   vline(bmp, x + 1, y + 2, y + h - 2, g[1]);
   hline(bmp, x + 2, y + h - 2, x + w - 2, g[3]);
   vline(bmp, x + w - 2, y + 2, y + h - 3, g[3]);
}

void draw_menu_bar(BITMAP *bmp, int x, int y, int w, int h)
{
   rect(bmp, x, y, x + w - 1, y + h - 1, menu[3]);
   hline(bmp, x + 1, y + 1, x + w - 3, menu[1]);
   vline(bmp, x + 1, y + 2, y + h - 2, menu[1]);
   // This fill covers the whole bar, so it has to come before the items. The item hook sees to
   // that by drawing the pending frame ahead of the first item.
   rectfill(bmp, x + 2, y + 2, x + w - 3, y + h - 3, menu[2]);
   hline(bmp, x + 1, y + h - 2, x + w - 2, menu[3]);
   vline(bmp, x + w - 2, y, y + h - 3, menu[3]);
}

void draw_window(BITMAP *bmp, int x, int y, int w, int h, void *data)
{
   const char *title = label_text(data);
   const int t = text_height(font) + 6;                      // title tab height
   // text_length measures the title as textout_ex draws it, with an ampersand as an ordinary
   // character. A title 40 pixels long gives a tab 56 wide, and no title leaves a tab of 16.
   const int l = (title ? text_length(font, title) : 0) + 16;  // title tab width

   hline(bmp, x, y, x + l - 1, normal[4]);
   vline(bmp, x, y, y + h - 2, normal[4]);
   hline(bmp, x, y + h - 1, x + w - 1, shadow_color);
   vline(bmp, x + l - 1, y + 1, y + t - 1, shadow_color);
   hline(bmp, x + l, y + t - 1, x + w - 2, normal[4]);
   vline(bmp, x + w - 1, y + t - 1, y + h - 2, shadow_color);
   hline(bmp, x + 1, y + 1, x + l - 2, highlight[0]);
   vline(bmp, x + 1, y + 2, y + t - 1, highlight[0]);
   vline(bmp, x + l - 2, y + 2, y + t - 1, highlight[4]);
   rectfill(bmp, x + 2, y + 2, x + l - 3, y + t - 1, highlight[2]);
   if (title)
      textout_ex(bmp, font, title, x + 6, y + 4, abeos_fg_color, -1);
   vline(bmp, x + 1, y + t, y + h - 3, normal[1]);
   // The light line along the body's top starts at the tab's right edge. Under the tab the same
   // row takes the face colour, so no light line cuts the tab off from the body.
   hline(bmp, x + l - 2, y + t, x + w - 3, normal[1]);
   hline(bmp, x + 2, y + t, x + l - 3, normal[2]);
   hline(bmp, x + 1, y + h - 2, x + w - 2, normal[4]);
   vline(bmp, x + w - 2, y + t, y + h - 3, normal[1]);
   rectfill(bmp, x + 2, y + t + 1, x + w - 3, y + h - 3, normal[2]);
}

}  // namespace

// Boxes are given by position and size, so the last column is x + w - 1. A list comes back through
// here for its track and thumb, which call no further. Kinds without a label or range ignore data,
// and an unknown kind draws nothing.
void beos_box(BITMAP *bmp, int x, int y, int w, int h, int flags, int kind, void *data)
{
   // Compared unsigned, so a negative kind is out of range like kind 11.
   switch (static_cast<unsigned>(kind)) {
   case BEOS_BUTTON:       draw_button(bmp, x, y, w, h, flags, data); break;
   case BEOS_CHECK:        draw_toggle(bmp, x, y, w, h, flags, check, data); break;
   case BEOS_RADIO:        draw_toggle(bmp, x, y, w, h, flags, radio, data); break;
   case BEOS_LIST:         draw_list(bmp, x, y, w, h, flags, data); break;
   case BEOS_SCROLL_THUMB: draw_scroll_thumb(bmp, x, y, w, h, flags); break;
   case BEOS_SCROLL_TRACK: draw_scroll_track(bmp, x, y, w, h, flags); break;
   case BEOS_SLIDER:       draw_slider(bmp, x, y, w, h, flags, data); break;
   case BEOS_MENU:         draw_menu(bmp, x, y, w, h); break;
   case BEOS_EDIT:         draw_edit(bmp, x, y, w, h, flags); break;
   case BEOS_MENU_BAR:     draw_menu_bar(bmp, x, y, w, h); break;
   case BEOS_WINDOW:       draw_window(bmp, x, y, w, h, data); break;
   default:                break;
   }
}
