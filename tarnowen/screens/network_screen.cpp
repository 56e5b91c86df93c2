// The network screen and its waits: the table of the form (a name, Host with
// a port, Join with an address), the wait while hosting or joining, and
// what each closing object leads to.
#include "tarnowen/screens/network_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "agup/agup.h"
#include "tarnowen/net/broker_address.h"
#include "tarnowen/net/room_code.h"
#include "tarnowen/net/transport.h"
#include "tarnowen/assets/assets.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/commands.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/screens/network_play.h"
#include "tarnowen/settings/settings.h"

namespace {

void *text(const char *s) { return const_cast<char *>(s); }
void *command(int (*f)(void)) { return reinterpret_cast<void *>(f); }

constexpr int PROBLEM_LINE_SIZE = 80;
constexpr int WAIT_LINE_SIZE = 96;
constexpr int PROBLEM_COLOR = 16;     // palette index of every text on the screen
constexpr int PROBLEM_WIDEST = 300;   // pixels of a line of the problem

// The boxes' contents, kept from one showing to the next so that a failed
// try comes back with what the player typed.
char name_box[PLAYER_NAME_SIZE];
char port_box[NETWORK_PORT_SIZE];
char address_box[NETWORK_ADDRESS_SIZE];
char problem_lines[2][PROBLEM_LINE_SIZE];

char wait_line[WAIT_LINE_SIZE];
char wait_address_head[WAIT_LINE_SIZE];
char wait_addresses[4][WAIT_LINE_SIZE];
char wait_notice[WAIT_LINE_SIZE];

// Set by the command line: the first showing starts at once.
bool start_pending = false;
NetworkChoice pending_choice = NetworkChoice::Stay;
// Whether the port and address boxes hold what the player typed (or the
// command line gave); they are kept for the whole run.
bool boxes_filled = false;
// The screen is shown from the main menu: the name box starts again from
// the first seat's name.
bool fresh_visit = true;

int d_wait_watch_proc(int msg, DIALOG *d, int c);
int d_relay_check_proc(int msg, DIALOG *d, int c);

// Through a relay, the Join box takes the room's code; its label says so.
const char ADDRESS_LABEL[] = "Address";
const char ROOM_LABEL[] = "Room code";

// The command line's --relay and --room, used by its one start.
std::string command_line_relay;
std::string command_line_room;

}  // namespace

