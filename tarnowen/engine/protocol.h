// The engine program's line protocol: one command in, one answer out, as
// pure functions over a session, so that the table of commands and answers
// is tested without a process. The program's loop only reads lines and
// writes the answers.
//
//   level NAME                 ok | error unknown level NAME
//   position T B R CELLS       ok | error <reason>
//   go                         move COL ROW | error <reason>
//   quit                       (ends the program, status 0)
#ifndef TARNOWEN_ENGINE_PROTOCOL_H
#define TARNOWEN_ENGINE_PROTOCOL_H

#include "tarnowen/engine/engine_random.h"
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/position.h"

#include <cstdio>
#include <string>

constexpr std::size_t LONGEST_COMMAND = 1024;  // bytes of a line, without its end

struct EngineSession {
   const ComputerLevel *level;
   bool has_position = false;  // a bad "position" forgets the last good one
   Position position;
   EngineRandom rng;
};

struct EngineAnswer {
   std::string line;   // without the line end; empty for quit
   bool quit = false;
};

// The answer to one line (its end already taken off; a trailing carriage
// return is allowed). A line over LONGEST_COMMAND bytes is an error.
EngineAnswer answer_command(EngineSession &session, const std::string &line);

// One line of input, at most LONGEST_COMMAND + 1 bytes of it kept (the rest
// of a longer line is read and dropped, so the answer is still an error).
// False at the end of input with nothing read.
bool read_command(std::FILE *in, std::string *line);

// Answers every line of `in` on `out`, each flushed, until quit or the end
// of input. Returns the exit status, 0.
int run_protocol(EngineSession &session, std::FILE *in, std::FILE *out);

#endif
