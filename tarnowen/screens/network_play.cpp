// The screens' side of a network game: the try to host or join, the game
// screen while the game is on, the announcement and every message, each of
// them serving the link once a pass.
#include "tarnowen/screens/network_play.h"

#include <allegro.h>

#include <cstdio>
#include <utility>

#include "platform/platform.h"
#include "tarnowen/net/broker_address.h"
#include "tarnowen/net/mqtt_link.h"
#include "tarnowen/net/net_game.h"
#include "tarnowen/net/room_code.h"
#include "tarnowen/net/transport.h"
#include "tarnowen/quitting/quit_request.h"
#include "tarnowen/rules/state.h"
#include "tarnowen/screens/network_message.h"
#include "tarnowen/screens/network_screen.h"
#include "tarnowen/settings/config_store.h"
#include "tarnowen/widgets/game_widgets.h"

namespace {

// The settings file keeps the last joined game's resume token, so a guest
// started again with the same address takes its seat back.
constexpr const char *RESUME_SECTION = "network";
constexpr const char *RESUME_ADDRESS_KEY = "resume_address";
constexpr const char *RESUME_TOKEN_KEY = "resume_token";

constexpr int MESSAGE_CLOSED_BY_LINK = -1;   // a watch closed its box

// What the polls have told, kept until the screen acts on it: events come
// during whichever dialog shows (the game, a message box, an alert).
struct LinkNews {
   bool board_changed = false;   // the board widget redraws
   bool connected = false;       // both hellos: the game screen opens
   bool started = false;         // a new game began (after Play Again)
   bool recorded = false;        // the won game is saved
   bool away = false;            // the other's link was lost, not yet back
   bool ended = false;           // the network game is over for good
   std::string end_reason;
   bool end_told = false;        // the player has seen end_reason
   std::string joined_address;   // as typed, for the resume token
   bool token_saved = false;
   std::string wait_line;
   std::vector<std::string> wait_addresses;
   std::string wait_head;        // over the addresses; empty: "A friend can join at:"
   std::string notice;           // told while the wait goes on
   bool fresh = false;           // the link brought something since the last look
};
LinkNews news;

void save_resume_token(const std::string &address, const std::string &token)
{
   save_or_tell({config_set(RESUME_SECTION, RESUME_ADDRESS_KEY, address),
                 config_set(RESUME_SECTION, RESUME_TOKEN_KEY, token)});
}

// The saved token, when it was given by a game at this address.
std::string resume_token_for(const std::string &address)
{
   const char *saved_address = get_config_string(RESUME_SECTION, RESUME_ADDRESS_KEY, "");
   if (address.empty() || address != saved_address)
      return "";
   return get_config_string(RESUME_SECTION, RESUME_TOKEN_KEY, "");
}

void forget_resume_token(void)
{
   if (get_config_string(RESUME_SECTION, RESUME_TOKEN_KEY, "")[0] != '\0')
      save_resume_token("", "");
}

void take_event(const NetEvent &event)
{
   switch (event.kind) {
   case NetEventKind::CONNECTED:
      news.connected = true;
      break;
   case NetEventKind::STARTED:
      news.started = true;
      news.recorded = false;
      news.board_changed = true;
      break;
   case NetEventKind::MOVED:
   case NetEventKind::BACK:
      news.away = false;
      news.board_changed = true;
      break;
   case NetEventKind::GAME_OVER:
      // Saved at once, as a local game's result is: on the guest this
      // comes only once the host's board was checked.
      if (!news.recorded)
         record_results();
      news.recorded = true;
      news.board_changed = true;
      break;
   case NetEventKind::AGAIN_WISH:
      break;
   case NetEventKind::NOTICE:
      news.notice = event.text;
      break;
   case NetEventKind::AWAY:
      news.away = true;
      break;
   case NetEventKind::ENDED:
      news.ended = true;
      news.away = false;
      news.end_reason = event.text;
      break;
   }
}

// The work of a pass while a network game is on, whichever dialog shows.
void serve_link(void)
{
   if (net_game_phase() == NetPhase::OFF)
      return;
   if (net_game_poll())
      news.board_changed = news.fresh = true;
   NetEvent event;
   while (net_game_next_event(event)) {
      take_event(event);
      news.fresh = true;
   }
   // The guest keeps the host's welcome token while the game is on.
   if (!news.token_saved && net_game_role() == NetRole::GUEST && !news.joined_address.empty()) {
      const std::string token = net_game_resume_token();
      if (!token.empty()) {
         save_resume_token(news.joined_address, token);
         news.token_saved = true;
      }
   }
}

bool board_may_press(void)
{
   return net_game_may_press();
}

void board_press(int row, int column)
{
   if (net_game_press(row, column))
      news.board_changed = true;
}

// The board's idle pass: serves the link, redraws on news, and closes the
// game screen when the other side left or was lost, so the screen tells it.
int board_idle(void)
{
   serve_link();
   int result = D_O_K;
   if (news.board_changed) {
      news.board_changed = false;
      result |= D_DIRTY;
   }
   if (news.away || news.ended)
      result |= D_CLOSE;
   return result;
}

// Why the network game ended, told once.
void tell_end(void)
{
   if (news.end_told)
      return;
   news.end_told = true;
   if (news.end_reason.empty())
      return;
   NetworkMessage m;
   set_message_line(m, 1, "%s", news.end_reason.c_str());
   m.buttons[0] = "&Ok";
   m.keys[0] = 'o';
   show_network_message(m, [](NetworkMessage &) { serve_link(); return MESSAGE_GO_ON; });
}

int show_status_line(NetworkMessage &m)
{
   char line[NETWORK_MESSAGE_LINE_SIZE];
   std::snprintf(line, sizeof line, "%s", net_game_status().c_str());
   if (std::string(line) == m.lines[2])
      return MESSAGE_GO_ON;
   set_message_line(m, 2, "%s", line);
   return MESSAGE_REDRAW;
}

int watch_announcement(NetworkMessage &m)
{
   serve_link();
   if (news.ended)
      return MESSAGE_CLOSED_BY_LINK;
   return show_status_line(m);
}

int watch_again(NetworkMessage &m)
{
   serve_link();
   if (news.ended || news.started)
      return MESSAGE_CLOSED_BY_LINK;
   return show_status_line(m);
}

int watch_checking(NetworkMessage &)
{
   serve_link();
   return news.recorded || news.ended ? MESSAGE_CLOSED_BY_LINK : MESSAGE_GO_ON;
}

// The win announcement of a network game: first the end is confirmed (the
// guest checks the host's board), then "NAME wins!" with "&Ok" and "&Play
// Again"; Play Again tells the other side and waits for it. Gives 2 once a
// new game has begun on both sides.
int answer_win(const char *message)
{
   news.started = false;
   if (!news.recorded && !news.ended) {
      NetworkMessage checking;
      set_message_line(checking, 1, "%s", message);
      set_message_line(checking, 2, "%s", "Checking the board...");
      show_network_message(checking, watch_checking);
   }
   if (quit_requested())
      return 1;
   if (news.ended) {
      tell_end();
      return 1;
   }

   NetworkMessage announcement;
   set_message_line(announcement, 1, "%s", message);
   announcement.buttons[0] = "&Ok";
   announcement.buttons[1] = "&Play Again";
   announcement.keys[0] = 'o';
   announcement.keys[1] = 'p';
   const int answer = show_network_message(announcement, watch_announcement);
   if (answer == MESSAGE_CLOSED_BY_LINK) {
      tell_end();
      return 1;
   }
   if (answer != 2)
      return 1;

   net_game_play_again();
   NetworkMessage waiting;
   set_message_line(waiting, 1, "%s", message);
   waiting.buttons[0] = "&Cancel";
   waiting.keys[0] = 'c';
   watch_again(waiting);
   if (news.started)
      return 2;
   const int waited = show_network_message(waiting, watch_again);
   if (news.started)
      return 2;
   if (waited == MESSAGE_CLOSED_BY_LINK && news.ended)
      tell_end();
   return 1;
}

const BoardNetwork network_board = {board_may_press, board_press, board_idle, answer_win, serve_link};

int watch_away(NetworkMessage &m)
{
   serve_link();
   if (!news.away || news.ended)
      return MESSAGE_CLOSED_BY_LINK;
   return show_status_line(m);
}

// The other side's link was lost: the countdown while it may come back.
// True when the game goes on.
bool wait_for_comeback(void)
{
   NetworkMessage m;
   set_message_line(m, 1, "%s", "The link to the other player was lost.");
   show_status_line(m);
   m.buttons[0] = "&Leave";
   m.keys[0] = 'l';
   const int answer = show_network_message(m, watch_away);
   if (answer == MESSAGE_CLOSED_BY_LINK && !news.ended)
      return true;
   if (news.ended)
      tell_end();
   return false;
}

void start_news(void)
{
   const std::string joined = news.joined_address;
   news = LinkNews();
   news.joined_address = joined;
   board_network = &network_board;
}

}  // namespace

