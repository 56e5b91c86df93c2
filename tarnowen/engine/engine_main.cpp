// tarnowen-engine: the computer levels for any program to talk to, one
// command a line on standard input, one answer a line on standard output;
// and the match runner and calibration table that measure them. No display
// is needed.
#include "tarnowen/engine/levels.h"
#include "tarnowen/engine/match.h"
#include "tarnowen/engine/protocol.h"
#include "tarnowen/engine/solver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Exit status for a refused command line, passed up through usage_fault and returned by main.
constexpr int BAD_USAGE = 2;

// The caller picks the stream: stdout when help was asked for, stderr after a fault, so that an
// error does not mix with results on stdout.
void print_usage(std::FILE *out)
{
   std::fprintf(out,
                "usage: tarnowen-engine [LEVEL]          answer the protocol on stdin/stdout\n"
                "       tarnowen-engine --levels         the level names, weakest first\n"
                "       tarnowen-engine --match A B [--games N] [--seed S] [--uniform]\n"
                "                       [--program \"CMD\"]...\n"
                "           A and B are level names, or \"program\" for the next --program\n"
                "       tarnowen-engine --calibrate [--level L] [--games N] [--seed S] [--uniform]\n"
                "                       [--game-rows]\n");
}

// Returns the status so that a caller can report the fault and leave in one statement.
int usage_fault(const std::string &what)
{
   std::fprintf(stderr, "tarnowen-engine: %s\n", what.c_str());
   print_usage(stderr);
   return BAD_USAGE;
}

// Accepts the text only when strtol stops at its terminating null: "12" gives 12, while "12x", an
// empty string and "-3" are refused. *value is overwritten even on refusal, so the result must be
// tested before the value is used.
bool whole_number(const char *text, long *value)
{
   char *end = nullptr;
   *value = std::strtol(text, &end, 10);
   return *text && end && *end == '\0' && *value >= 0;
}

struct Arguments {
   std::vector<std::string> names;     // the two sides of --match
   std::vector<std::string> programs;  // the --program commands, in order
   std::string level = "sharp";
   // -1 stands for "not given". read_options refuses 0, so the later tests for > 0 choose between
   // a given number and the command's own default, 100 for a match and 200 for a calibration.
   long games = -1;
   long seed = 1;
   bool uniform = false;
   bool game_rows = false;
};

// The options after --match or --calibrate.
bool read_options(int argc, char **argv, int first, Arguments *args, std::string *fault)
{
   for (int i = first; i < argc; i++) {
      const std::string option = argv[i];
      // An option that needs a value but stands last fails its own branch through this test and
      // drops to the final else, hence "incomplete" in that message.
      const bool has_value = i + 1 < argc;
      if (option == "--uniform") {
         args->uniform = true;
      } else if (option == "--game-rows") {
         args->game_rows = true;
      } else if (option == "--games" && has_value) {
         if (!whole_number(argv[++i], &args->games) || args->games == 0) {
            *fault = "--games takes a number of games above 0";
            return false;
         }
      } else if (option == "--seed" && has_value) {
         // The upper bound keeps the seed within 32 bits, since both commands cast it to unsigned.
         if (!whole_number(argv[++i], &args->seed) || args->seed > 0xffffffffL) {
            *fault = "--seed takes a whole number from 0 to 4294967295";
            return false;
         }
      } else if (option == "--program" && has_value) {
         args->programs.push_back(argv[++i]);
      } else if (option == "--level" && has_value) {
         args->level = argv[++i];
      } else if (option.rfind("--", 0) != 0) {
         // Only a leading "--" marks an option here. A word such as "-x" is taken as a name, and
         // is refused later when no level bears it.
         args->names.push_back(option);
      } else {
         *fault = "unknown or incomplete option " + option;
         return false;
      }
   }
   return true;
}

int run_match(int argc, char **argv)
{
   Arguments args;
   std::string fault;
   // Index 2 skips the program's own name and the command word.
   if (!read_options(argc, argv, 2, &args, &fault))
      return usage_fault(fault);
   if (args.names.size() != 2)
      return usage_fault("--match takes two players");
   MatchOptions options;
   options.games = args.games > 0 ? static_cast<int>(args.games) : 100;
   options.seed = static_cast<unsigned>(args.seed);
   options.laying = args.uniform ? BoardLaying::UNIFORM : BoardLaying::GAME;
   // Counts the --program commands already used. With "program program", the first command goes to
   // the first side and the second to the other; with "sharp program", the only command goes to
   // side two.
   std::size_t next_program = 0;
   for (int p = 0; p < 2; p++) {
      MatchPlayer &player = options.players[p];
      if (args.names[p] == "program") {
         if (next_program >= args.programs.size())
            return usage_fault("\"program\" needs a --program \"CMD\" for it");
         player.program = args.programs[next_program++];
         player.name = player.program;
      } else {
         player.level = find_level(args.names[p]);
         if (!player.level)
            return usage_fault("unknown level " + args.names[p]);
         player.name = args.names[p];
      }
   }
   // Playing a level against itself is allowed, but the report tells the sides apart by name
   // alone. Only the label changes: the level pointer and the command to run stay as they were.
   if (options.players[0].name == options.players[1].name) {
      options.players[0].name += " (first)";
      options.players[1].name += " (second)";
   }
   print_match(options, play_match(options), stdout);
   return 0;
}

int run_calibration(int argc, char **argv)
{
   Arguments args;
   std::string fault;
   if (!read_options(argc, argv, 2, &args, &fault))
      return usage_fault(fault);
   // Calibration compares chances with the mines on boards played by one built-in level, so names
   // and programs are refused rather than ignored.
   if (!args.names.empty() || !args.programs.empty())
      return usage_fault("--calibrate plays a built-in level against itself (--level L)");
   const ComputerLevel *level = find_level(args.level);
   if (!level)
      return usage_fault("unknown level " + args.level);
   print_calibration(*level, args.games > 0 ? static_cast<int>(args.games) : 200,
                     static_cast<unsigned>(args.seed),
                     args.uniform ? BoardLaying::UNIFORM : BoardLaying::GAME,
                     args.game_rows ? &GAME_BOARD_ROWS : nullptr, stdout);
   return 0;
}

}  // namespace

int main(int argc, char **argv)
{
   const std::string first = argc > 1 ? argv[1] : "";
   // With further words after it, --levels is not matched here and ends as "unknown arguments"
   // below.
   if (first == "--levels" && argc == 2) {
      for (std::size_t i = 0; i < computer_level_count; i++)
         std::printf("%s\n", computer_levels[i].name);
      return 0;
   }
   if (first == "--match")
      return run_match(argc, argv);
   if (first == "--calibrate")
      return run_calibration(argc, argv);
   if (first == "--help" || first == "-h") {
      print_usage(stdout);
      return 0;
   }
   // The commands have been dealt with by now, so what may remain is nothing or a single level
   // name.
   if (argc > 2 || first.rfind("-", 0) == 0)
      return usage_fault("unknown arguments");

   EngineSession session;
   // Without an argument the session starts at the strongest offered level. The look-up gives null
   // for an unknown name, so the test below must come before the session is used.
   session.level = argc > 1 ? find_level(first) : &strongest_level();
   if (!session.level)
      return usage_fault("unknown level " + first);
   // A fresh sequence every run; the levels' choices among equals differ.
   session.rng.seed((static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}());
   return run_protocol(session, stdin, stdout);
}
