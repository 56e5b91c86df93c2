// The set-up screen's seat-type lists: "Human", then every computer level
// the game offers ("Cpu" first), with the seat's name box following the
// choice.
#include "tarnowen/widgets/seat_list.h"

#include "agup/agup.h"
#include "tarnowen/engine/levels.h"
#include "tarnowen/rules/state.h"

namespace {

// Entry i of a list is seat type i: 0 a person, then the levels.
constexpr int SEAT_TYPE_COUNT = PLAYER_CUNNING + 1;

// The name box's cursor goes after the third character whichever way the
// seat is switched; the box keeps it within a shorter name when it draws.
constexpr int NAME_CURSOR = 3;

// The name a seat takes with a level: "CPU" for the old computer, as it
// always has, the level's own name for the others, so that each level's
// wins and losses are tallied apart.
const char *computer_name(const ComputerLevel &level)
{
   return level.seat_type == PLAYER_CPU ? "CPU" : level.title;
}

void make_seat_computer(int seat, const ComputerLevel &level, DIALOG &name_box)
{
   name_box.flags |= D_DISABLED | D_DIRTY;
   name_box.d2 = NAME_CURSOR;
   player[seat].type = level.seat_type;
   // The box edits the seat's name field in place.
   ustrzcpy(static_cast<char *>(name_box.dp), PLAYER_NAME_SIZE, computer_name(level));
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
   if (index == PLAYER_HUMAN)
      return "Human";
   const ComputerLevel *level = level_of_seat_type(index);
   return level ? level->title : nullptr;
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
   if (const ComputerLevel *level = level_of_seat_type(d->d1))
      make_seat_computer(seat, *level, name_box);
   else
      make_seat_human(seat, name_box);
   return result;
}