void rest_between_passes(int ms)
{
   if (!board_network) {
      rest(ms);
      return;
   }
   // A line from the other copy, or a press here, waits at most one slice
   // for the pass that shows it. Measured on the loopback: a move shows on
   // the other screen in 16 to 18 ms instead of 28; slices of 2 ms cut
   // that to 15 but cost waiting over a point of a core more, 5 ms about
   // 0.2 points.
   constexpr int SLICE_MS = 5;
   const int buttons = gui_mouse_b();
   news.fresh = false;
   for (int waited = 0; waited < ms; waited += SLICE_MS) {
      rest(SLICE_MS);
      serve_link();
      if (news.fresh || gui_mouse_b() != buttons)
         return;
   }
}

NetworkWaitTexts hosting_texts(const std::string &description)
{
   NetworkWaitTexts texts;
   const std::string at = " at ";
   const std::size_t split = description.find(at);
   if (split == std::string::npos) {
      texts.line = "Waiting for a player on " + description;
      return texts;
   }
   texts.line = "Waiting for a player on " + description.substr(0, split);
   std::string rest = description.substr(split + at.size());
   while (!rest.empty()) {
      const std::size_t comma = rest.find(", ");
      texts.addresses.push_back(rest.substr(0, comma));
      if (comma == std::string::npos)
         break;
      rest.erase(0, comma + 2);
   }
   return texts;
}