DIALOG network_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_ctext_proc, 160, 0, 0, 0, 16, -1, 0, 0, 0, 0, text("Network"), nullptr, nullptr},
   {d_text_proc, 110, 44, 0, 0, 16, -1, 0, 0, 0, 0, text("Your name"), nullptr, nullptr},
   {d_agup_edit_proc, 170, 40, 110, 16, 16, -1, 0, 0, PLAYER_NAME_SIZE - 1, 0, name_box, nullptr, nullptr},
   {d_agup_button_proc, 40, 64, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("Host"), nullptr, nullptr},
   {d_text_proc, 110, 70, 0, 0, 16, -1, 0, 0, 0, 0, text("Port"), nullptr, nullptr},
   {d_agup_edit_proc, 170, 66, 48, 16, 16, -1, 0, 0, NETWORK_PORT_SIZE - 1, 0, port_box, nullptr, nullptr},
   {d_agup_button_proc, 40, 92, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("Join"), nullptr, nullptr},
   {d_text_proc, 110, 98, 0, 0, 16, -1, 0, 0, 0, 0, text("Address"), nullptr, nullptr},
   {d_agup_edit_proc, 170, 94, 110, 16, 16, -1, 0, 0, NETWORK_ADDRESS_SIZE - 1, 0, address_box, nullptr, nullptr},
   {d_relay_check_proc, 40, 118, 124, 12, 16, -1, 0, 0, 0, 0, text("Through a relay"), nullptr, nullptr},
   {d_agup_edit_proc, 170, 116, 110, 16, 16, -1, 0, 0, RELAY_BROKER_SIZE - 1, 0, relay_broker_setting, nullptr, nullptr},
   {d_ctext_proc, 160, 142, 0, 0, PROBLEM_COLOR, -1, 0, 0, 0, 0, problem_lines[0], nullptr, nullptr},
   {d_ctext_proc, 160, 152, 0, 0, PROBLEM_COLOR, -1, 0, 0, 0, 0, problem_lines[1], nullptr, nullptr},
   {d_agup_button_proc, 40, 170, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("< Back"), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_ESC, 0, command(get_out), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

DIALOG network_wait_dialog[] = {
   {d_clear_proc, 0, 0, 320, 200, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_ctext_proc, 160, 0, 0, 0, 16, -1, 0, 0, 0, 0, text("Network"), nullptr, nullptr},
   {d_ctext_proc, 160, 50, 0, 0, 16, -1, 0, 0, 0, 0, wait_line, nullptr, nullptr},
   {d_ctext_proc, 160, 76, 0, 0, 16, -1, 0, 0, 0, 0, wait_address_head, nullptr, nullptr},
   {d_ctext_proc, 160, 88, 0, 0, 16, -1, 0, 0, 0, 0, wait_addresses[0], nullptr, nullptr},
   {d_ctext_proc, 160, 98, 0, 0, 16, -1, 0, 0, 0, 0, wait_addresses[1], nullptr, nullptr},
   {d_ctext_proc, 160, 108, 0, 0, 16, -1, 0, 0, 0, 0, wait_addresses[2], nullptr, nullptr},
   {d_ctext_proc, 160, 118, 0, 0, 16, -1, 0, 0, 0, 0, wait_addresses[3], nullptr, nullptr},
   {d_ctext_proc, 160, 140, 0, 0, 16, -1, 0, 0, 0, 0, wait_notice, nullptr, nullptr},
   {d_agup_button_proc, 128, 160, 64, 20, 16, 1, 0, D_EXIT, 0, 0, text("Cancel"), nullptr, nullptr},
   {d_wait_watch_proc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_F10, 0, command(take_screenshot), nullptr, nullptr},
   {d_keyboard_proc, 0, 0, 0, 0, 0, 0, 0, 0, KEY_ESC, 0, command(get_out), nullptr, nullptr},
   {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr},
};

static_assert(sizeof network_dialog / sizeof network_dialog[0] == NET_END + 1,
              "one row per name of the network screen");
static_assert(sizeof network_wait_dialog / sizeof network_wait_dialog[0] == WAIT_END + 1,
              "one row per name of the network wait");

namespace {

// Tells why the last try failed, in up to two lines: cut at the last space
// that lets the first line fit.
void show_problem(const std::string &why)
{
   problem_lines[0][0] = problem_lines[1][0] = '\0';
   std::string first = why;
   std::string rest;
   while (text_length(font, first.c_str()) > PROBLEM_WIDEST) {
      const std::size_t space = first.rfind(' ');
      if (space == std::string::npos || space == 0)
         break;
      rest = first.substr(space + 1) + (rest.empty() ? "" : " " + rest);
      first.erase(space);
   }
   std::snprintf(problem_lines[0], PROBLEM_LINE_SIZE, "%s", first.c_str());
   std::snprintf(problem_lines[1], PROBLEM_LINE_SIZE, "%s", rest.c_str());
}

void clear_problem(void)
{
   show_problem("");
}

bool through_relay(void)
{
   return (network_dialog[NET_RELAY].flags & D_SELECTED) != 0;
}

void label_join_box(void)
{
   network_dialog[NET_ADDRESS_LABEL].dp = text(through_relay() ? ROOM_LABEL : ADDRESS_LABEL);
}

// The check box, and the Join box's label that follows it: the whole screen
// is drawn again, since the label's words change width.
int d_relay_check_proc(int msg, DIALOG *d, int c)
{
   const int before = d->flags & D_SELECTED;
   int result = d_agup_check_proc(msg, d, c);
   if ((d->flags & D_SELECTED) != before) {
      label_join_box();
      result |= D_REDRAW;
   }
   return result;
}

// Follows the link once a pass while the wait shows; closes the wait when
// the friend came, or the try failed. A notice (a caller turned away) is
// shown below the addresses.
int d_wait_watch_proc(int msg, DIALOG *, int)
{
   if (msg != MSG_IDLE)
      return D_O_K;
   if (network_wait_over())
      return D_CLOSE;
   const std::string notice = network_wait_texts().notice;
   if (notice == wait_notice)
      return D_O_K;
   std::snprintf(wait_notice, sizeof wait_notice, "%s", notice.c_str());
   return D_REDRAW;
}

void fill_wait_texts(void)
{
   const NetworkWaitTexts texts = network_wait_texts();
   std::snprintf(wait_line, sizeof wait_line, "%s", texts.line.c_str());
   std::snprintf(wait_address_head, sizeof wait_address_head, "%s",
                 texts.addresses.empty() ? "" : texts.head.empty() ? "A friend can join at:" : texts.head.c_str());
   for (int i = 0; i < 4; i++)
      std::snprintf(wait_addresses[i], sizeof wait_addresses[i], "%s",
                    i < static_cast<int>(texts.addresses.size()) ? texts.addresses[i].c_str() : "");
   std::snprintf(wait_notice, sizeof wait_notice, "%s", texts.notice.c_str());
}

// Starts hosting or joining as the boxes say, then waits. Gives the next
// screen: the game once the friend is there, else this one with the
// problem told.
SCREEN try_network(NetworkChoice choice)
{
   clear_problem();
   char name[PLAYER_NAME_SIZE];
   copy_player_name(name, name_box);
   std::string why;
   bool started = false;
   // The command line's relay, else the screen's when its box is checked.
   const bool from_command_line = !command_line_relay.empty();
   const std::string broker = from_command_line ? command_line_relay : std::string(relay_broker_setting);
   if (from_command_line || through_relay()) {
      std::string code = from_command_line ? command_line_room : std::string();
      command_line_relay.clear();
      if (choice == NetworkChoice::Host)
         started = start_network_relay_host(name, broker, code, why);
      else if (!from_command_line && address_box[0] == '\0')
         why = "Type the room code a friend gave you to join the room";
      else
         started = start_network_relay_join(name, broker, from_command_line ? code : std::string(address_box), why);
   } else if (choice == NetworkChoice::Host) {
      int port = net::DEFAULT_PORT;
      if (port_box[0] == '\0' || parse_port(port_box, port, why))
         started = start_network_host(name, port, why);
   } else if (address_box[0] == '\0') {
      why = "Type the address of a friend's game to join it";
   } else {
      started = start_network_join(name, address_box, why);
   }
   if (!started) {
      show_problem(why);
      return SCREEN_NETWORK;
   }

   fill_wait_texts();
   network_wait_dialog[WAIT_CLEAR].fg = gui_fg_color;
   network_wait_dialog[WAIT_CLEAR].bg = gui_bg_color;
   network_wait_dialog[WAIT_TITLE].dp2 = big_font;
   const int closed_by = run_dialog(network_wait_dialog, -1);
   if (closed_by == WAIT_WATCH && network_try_succeeded() && !quit_requested()) {
      network_visit_ends();
      return SCREEN_GAME;
   }
   // Cancel, Esc, a request to quit, or the try failed.
   const std::string failure = network_wait_failure();
   close_network_game();
   if (closed_by == WAIT_WATCH)
      show_problem(failure);
   return SCREEN_NETWORK;
}

}  // namespace

NetworkChoice network_result(int closed_by)
{
   switch (closed_by) {
   case NET_HOST:
   case NET_PORT: return NetworkChoice::Host;      // Enter in the port box hosts
   case NET_JOIN:
   case NET_ADDRESS: return NetworkChoice::Join;   // Enter in the address box joins
   case NET_BACK:
   case NET_ESC: return NetworkChoice::Back;
   default: return NetworkChoice::Stay;
   }
}

void prepare_network(void)
{
   network_dialog[NET_CLEAR].fg = gui_fg_color;
   network_dialog[NET_CLEAR].bg = gui_bg_color;
   network_dialog[NET_TITLE].dp2 = big_font;
   if (!boxes_filled) {
      std::snprintf(port_box, sizeof port_box, "%d", net::DEFAULT_PORT);
      address_box[0] = '\0';
      // A broker kept from an earlier run means the relay was used: it is
      // offered again.
      if (relay_broker_setting[0] != '\0')
         network_dialog[NET_RELAY].flags |= D_SELECTED;
      boxes_filled = true;
   }
   label_join_box();
   // Each visit from the main menu starts from the first seat's stored
   // name; a failed try comes back with what was typed.
   if (fresh_visit) {
      copy_player_name(name_box, player[0].name);
      clear_problem();
      fresh_visit = false;
   }
}

void network_visit_ends(void)
{
   fresh_visit = true;
}

void start_network_from_command_line(const CommandLine &line)
{
   copy_player_name(name_box, line.has_name ? line.name.c_str() : player[0].name);
   std::snprintf(port_box, sizeof port_box, "%d", line.host_port);
   std::snprintf(address_box, sizeof address_box, "%s", line.join.c_str());
   command_line_relay = line.relay;
   command_line_room = line.room;
   // A try that fails comes back to the screen set for the relay, so a
   // second try is one press; the broker is kept like one typed here.
   if (!line.relay.empty()) {
      network_dialog[NET_RELAY].flags |= D_SELECTED;
      std::snprintf(relay_broker_setting, sizeof relay_broker_setting, "%s", line.relay.c_str());
      if (line.action == StartAction::Join)
         std::snprintf(address_box, sizeof address_box, "%s", show_room_code(line.room).c_str());
   }
   clear_problem();
   boxes_filled = true;
   fresh_visit = false;
   if (line.action == StartAction::Host || line.action == StartAction::Join) {
      start_pending = true;
      pending_choice = line.action == StartAction::Host ? NetworkChoice::Host : NetworkChoice::Join;
   }
}

bool network_start_pending(void)
{
   return start_pending;
}

SCREEN network_screen(void)
{
   prepare_network();
   if (start_pending) {
      start_pending = false;
      return try_network(pending_choice);
   }
   const NetworkChoice choice = network_result(run_dialog(network_dialog, -1));
   switch (choice) {
   case NetworkChoice::Back:
      network_visit_ends();
      return SCREEN_MENU;
   case NetworkChoice::Host:
   case NetworkChoice::Join: return try_network(choice);
   default: return SCREEN_NETWORK;
   }
}
