// The set-up screen's seat-type lists: "Human" or "Cpu" for each seat, with
// the seat's name box following the choice.
#ifndef TARNOWEN_SEAT_LIST_H
#define TARNOWEN_SEAT_LIST_H

#include <allegro.h>

// The list's entries: for an index below 0 stores their number (2) and
// returns null; else "Human" (0) or "Cpu" (1).
const char *ptype_list(int index, int *list_size);

// A seat's list. Its bg is the seat it sets, its dp3 that seat's name box;
// a click on an entry sets the seat's type and locks or frees the box.
int d_ptype_list_proc(int msg, DIALOG *d, int c);

#endif