bool start_network_host(const char *name, int port, std::string &why)
{
   std::unique_ptr<net::Listener> listener = net::listen_tcp(port);
   why = listener->why_failed();
   if (!why.empty())
      return false;
   const NetworkWaitTexts texts = hosting_texts(listener->describe());
   news.joined_address.clear();
   start_news();
   news.wait_line = texts.line;
   news.wait_addresses = texts.addresses;
   net_game_host(std::move(listener), name);
   return true;
}

bool start_network_join(const char *name, const std::string &address, std::string &why)
{
   net::Address read;
   if (!net::parse_address(address, read, why))
      return false;
   news.joined_address = address;
   start_news();
   news.wait_line = "Connecting to " + address;
   net_game_join([address] { return net::connect_tcp(address); }, address, name,
                 resume_token_for(address));
   return true;
}

bool start_network_relay_host(const char *name, const std::string &broker, std::string &code, std::string &why)
{
   BrokerAddress read;
   if (!read_broker_address(broker, read, why))
      return false;
   if (code.empty())
      code = make_room_code();
   else if ((code = read_room_code(code, why)).empty())
      return false;
   std::unique_ptr<net::Listener> listener = net::listen_relay(broker, code);
   why = listener->why_failed();
   if (!why.empty())
      return false;
   // Printed too, for whoever started the game from a script or a
   // terminal and passes the code on from there.
   std::printf("Room code: %s\n", show_room_code(code).c_str());
   std::fflush(stdout);
   news.joined_address.clear();
   start_news();
   news.wait_line = "Waiting for a player in room";
   news.wait_head = "Tell a friend the room code:";
   news.wait_addresses = {show_room_code(code), "on the relay " + read.shown()};
   net_game_host(std::move(listener), name);
   return true;
}

bool start_network_relay_join(const char *name, const std::string &broker, const std::string &code_text,
                              std::string &why)
{
   BrokerAddress read;
   if (!read_broker_address(broker, read, why))
      return false;
   const std::string code = read_room_code(code_text, why);
   if (code.empty())
      return false;
   // The resume token is kept for this room at this broker.
   const std::string key = "relay " + read.shown() + " " + code;
   const std::string shown = "room " + show_room_code(code);
   news.joined_address = key;
   start_news();
   news.wait_line = "Connecting to " + shown;
   net_game_join([broker, code] { return net::connect_relay(broker, code); }, shown, name, resume_token_for(key));
   return true;
}

NetworkWaitTexts network_wait_texts(void)
{
   return {news.wait_line, news.wait_addresses, news.notice, news.wait_head};
}

bool network_wait_over(void)
{
   serve_link();
   return news.ended || net_game_phase() == NetPhase::PLAYING || news.connected;
}

bool network_try_succeeded(void)
{
   return !news.ended && (news.connected || net_game_phase() == NetPhase::PLAYING);
}

std::string network_wait_failure(void)
{
   return news.end_reason;
}

void close_network_game(void)
{
   if (net_game_phase() == NetPhase::OFF && !board_network)
      return;
   // A game that ended for good needs no token; one left while the other
   // side waits for us keeps it, for a start again within the minute.
   if (news.ended || !news.token_saved)
      forget_resume_token();
   net_game_close();
   board_network = nullptr;
   news = LinkNews();
}

bool network_game_on(void)
{
   return board_network != nullptr && net_game_phase() != NetPhase::OFF;
}

void leave_network_game(void)
{
   if (!board_network)
      return;
   net_game_leave();
   news.ended = true;
   close_network_game();
}

SCREEN network_game_screen(void)
{
   prepare_game();
   play_again = 0;
   news.started = false;
   const int closed_by = run_dialog(game_dialog, -1);
   // A request to quit ends the run: the flow says goodbye as it quits.
   if (quit_requested())
      return SCREEN_GAME;
   if (closed_by == GAME_QUIT || closed_by == GAME_ESC) {
      leave_network_game();
      return SCREEN_MENU;
   }
   if (news.away && !news.ended) {
      if (wait_for_comeback())
         return SCREEN_GAME;
      leave_network_game();
      return SCREEN_MENU;
   }
   if (news.ended) {
      tell_end();
      close_network_game();
      return SCREEN_MENU;
   }
   if (news.recorded || closed_by == GAME_PANEL) {
      if (play_again && news.started)
         return SCREEN_GAME;
      leave_network_game();
      return SCREEN_MENU;
   }
   return SCREEN_GAME;
}
