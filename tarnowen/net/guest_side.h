// The guest's side of a network game. The guest never holds the mine
// field: its view is what the host has shown, checked as it comes (a move
// the guest never made, a cell shown twice, a flood that does not add up,
// a flag in the wrong colour each close the game with a reason), and at the
// end the host's revealed layout is checked against the commitment it sent
// at the start and against every number and flag that was shown.
//
// A link lost without a goodbye is not the end: the guest dials again with
// the token of its welcome until the host takes it back, for up to
// NET_COMEBACK_SECONDS.
#ifndef TARNOWEN_NET_GUEST_SIDE_H
#define TARNOWEN_NET_GUEST_SIDE_H

#include "tarnowen/net/channel.h"
#include "tarnowen/net/side.h"
#include "tarnowen/rules/state.h"

#include <memory>
#include <string>

namespace net {

// How long after a lost link or a failed try the guest dials again.
constexpr int REDIAL_MS = 2000;
// How long the guest waits for the host's layout after the winning move.
constexpr int REVEAL_TIMEOUT_MS = 10000;

// The board as the guest has been shown it, in the game's own encodings:
// cover as spoofed_mf, field as mine_field for every cell not covered (the
// number plus 1 for an open cell, CELL_MINE for a flag) and 0 for a covered
// one, the turn and both seats' flagged mines.
struct GuestView {
   int cover[BOARD_SIZE][BOARD_SIZE] = {};
   int field[BOARD_SIZE][BOARD_SIZE] = {};
   int turn = 0;
   int mines[2] = {0, 0};
};

class GuestSide : public Side {
public:
   // LOCAL_NAME already checked; RESUME_TOKEN raw bytes or empty.
   GuestSide(NetDialer dial, const std::string &address, const std::string &local_name,
             const std::string &resume_token, long long now);

   bool poll(long long now) override;
   bool may_press() const override;
   bool press(int row, int column) override;
   void play_again() override;
   void leave() override;
   std::string status() const override;

   const GuestView &view() const { return view_; }
   // The token of the host's welcome (raw bytes), empty before it.
   const std::string &token() const { return token_; }
   // Counts up each time the view changes, so a copy of it knows when to
   // copy again.
   unsigned view_version() const { return view_version_; }

private:
   void dial();
   bool host_message(const Message &msg);
   bool take_game(const Message &msg);
   bool take_state(const Message &msg);
   bool take_moved(const Message &msg);
   bool take_reveal(const Message &msg);
   void link_gone();
   std::string view_text() const;
   void fault(const std::string &why);
   bool is_covered(int row, int column) const { return view_.cover[row][column] == COVER_HIDDEN; }

   NetDialer dial_;
   std::string address_;
   std::string local_name_;
   std::unique_ptr<Channel> host_;
   std::string token_;
   bool asked_back_ = false;   // the hello of the link now carries a token
   bool welcomed_ = false;     // this link has had its WELCOME
   bool ever_welcomed_ = false;
   bool expect_game_ = false;  // GAME must come next
   bool expect_state_ = false; // STATE must come next
   bool new_game_ = false;     // the GAME just taken starts a game
   long long next_dial_ = 0;
   GuestView view_;
   unsigned view_version_ = 0;
   int game_ = 0;
   int first_ = 0;
   std::string commitment_;
   bool pending_ = false;      // a MOVE of ours waits for its MOVED
   int pending_row_ = 0, pending_column_ = 0;
   bool checked_ = false;      // the layout of the won game was checked
   long long reveal_deadline_ = 0;
};

}  // namespace net

#endif
