// The set-up screen's seat-type lists: "Human" or "Cpu" for each seat, with
// the seat's name box following the choice.
#include "tarnowen/widgets/seat_list.h"

#include "agup/agup.h"
#include "tarnowen/rules/state.h"

namespace {

const char *const seat_types[] = {"Human", "Cpu"};   // indexed by PLAYER::type
constexpr int SEAT_TYPE_COUNT = sizeof seat_types / sizeof seat_types[0];

// The name box's cursor goes after the third character whichever way the
// seat is switched; the box keeps it within a shorter name when it draws.
constexpr int NAME_CURSOR = 3;

void make_seat_cpu(int seat, DIALOG &name_box)
{
   name_box.flags |= D_DISABLED | D_DIRTY;
   name_box.d2 = NAME_CURSOR;
   player[seat].type = PLAYER_CPU;
   // The box edits the seat's name field in place.
   ustrzcpy(static_cast<char *>(name_box.dp), PLAYER_NAME_SIZE, "CPU");
}

void make_seat_human(int seat, DIALOG &name_box)
{
   name_box.flags &= ~D_DISABLED;
   name_box.flags |= D_DIRTY;
   name_box.d2 = NAME_CURSOR;
   player[seat].type = PLAYER_HUMAN;
}

}  // namespace

const char *ptype_list(int index, int *list_size)
{
   if (index < 0) {
      *list_size = SEAT_TYPE_COUNT;
      return nullptr;
   }
   return index < SEAT_TYPE_COUNT ? seat_types[index] : nullptr;
}

int d_ptype_list_proc(int msg, DIALOG *d, int c)
{
   if (msg != MSG_CLICK)
      return d_agup_list_proc(msg, d, c);

   // The list first moves its selection (d1) to the entry under the mouse;
   // only a click changes the seat, keys move the highlight alone.
   const int result = d_agup_list_proc(msg, d, c);
   const int seat = d->bg;
   if (seat < 0 || seat > 1 || !d->dp3)
      return result;
   DIALOG &name_box = *static_cast<DIALOG *>(d->dp3);
   if (d->d1 == PLAYER_CPU)
      make_seat_cpu(seat, name_box);
   else
      make_seat_human(seat, name_box);
   return result;
}
