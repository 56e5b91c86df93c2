// placeholder: replaced by the rules
#include "tarnowen/rules.h"
int (*game_play_sample)(const SAMPLE *, int, int, int, int) = play_sample;
void set_rand_mine_field(void) {}
void organize_mine_field(void) {}
int unspoof(int, int) { return 0; }
void unspoof_block(int, int) {}
// Returning 0 means no covered cell was chosen, so both outputs keep whatever the caller put
// there.
int get_cpu_play(int *, int *) { return 0; }
int get_random_mf_cpu_play(int, int, int *, int *) { return 0; }
int init_counters(void) { return 0; }
void increment_cpu_time(void) {}
int cpu_may_move(void) { return 0; }
// 0 tells the caller no move was made, so no redraw is needed.
int cpu_idle_move(void) { return 0; }
void cpu_restart_after_person_flag(void) {}
