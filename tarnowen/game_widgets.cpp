// placeholder: replaced by the game screen's widgets
#include "tarnowen/game_widgets.h"
int d_mine_field_proc(int, DIALOG *, int) { return D_O_K; }
int d_decoration_proc(int, DIALOG *, int) { return D_O_K; }
int d_player_turns_proc(int, DIALOG *, int) { return D_O_K; }
