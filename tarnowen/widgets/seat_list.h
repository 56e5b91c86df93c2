// The set-up screen's seat-type lists: "Human", "Cpu" or a stronger
// computer level for each seat, with the seat's name box following the
// choice.
#ifndef TARNOWEN_SEAT_LIST_H
#define TARNOWEN_SEAT_LIST_H

#include <allegro.h>

// The list's entries, one per seat type: for an index below 0 stores their
// number (4) and returns null; else "Human" (0), "Cpu" (1), "Sharp" (2) or
// "Cunning" (3). The list scrolls, as it shows three rows.
const char *ptype_list(int index, int *list_size);

// A seat's list. Its bg is the seat it sets, its dp3 that seat's name box;
// a click on an entry sets the seat's type and locks or frees the box. A
// computer seat is named after its level ("CPU" for "Cpu").
int d_ptype_list_proc(int msg, DIALOG *d, int c);

#endif
