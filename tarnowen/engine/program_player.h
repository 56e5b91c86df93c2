// A program that speaks the engine protocol, run as a player of a match:
// started with /bin/sh, sent each position and "go", its answer awaited for
// at most a time limit. A program that ends, answers wrongly or is silent
// too long is ended and started afresh for the next game.
#ifndef TARNOWEN_ENGINE_PROGRAM_PLAYER_H
#define TARNOWEN_ENGINE_PROGRAM_PLAYER_H

#include "tarnowen/engine/position.h"

#include <string>
#include <sys/types.h>

class ProgramPlayer {
public:
   ProgramPlayer(std::string command, int answer_ms);
   ~ProgramPlayer();
   ProgramPlayer(const ProgramPlayer &) = delete;
   ProgramPlayer &operator=(const ProgramPlayer &) = delete;

   // The program's move for the position; false with what went wrong.
   bool choose(const Position &position, int *column, int *row, std::string *fault);

private:
   bool start(std::string *fault);
   void stop();
   bool send(const std::string &line, std::string *fault);
   bool answer(std::string *line, std::string *fault);

   std::string command_;
   int answer_ms_;
   pid_t pid_ = -1;
   int to_program_ = -1;
   int from_program_ = -1;
   std::string pending_;  // what the program wrote after its last whole line
};

#endif
