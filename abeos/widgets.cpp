// The button family of the BeOS-look theme: every message but MSG_DRAW goes
// to the library's own procedure, so clicks, keys and focus behave as the
// library defines them; MSG_DRAW paints the object with beos_box.
#include "abeos/abeos_internal.h"

namespace {

// The one beos_box call every widget of this file makes: the object's whole
// rectangle and flags word, one kind, one record.
void draw_object(DIALOG *d, int kind, void *record)
{
   beos_box(gui_get_screen(), d->x, d->y, d->w, d->h, d->flags, kind, record);
}

// A label drawn in a box: button, check box and radio button.
void draw_labelled(DIALOG *d, int kind)
{
   BEOS_LABEL label = { static_cast<const char *>(d->dp) };
   draw_object(d, kind, &label);
}

typedef int (*PUSH_CALLBACK)(DIALOG *d);

}  // namespace

// The plain box only paints itself: it never takes the focus and ignores
// the mouse, so every other message is simply acknowledged.
int d_abeos_box_proc(int msg, DIALOG *d, int c)
{
   if (msg == MSG_DRAW)
      draw_object(d, BEOS_BUTTON, nullptr);
   return D_O_K;
}

// The library's alert draws its background with the shadow box; in this
// look it is the same raised box as the plain one.
int d_abeos_shadow_box_proc(int msg, DIALOG *d, int c)
{
   if (msg == MSG_DRAW)
      draw_object(d, BEOS_BUTTON, nullptr);
   return D_O_K;
}

int d_abeos_button_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_button_proc(msg, d, c);
   draw_labelled(d, BEOS_BUTTON);
   return D_O_K;
}

// A button that runs its dp3 callback instead of closing the dialog: the
// dialog closes only when the callback answers D_CLOSE.
int d_abeos_push_proc(int msg, DIALOG *d, int c)
{
   // As an exit object the library's button reports a completed click or
   // its key as D_CLOSE, which is how an activation is recognised here.
   d->flags |= D_EXIT;

   int r = d_abeos_button_proc(msg, d, c);
   if (!(r & D_CLOSE))
      return r;
   r &= ~D_CLOSE;

   // Repaint through the object's own procedure, so a wrapper around this
   // one (a picture button) redraws its whole face.
   scare_mouse_area(d->x, d->y, d->w, d->h);
   object_message(d, MSG_DRAW, 0);
   unscare_mouse();

   if (d->dp3) {
      PUSH_CALLBACK callback = reinterpret_cast<PUSH_CALLBACK>(d->dp3);
      r |= callback(d);
   }
   return r;
}

int d_abeos_check_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_button_proc(msg, d, c);
   draw_labelled(d, BEOS_CHECK);
   return D_O_K;
}

int d_abeos_radio_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_radio_proc(msg, d, c);
   draw_labelled(d, BEOS_RADIO);
   return D_O_K;
}

// The pressed look comes from the face alone: the picture stays in place
// whether the button is down or not.
int d_abeos_icon_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_abeos_button_proc(msg, d, c);
   draw_object(d, BEOS_BUTTON, nullptr);
   stretch_sprite(gui_get_screen(), static_cast<BITMAP *>(d->dp), d->x + 2, d->y + 2, d->w - 4, d->h - 4);
   return D_O_K;
}

// d1 is the library slider's maximum and d2 its value; with a visible part
// of 1 the handle appears only for a maximum above 1.
int d_abeos_slider_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return d_slider_proc(msg, d, c);
   BEOS_RANGE range = { d->d1, 1, d->d2 };
   draw_object(d, BEOS_SLIDER, &range);
   return D_O_K;
}

// Menus get their look from the drawing hooks the theme installs, so the
// library's menu procedure does everything, drawing included.
int d_abeos_menu_proc(int msg, DIALOG *d, int c)
{
   return d_menu_proc(msg, d, c);
}

int d_abeos_window_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_DRAW)
      return D_O_K;
   if (d->dp) {
      BEOS_LABEL title = { static_cast<const char *>(d->dp) };
      draw_object(d, BEOS_WINDOW, &title);
   } else {
      draw_object(d, BEOS_WINDOW, nullptr);
   }
   return D_O_K;
}
